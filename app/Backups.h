#pragma once
#include "backup/Check.h"

// What the backups and the restore know the program's database by: its five tables and the
// newest version this release opens.
backup::DatabaseKind programDatabase();

// At start, with the data module connected: shows a database or backups folder that others
// may change (no backup is made there at all); else shows once the failure of the last
// automatic backup, and when the newest backup is from an earlier day starts a new one in a
// process of its own (`program` "--backup-auto"), so that neither the start nor the operator
// ever waits for it.
void startAutomaticBackup(const QString& program);
