#pragma once
#include "platform/db/Driver.h"

namespace db {

struct SqliteOptions {
    QString path;
    int busyTimeoutMs = 5000;
    QStringList schema;    // statements that build a new database
    int schemaVersion = 1; // stored in user_version; a newer file is refused
};

// Opens the database file, creating it with the schema when it does not exist yet.
std::unique_ptr<Connection> openSqlite(const SqliteOptions& options);

}
