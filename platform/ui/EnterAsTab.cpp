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
    QCoreApplication::postEvent(window->window(), new QKeyEvent(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                                                                back ? Qt::ShiftModifier : Qt::NoModifier));
}

}
