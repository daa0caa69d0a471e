#pragma once
class QKeyEvent;

namespace ui {

// What a key does to an open drop-down list of values, the same for the grid's lookup column and
// the lookup combo box: Enter takes the current row; Esc, F4 and Alt+Up or Alt+Down close the
// list; any other key is the list's own (moving, typing a search).
enum class PopupKey { Take, Close, Other };
PopupKey popupKey(const QKeyEvent* event);

}
