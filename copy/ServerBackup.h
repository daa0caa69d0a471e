#pragma once
#include "backup/Check.h"
#include "backup/Copy.h"
#include "backup/Folder.h"
#include "platform/db/Alias.h"

// Backups of a shop database on a PostgreSQL server: a SQLite file of the program's own kind,
// so that it is checked, kept and rotated as any desk's backup and copied back with --copy.
namespace dbcopy {

// Copies the database of alias `from` into the new file `file` while the desks go on taking
// orders, then checks the file: whole, of `kind`, and holding the rows copied. Any failure
// removes the file and throws. Returns the rows copied.
backup::Counts backupToFile(const QString& from, const QString& file, const backup::DatabaseKind& kind,
                            const backup::Progress& progress = {});

// Where the dated backups of a server's database go: the alias's backup_dir, else a folder
// "backups-servidor" beside the default database; named after the server's database.
backup::BackupFolder serverBackups(const db::AliasSettings& alias);

}
