#pragma once
#include "platform/db/Driver.h"
#include "platform/db/SchemaUpgrade.h"

namespace db {

// Where a PostgreSQL database is and who connects; an empty setting is left to the client
// library's own defaults (PGHOST, the service file). The password is never here: the client's
// password file (~/.pgpass) or service file supplies it.
struct PostgresOptions {
    QString host;
    QString port;
    QString database;
    QString user;
    QString service;
    QString sslmode;
    int busyTimeoutMs = 5000; // how long a row lock held by another desk is waited for
    QStringList schema;       // statements that build a new database of the first version
    int schemaVersion = 1;    // kept in the database; a newer one is refused
    std::vector<SchemaStep> upgrades;
    QString sslrootcert{}; // the certificate a server on another machine is checked against
};

// The keywords and values given to the client library (the password is never among them).
std::vector<std::pair<QByteArray, QByteArray>> postgresParameters(const PostgresOptions& options);

// Connects, building the schema in an empty database, upgrading an older one of ours, and
// refusing a newer one or one that is not ours, untouched.
std::unique_ptr<Connection> openPostgres(const PostgresOptions& options);

// How many times this program has sent the server a command and waited for its answer, on every
// connection: what a benchmark counts a task's round trips by.
long postgresRoundTrips();

}
