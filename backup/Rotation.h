#pragma once
#include <QDateTime>
#include <QList>

namespace backup {

// The backups to keep of those taken at `times`: the newest of each of the 7 most recent days
// that have one, of the 4 most recent weeks (Monday to Sunday) and of the 12 most recent months.
// A day, week or month with no backup is not counted, so a shop closed for a fortnight keeps
// its older copies. The newest backup is always kept.
QList<QDateTime> backupsToKeep(QList<QDateTime> times);

}
