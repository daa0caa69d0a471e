#include "platform/db/IsoText.h"

#include <QString>
#include <algorithm>

namespace db {
namespace {

int digits(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

void put(char* p, int value, int n)
{
    for (int i = n - 1; i >= 0; --i, value /= 10)
        p[i] = char('0' + value % 10);
}

}

QByteArray isoDateText(const QDate& date)
{
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return date.toString(Qt::ISODate).toUtf8();
    QByteArray text(10, '-');
    put(text.data(), date.year(), 4);
    put(text.data() + 5, date.month(), 2);
    put(text.data() + 8, date.day(), 2);
    return text;
}

QByteArray isoTimeText(const QTime& time)
{
    if (!time.isValid())
        return {};
    QByteArray text(time.msec() ? 12 : 8, ':');
    put(text.data(), time.hour(), 2);
    put(text.data() + 3, time.minute(), 2);
    put(text.data() + 6, time.second(), 2);
    if (time.msec()) {
        text[8] = '.';
        put(text.data() + 9, time.msec(), 3);
    }
    return text;
}

bool isoJulianDay(const char* p, int size, qint64& day)
{
    if (size < 10 || p[4] != '-' || p[7] != '-')
        return false;
    const int y = digits(p, 4), m = digits(p + 5, 2), d = digits(p + 8, 2);
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > monthDays[m - 1] + (m == 2 && leap ? 1 : 0))
        return false;
    // The Gregorian day count from March, so that a leap day ends its year.
    const int march = m < 3 ? 1 : 0;
    const qint64 years = qint64(y) + 4800 - march;
    const int months = m + 12 * march - 3;
    day = d + (153 * months + 2) / 5 + 365 * years + years / 4 - years / 100 + years / 400 - 32045;
    return true;
}

bool isoMsecs(const char* p, int size, int& msecs)
{
    if (size < 8 || p[2] != ':' || p[5] != ':' || !(size == 8 || (size > 9 && p[8] == '.')))
        return false;
    int ms = 0;
    if (size > 9) {
        const int n = std::min(size - 9, 3);
        ms = digits(p + 9, n);
        if (ms < 0)
            return false;
        for (int i = n; i < 3; ++i)
            ms *= 10;
    }
    const int h = digits(p, 2), m = digits(p + 3, 2), s = digits(p + 6, 2);
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return false;
    msecs = ((h * 60 + m) * 60 + s) * 1000 + ms;
    return true;
}

QDate isoDate(const char* p, int size)
{
    if (qint64 day; isoJulianDay(p, size, day))
        return QDate::fromJulianDay(day);
    if (size >= 10 && p[4] == '-' && p[7] == '-') {
        const QDate d(digits(p, 4), digits(p + 5, 2), digits(p + 8, 2));
        if (d.isValid())
            return d;
    }
    return QDate::fromString(QString::fromUtf8(p, size).left(10), Qt::ISODate);
}

QTime isoTime(const char* p, int size)
{
    if (int msecs; isoMsecs(p, size, msecs))
        return QTime::fromMSecsSinceStartOfDay(msecs);
    if (size >= 8 && p[2] == ':' && p[5] == ':' && (size == 8 || (size > 9 && p[8] == '.'))) {
        int ms = 0;
        if (size > 9) {
            const int n = std::min(size - 9, 3);
            ms = digits(p + 9, n);
            for (int i = n; i < 3; ++i)
                ms *= 10;
        }
        const QTime t(digits(p, 2), digits(p + 3, 2), digits(p + 6, 2), ms);
        if (t.isValid())
            return t;
    }
    const QString t = QString::fromUtf8(p, size);
    const QTime parsed = QTime::fromString(t, Qt::ISODateWithMs);
    return parsed.isValid() ? parsed : QTime::fromString(t, Qt::ISODate);
}

}
