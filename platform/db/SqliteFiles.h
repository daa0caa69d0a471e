#pragma once
#include "platform/db/SqliteDriver.h"

namespace db {

// Creates the folder and those above it that are missing, each readable by its owner only,
// whatever the umask.
void makePrivateFolders(const QString& folder);

// Refuses, with an EAliasError naming the file and what was found there, a file that is not
// this program's database: empty, not a database, another program's database (without the
// tables of `options.schema`), or one written by a newer release. The file is only read.
void checkIsOurDatabase(const SqliteOptions& options);

}
