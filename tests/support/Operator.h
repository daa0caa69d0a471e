#pragma once
// The operator's hands for window tests: keys go where the keyboard focus is, as on a desk.
#include <QString>
#include <Qt>

class QWidget;

namespace vqtest {

// Where a key press goes: the focused control, else the active window itself. After a window
// closes the platform may take a moment to give the keyboard back: the top modal window, or
// else the program's main window, is activated again first.
QWidget* focused();

// Until what a key or a click set going is done: the events it posted are handled, and a button
// it pressed (a speed button's Alt+letter, Enter on a default button) has fired and its handler
// returned, modal windows it opened included. Each step below ends with it.
void settle();

void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void type(const QString& text);
// Alt+letter; a speed button it presses fires a moment later, and has fired on return.
void alt(char letter);
void click(QWidget* widget); // a left click in the middle of it

}
