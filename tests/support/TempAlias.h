#pragma once
#include <QString>
#include <QTemporaryDir>
#include <libpq-fe.h>
#include <memory>

namespace vqtest {

// The engine this run of a test is on: "postgres" when VQ_TEST_ENGINE says so, else "sqlite".
bool onPostgres();

struct ServerDatabase;

// A fresh alias file in a temporary folder, pointed to by VORQUELL_ALIASES, naming alias
// "Vorquell" as a database that holds nothing yet: a SQLite file there that does not exist
// yet, or, on PostgreSQL, a new empty database on the test run's server (dropped afterwards).
struct TempAlias {
    explicit TempAlias(int busyTimeoutMs = 300);
    ~TempAlias();
    TempAlias(const TempAlias&) = delete;
    TempAlias& operator=(const TempAlias&) = delete;
    QTemporaryDir dir;
    QString databasePath; // SQLite only
    QString aliasFile;
    QString database; // PostgreSQL only: the database's name
    QString host;     // PostgreSQL only: the folder of the server's socket
    QString port;     // PostgreSQL only
    std::unique_ptr<ServerDatabase> server;
};

// A new empty database on the test run's server, dropped afterwards.
struct ServerDatabase {
    ServerDatabase();
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;
    QString name;
    QString host;
    QString port;
    QString aliasSection(const QString& alias) const; // "[alias]\ndriver=postgres\n..."
};

// Runs SQL on the test server, by default on its maintenance database (creating and dropping
// databases) as its superuser.
void serverExec(const QString& sql, const QString& database = QStringLiteral("postgres"),
                const QString& user = QStringLiteral("postgres"));
PGconn* serverConnect(const QString& database, const QString& user); // connected, or aborts the test
// The first value of a query on the test server as another program sees it, committed work
// only; empty when it gives no row.
QString serverValue(const QString& sql, const QString& database);
// The test run's server, reached through its socket only; aborts the test with the reason when
// there is none.
QString serverHost();
QString serverPort();

}
