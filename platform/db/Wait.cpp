/*
 * Turns lock polls into hook calls, with one flag pairing each Started with a later end of the
 * wait.
 */
#include "platform/db/Wait.h"

namespace db {
namespace {

WaitHook& hook()
{
    static WaitHook installed;
    return installed;
}

bool shown = false;

}

void setWaitHook(WaitHook h) { hook() = std::move(h); }

void waitPolled(int elapsedMs)
{
    if (!hook() || elapsedMs < shownAfterMs)
        return;
    if (!shown) {
        shown = true;
        hook()(WaitPhase::Started);
    }
    hook()(WaitPhase::Waiting);
}

void waitOver()
{
    // A wait that never reached the threshold sent no Started, so it sends no Ended.
    if (!shown)
        return;
    shown = false;
    if (hook())
        hook()(WaitPhase::Ended);
}

}
