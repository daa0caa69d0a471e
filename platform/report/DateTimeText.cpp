/*
 * Prints a moment in the system's own formats, taking the zone out of the long time format first.
 */
#include "platform/report/DateTimeText.h"

#include <QLocale>

namespace report {

QString longTimeFormatWithoutZone()
{
    const QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'')
            quoted = !quoted; // a doubled quote toggles twice and stays a literal quote
        // Only an unquoted t is the zone: "HH:mm:ss t" loses it here, and its blank in trimmed().
        if (quoted || c == u'\'' || c != u't')
            out += c;
    }
    return out.trimmed();
}

QString dateTimeText(const QDateTime& moment)
{
    const QLocale locale = QLocale::system();
    const QTime time = moment.time();
    const QString date = locale.toString(moment.date(), QLocale::ShortFormat);
    // Milliseconds are not looked at, so 00:00:00.500 also prints as a date alone.
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return date;
    return date + u' ' + locale.toString(time, longTimeFormatWithoutZone());
}

}
