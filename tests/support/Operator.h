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

void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void type(const QString& text);
// Alt+letter; a speed button it presses fires a moment later.
void alt(char letter);
void click(QWidget* widget); // a left click in the middle of it

}
