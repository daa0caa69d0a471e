#pragma once
#include "platform/db/Driver.h"
#include "platform/db/SchemaUpgrade.h"

namespace db {

struct SqliteOptions {
    QString path;
    int busyTimeoutMs = 5000;
    QStringList schema;    // statements that build a new database of the first version
    int schemaVersion = 1; // stored in user_version; a newer file is refused
    // The later versions; a new database gets them all at once, an older file of ours is
    // upgraded when it is opened.
    std::vector<SchemaStep> upgrades;
};

// Opens the database file, creating it with the schema when it does not exist yet.
std::unique_ptr<Connection> openSqlite(const SqliteOptions& options);

// The version of the SQLite library the program runs with, which may be newer than the one it
// was built with.
QString sqliteVersion();

}
