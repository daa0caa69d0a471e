#include "platform/ui/EnterAsTab.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace ui {

void enterAsTab(QWidget* window, QChar& key, Qt::KeyboardModifiers modifiers)
{
    if (key != QChar(13))
        return;
    key = QChar();
    const bool back = modifiers & Qt::ShiftModifier;
    // Sent, not posted: keys typed ahead of the move (queued behind a lock wait, say) go to the
    // control the focus moves to, as they would after a Tab.
    QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(window->window(), &tab);
}

}
