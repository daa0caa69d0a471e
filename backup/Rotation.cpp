/*
 * Chooses which backups survive by running one selection three times, over days, weeks and months.
 * The passes add to one set, so a backup picked by several is kept once.
 */
#include "backup/Rotation.h"

#include <QSet>
#include <algorithm>
#include <functional>

namespace backup {
namespace {

// Needs the times newest first: the first one met in a period is then its newest.
void keepNewestPerPeriod(const QList<QDateTime>& newestFirst, int periods,
                         const std::function<qint64(const QDate&)>& periodOf, QSet<QDateTime>& kept)
{
    QSet<qint64> seen;
    for (const QDateTime& t : newestFirst) {
        if (seen.size() == periods)
            return;
        qint64 period = periodOf(t.date());
        if (!seen.contains(period)) {
            seen.insert(period);
            kept.insert(t);
        }
    }
}

}

QList<QDateTime> backupsToKeep(QList<QDateTime> times)
{
    std::sort(times.begin(), times.end(), std::greater<>());
    QSet<QDateTime> kept;
    keepNewestPerPeriod(times, 7, [](const QDate& d) { return d.toJulianDay(); }, kept);
    // Julian day 0 was a Monday, so whole weeks counted from it run Monday to Sunday.
    keepNewestPerPeriod(times, 4, [](const QDate& d) { return d.toJulianDay() / 7; }, kept);
    // Numbers months without a break across years: December 2024 is 24300, January 2025 is 24301.
    keepNewestPerPeriod(times, 12, [](const QDate& d) { return qint64(d.year()) * 12 + d.month(); }, kept);
    // A QSet has no order, so the result is sorted again.
    QList<QDateTime> result(kept.begin(), kept.end());
    std::sort(result.begin(), result.end(), std::greater<>());
    return result;
}

}
