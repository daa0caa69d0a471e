#pragma once
#include <QString>
#include <QTemporaryDir>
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
    QString port;
    QString aliasSection(const QString& alias) const; // "[alias]\ndriver=postgres\n..."
};

// Runs SQL on the test server's maintenance database (creating and dropping databases).
void serverExec(const QString& sql);
QString serverPort(); // the test run's server; aborts the test with the reason when there is none

}
