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

QDate isoDate(const char* p, int size)
{
    if (size >= 10 && p[4] == '-' && p[7] == '-') {
        const QDate d(digits(p, 4), digits(p + 5, 2), digits(p + 8, 2));
        if (d.isValid())
            return d;
    }
    return QDate::fromString(QString::fromUtf8(p, size).left(10), Qt::ISODate);
}

QTime isoTime(const char* p, int size)
{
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
