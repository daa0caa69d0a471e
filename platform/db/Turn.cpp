#include "platform/db/Turn.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace db {
namespace {

quint64 turns = 1; // the program's one thread runs every step
bool endAsked = false;

}

quint64 currentTurn()
{
    if (!endAsked) {
        endAsked = true;
        // Without an event loop's object, every read is its own turn.
        if (!QCoreApplication::instance() || !QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [] {
                    ++turns;
                    endAsked = false;
                },
                Qt::QueuedConnection)) {
            endAsked = false;
            return turns++;
        }
    }
    return turns;
}

bool sameTurn(quint64 turn) { return turn == turns; }

}
