#pragma once
#include <QDate>
#include <QTime>

namespace db {

// Dates and times come from both engines as ISO texts ("2024-05-17", "13:45:07.123"); a list of
// a million orders reads two per row, so the fixed-width forms are read directly. Invalid
// results for texts that are neither.
QDate isoDate(const char* p, int size);
QTime isoTime(const char* p, int size); // a fraction is kept to the millisecond
// The same read as a Julian day or milliseconds since midnight, for texts of the fixed-width
// forms only (false for any other, which isoDate / isoTime still read).
bool isoJulianDay(const char* p, int size, qint64& day);
bool isoMsecs(const char* p, int size, int& msecs);

// The texts both engines are given: "2024-05-17", and "13:45:07" or "13:45:07.123" when the
// time has milliseconds; as Qt's ISO forms write them, without their cost on every write.
QByteArray isoDateText(const QDate& date);
QByteArray isoTimeText(const QTime& time);

}
