#include "platform/db/Formats.h"

#include <QLocale>
#include <QRegularExpression>

namespace db {
namespace {

const QLocale& locale()
{
    static const QLocale system = QLocale::system();
    return system;
}

}

QString formatCurrency(double value) { return locale().toCurrencyString(value); }

QString formatShortDate(const QDate& date) { return locale().toString(date, QLocale::ShortFormat); }

// Qt's long time format names the time zone ("HH:mm:ss t"); times of day carry none.
QString longTimeFormat()
{
    static const QString format = [] {
        QString f = locale().timeFormat(QLocale::LongFormat);
        f.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
        return f.trimmed();
    }();
    return format;
}

QString formatLongTime(const QTime& time) { return locale().toString(time, longTimeFormat()); }

QChar decimalSeparator() { return locale().decimalPoint().at(0); }

QChar groupSeparator()
{
    const QString group = locale().groupSeparator();
    return group.isEmpty() ? QChar() : group.at(0);
}

}
