#pragma once
#include "platform/db/SqliteDriver.h"

namespace db {

// Creates the folder and those above it that are missing, each readable by its owner only,
// whatever the umask.
void makePrivateFolders(const QString& folder);

// What keeps the program from opening `path` as a database of its own, which it reads and
// writes: a folder there, or a disk mounted read-only. Empty when neither is the case.
QString whatKeepsFromOpening(const QString& path);

// The one rule of what is this program's database file, from a look at it: `version` is its
// user_version, `tables` the names of its tables in lower case. Every table of `schemaTables`
// must be there, and the version one this release opens: up to `newestVersion`, where 0 is a
// file of the first release, which kept no version (it is upgraded like any older one).
// Returns why the file at `path` is not ours, for the operator; empty when it is.
QString whyNotOurDatabase(const QString& path, int version, const QStringList& tables, const QStringList& schemaTables,
                          int newestVersion);

// Refuses, with an EAliasError naming the file and what was found there, a file that is not
// this program's database: empty, not a database, another program's database (without the
// tables of `options.schema`), or one written by a newer release. The file is only read.
// (What keeps a file from being opened at all is for the caller to have asked first.)
void checkIsOurDatabase(const SqliteOptions& options);

}
