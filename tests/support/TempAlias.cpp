/*
 * Gives a test its own database and the alias file naming it. TempAlias picks the engine: for
 * SQLite it writes only a path, for PostgreSQL it owns a ServerDatabase that creates and drops a
 * database through serverExec(). Each server call opens a connection of its own and closes it
 * again, so it sees only committed work.
 */
#include "tests/support/TempAlias.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <atomic>
#include <libpq-fe.h>

namespace vqtest {

bool onPostgres() { return qEnvironmentVariable("VQ_TEST_ENGINE") == QLatin1String("postgres"); }

namespace {

// A test on PostgreSQL whose server is not there fails with the reason; it is never skipped.
QString clusterFile(const char* name)
{
    const QString cluster = qEnvironmentVariable("VQ_PG_CLUSTER");
    QFile file(cluster + QLatin1Char('/') + QLatin1String(name));
    // An empty variable is refused too, since the path would otherwise become "/port" or "/host"
    // at the file system's root.
    if (cluster.isEmpty() || !file.open(QIODevice::ReadOnly))
        qFatal("no PostgreSQL test server: %s/%s is missing (the run's postgres_start test starts it)", qPrintable(cluster), name);
    return QString::fromUtf8(file.readAll()).trimmed();
}

}

QString serverPort() { return clusterFile("port"); }

QString serverHost() { return clusterFile("host"); }

PGconn* serverConnect(const QString& database, const QString& user)
{
    // libpq reads the two arrays in parallel up to the null key, so their order must match.
    const char* keys[] = {"host", "port", "dbname", "user", nullptr};
    // These byte arrays own the text that `values` points into and must outlive the connect call.
    const QByteArray host = serverHost().toUtf8(), port = serverPort().toUtf8(), db = database.toUtf8(), u = user.toUtf8();
    const char* values[] = {host.constData(), port.constData(), db.constData(), u.constData(), nullptr};
    PGconn* c = PQconnectdbParams(keys, values, 0);
    if (PQstatus(c) != CONNECTION_OK)
        qFatal("PostgreSQL test server: %s", PQerrorMessage(c));
    return c;
}

QString serverValue(const QString& sql, const QString& database)
{
    PGconn* c = serverConnect(database, QStringLiteral("postgres"));
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    // A failed query gives an empty string just as no row does, and so does an SQL NULL.
    const QString v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    PQclear(r);
    PQfinish(c);
    return v;
}

void serverExec(const QString& sql, const QString& database, const QString& user)
{
    PGconn* c = serverConnect(database, user);
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    // Statements without rows, such as CREATE DATABASE, report COMMAND_OK; a SELECT reports
    // TUPLES_OK.
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
        qFatal("PostgreSQL test server: %s: %s", qPrintable(sql), PQerrorMessage(c));
    PQclear(r);
    PQfinish(c);
}

ServerDatabase::ServerDatabase()
{
    static std::atomic<int> made{0};
    host = serverHost();
    port = serverPort();
    // The process id separates test programs running at once, the counter the databases within
    // one: process 4242's second is vq_4242_2.
    name = QStringLiteral("vq_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    serverExec(QStringLiteral("CREATE DATABASE %1").arg(name));
}

// FORCE ends sessions still connected, which would otherwise make the drop fail.
ServerDatabase::~ServerDatabase() { serverExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)); }

QString ServerDatabase::aliasSection(const QString& alias) const
{
    return QStringLiteral("[%1]\ndriver=postgres\nhost=%2\nport=%3\ndatabase=%4\nuser=postgres\n").arg(alias, host, port, name);
}

TempAlias::TempAlias(int busyTimeoutMs)
{
    aliasFile = dir.filePath("aliases.ini");
    QFile f(aliasFile);
    f.open(QIODevice::WriteOnly);
    QTextStream out(&f);
    if (onPostgres()) {
        server = std::make_unique<ServerDatabase>();
        host = server->host;
        port = server->port;
        database = server->name;
        // The section ends with a newline and opens no other, so the timeout line still belongs to
        // it.
        out << server->aliasSection("Vorquell") << "busy_timeout_ms=" << busyTimeoutMs << "\n";
    } else {
        databasePath = dir.filePath("vorquell.sqlite");
        out << "[Vorquell]\ndriver=sqlite\npath=" << databasePath << "\nbusy_timeout_ms=" << busyTimeoutMs << "\n";
    }
    f.close();
    // Set once the file is closed, so whoever follows the variable finds it fully written.
    qputenv("VORQUELL_ALIASES", QFile::encodeName(aliasFile));
}

TempAlias::~TempAlias() = default;

}
