#include "platform/ui/Activation.h"

#include "platform/ui/Form.h"

#include <QApplication>
#include <QWidget>

namespace ui {

namespace {

bool borrowsFocus(const QWindow* window)
{
    const Qt::WindowType type = window->type();
    return type == Qt::Popup || type == Qt::ToolTip;
}

TForm* formOf(const QWindow* window)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return qobject_cast<TForm*>(widget);
    }
    return nullptr;
}

}

FormActivation::FormActivation()
{
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            &FormActivation::focusWindowChanged);
}

void FormActivation::focusWindowChanged(QWindow* window)
{
    if (!window || borrowsFocus(window))
        return;
    TForm* form = formOf(window);
    const bool firstFocus = form && !m_focusedForms.contains(form);
    // A window deleted since (as message boxes are) leaves m_last null, never equal to window.
    const bool activates = firstFocus || (window != m_last && !m_lastWasModal);
    m_last = window;
    m_lastWasModal = window->modality() != Qt::NonModal;
    if (firstFocus)
        m_focusedForms.append(form);
    // The platform's focus processing is still on the stack here; the handler runs as an event
    // of its own, through the application's guard, once that processing is done.
    if (form && activates)
        QCoreApplication::postEvent(form, new QEvent(TForm::activateEventType()));
}

}
