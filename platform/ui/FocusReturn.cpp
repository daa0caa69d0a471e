/*
 * Remembers the active window when constructed and activates it again when destroyed, unless it is
 * gone or hidden by then.
 */
#include "platform/ui/FocusReturn.h"

#include <QApplication>

namespace ui {

namespace {

QPointer<QWidget> handedBackTo;

}

FocusReturn::FocusReturn() : m_window(QApplication::activeWindow())
{
    if (!m_window)
        m_window = handedBackTo;
}

FocusReturn::~FocusReturn()
{
    if (m_window && m_window->isVisible()) {
        handedBackTo = m_window;
        m_window->activateWindow();
    }
}

}
