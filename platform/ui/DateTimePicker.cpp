#include "platform/ui/DateTimePicker.h"

#include <QLineEdit>
#include <QLocale>

namespace ui {

TDateTimePicker::TDateTimePicker(QWidget* parent) : QDateEdit(QDate::currentDate(), parent)
{
    setLocale(QLocale::system());
    setDisplayFormat(QLocale::system().dateFormat(QLocale::LongFormat));
    setCalendarPopup(true);
    // The text is read-only to the operator, whether typed, pasted, dropped or composed; the
    // arrow keys and the calendar still set the date, which rewrites it.
    lineEdit()->setReadOnly(true);
}

// Stepping moves by whole days whichever part of the text the cursor is on: the long format
// starts with the weekday's name, whose own stepping wraps within the week.
void TDateTimePicker::stepBy(int steps)
{
    setDate(date().addDays(steps));
}

QAbstractSpinBox::StepEnabled TDateTimePicker::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (date() < maximumDate())
        enabled |= StepUpEnabled;
    if (date() > minimumDate())
        enabled |= StepDownEnabled;
    return enabled;
}

}
