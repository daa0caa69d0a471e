#pragma once
#include <QDateTime>
#include <QString>

namespace report {

// The system's short date, a blank and its long time; at exactly midnight the date alone.
QString dateTimeText(const QDateTime& moment);

// The system's long time format without its time-zone name, which a printed moment never shows.
QString longTimeFormatWithoutZone();

}
