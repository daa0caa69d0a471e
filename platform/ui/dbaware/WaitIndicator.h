#pragma once

namespace ui {

// Shows a wait for another program's database lock that lasts over half a second: a busy
// cursor and a status line at the foot of the window that waits, both painted at once and
// repainted while the wait lasts. Only painting happens meanwhile: no event of the program's
// is handled, so no handler can run in the middle of the database step that waits.
void installWaitIndicator();
void removeWaitIndicator();

}
