#pragma once
#include <QDate>
#include <QString>
#include <QTime>

namespace db {

// Display formats of the system locale, read once per run.
QString formatCurrency(double value);
QString formatShortDate(const QDate& date);
QString formatLongTime(const QTime& time);
QString longTimeFormat(); // the locale's long time format without a time-zone part
QChar decimalSeparator();
QChar groupSeparator(); // of thousands

}
