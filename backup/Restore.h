#pragma once
#include "backup/Check.h"

#include <QDateTime>

namespace backup {

struct Restored {
    QString kept;  // where the replaced database now is; empty when there was none
    Counts counts; // rows of the restored database
};

// Puts the backup `file` in the place of `database`. The file is copied beside the database and
// the copy checked (a whole database of `kind`) before anything else; the database must not be
// open in any other program. The replaced database stays beside it, named for `now`, and the
// new one takes its name in one rename, so the path always holds a whole database. Throws
// BackupError with nothing changed on any failure.
Restored restoreDatabase(const QString& file, const QString& database, const DatabaseKind& kind,
                         const QDateTime& now);

}
