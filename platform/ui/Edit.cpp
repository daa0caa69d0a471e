/*
 * A line edit that can hold its text in capitals, selects it on focus and offers key presses to a
 * hook first.
 */
#include "platform/ui/Edit.h"

#include "platform/ui/Guard.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QValidator>

namespace ui {

namespace {

class UpperCase : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // A validator may rewrite its input, which covers typing and pasting alike; no text is
        // refused.
        input = input.toUpper();
        return Acceptable;
    }
};

}

TEdit::TEdit(QWidget* parent, const QString& objectName) : QLineEdit(parent) { setObjectName(objectName); }

void TEdit::setUpperCase(bool on)
{
    // setValidator() does not delete the one it replaces, which would linger as a child.
    delete validator();
    setValidator(on ? new UpperCase(this) : nullptr);
    if (on)
        setText(text().toUpper());
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason)
        selectAll();
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyDown)
        guard([&] { OnKeyDown(*event); });
    QLineEdit::keyPressEvent(event);
}

}
