#pragma once
#include <QDateEdit>

namespace ui {

// The date picker: a date in the system's long date format, chosen from the drop-down calendar
// or stepped a day at a time with the arrow keys. Typed text is never parsed: characters,
// Backspace, Delete and pasting change nothing. Starts on today's date.
class TDateTimePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit TDateTimePicker(QWidget* parent = nullptr);

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
};

}
