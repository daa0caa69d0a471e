#include "tests/support/TempAlias.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <atomic>
#include <libpq-fe.h>

namespace vqtest {

bool onPostgres() { return qEnvironmentVariable("VQ_TEST_ENGINE") == QLatin1String("postgres"); }

// A test on PostgreSQL whose server is not there fails with the reason; it is never skipped.
QString serverPort()
{
    const QString cluster = qEnvironmentVariable("VQ_PG_CLUSTER");
    QFile file(cluster + QStringLiteral("/port"));
    if (cluster.isEmpty() || !file.open(QIODevice::ReadOnly))
        qFatal("no PostgreSQL test server: %s/port is missing (the run's postgres_start test starts it)",
               qPrintable(cluster));
    return QString::fromLatin1(file.readAll()).trimmed();
}

void serverExec(const QString& sql)
{
    const QByteArray conninfo = "host=127.0.0.1 port=" + serverPort().toLatin1() + " dbname=postgres user=postgres";
    PGconn* c = PQconnectdb(conninfo.constData());
    if (PQstatus(c) != CONNECTION_OK)
        qFatal("PostgreSQL test server: %s", PQerrorMessage(c));
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
        qFatal("PostgreSQL test server: %s: %s", qPrintable(sql), PQerrorMessage(c));
    PQclear(r);
    PQfinish(c);
}

ServerDatabase::ServerDatabase()
{
    static std::atomic<int> made{0};
    port = serverPort();
    name = QStringLiteral("vq_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    serverExec(QStringLiteral("CREATE DATABASE %1").arg(name));
}

ServerDatabase::~ServerDatabase() { serverExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)); }

QString ServerDatabase::aliasSection(const QString& alias) const
{
    return QStringLiteral("[%1]\ndriver=postgres\nhost=127.0.0.1\nport=%2\ndatabase=%3\nuser=postgres\n").arg(alias, port, name);
}

TempAlias::TempAlias(int busyTimeoutMs)
{
    aliasFile = dir.filePath("aliases.ini");
    QFile f(aliasFile);
    f.open(QIODevice::WriteOnly);
    QTextStream out(&f);
    if (onPostgres()) {
        server = std::make_unique<ServerDatabase>();
        port = server->port;
        database = server->name;
        out << server->aliasSection("Vorquell") << "busy_timeout_ms=" << busyTimeoutMs << "\n";
    } else {
        databasePath = dir.filePath("vorquell.sqlite");
        out << "[Vorquell]\ndriver=sqlite\npath=" << databasePath << "\nbusy_timeout_ms=" << busyTimeoutMs << "\n";
    }
    f.close();
    qputenv("VORQUELL_ALIASES", QFile::encodeName(aliasFile));
}

TempAlias::~TempAlias() = default;

}
