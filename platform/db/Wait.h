#pragma once
#include <functional>

namespace db {

// A wait for another program's lock. The layer knows no windows: the window layer installs a
// hook that shows the wait and keeps the screens painted while it lasts.
enum class WaitPhase { Started, Waiting, Ended };
using WaitHook = std::function<void(WaitPhase)>;

void setWaitHook(WaitHook hook);

// Called while the engine waits for a lock: the hook hears of a wait only once it has lasted
// `shownAfterMs`, then at each poll.
void waitPolled(int elapsedMs);
void waitOver(); // the statement that waited has ended, however it ended

constexpr int shownAfterMs = 500;

}
