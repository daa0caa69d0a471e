/*
 * Sorts a key by its code, looking at the modifiers only for Up and Down.
 */
#include "platform/ui/dbaware/PopupKeys.h"

#include <QKeyEvent>

namespace ui {

PopupKey popupKey(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return PopupKey::Take;
    case Qt::Key_Escape:
    case Qt::Key_F4:
        return PopupKey::Close;
    // Alt must be the only modifier besides the keypad flag: Alt+Shift+Down gives Other.
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The keypad's arrows are arrows too.
        return (event->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier ? PopupKey::Close : PopupKey::Other;
    default:
        return PopupKey::Other;
    }
}

}
