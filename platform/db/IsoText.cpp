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
