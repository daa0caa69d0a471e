#include "platform/db/PostgresLink.h"

#include "platform/db/Errors.h"
#include "platform/db/PostgresDriver.h"
#include "platform/db/ServerSecurity.h"
#include "platform/db/Wait.h"

#include <QElapsedTimer>
#include <poll.h>

namespace db {
namespace {

QString lostText(const QString& where, const QString& engine)
{
    return QStringLiteral("A conexão com o servidor do banco de dados (%1) foi perdida; o trabalho confirmado está guardado. "
                          "A próxima operação conecta de novo: %2")
        .arg(where, engine);
}

QString primaryText(PGresult* r, PGconn* c)
{
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return QString::fromUtf8(primary ? primary : PQerrorMessage(c)).trimmed();
}

}

PostgresLink::PostgresLink(std::vector<QByteArray> keys, std::vector<QByteArray> values, int busyTimeoutMs, QString where,
                           QString rootCert)
    : m_keys(std::move(keys)), m_values(std::move(values)), m_busyTimeoutMs(busyTimeoutMs), m_where(std::move(where)),
      m_rootCert(std::move(rootCert))
{
    connect();
}

PostgresLink::~PostgresLink() { PQfinish(m_conn); }

void PostgresLink::connect()
{
    std::vector<const char*> k, v;
    for (size_t i = 0; i < m_keys.size(); ++i) {
        k.push_back(m_keys[i].constData());
        v.push_back(m_values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PQfinish(m_conn);
    m_conn = PQconnectdbParams(k.data(), v.data(), 0);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString text = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        PQfinish(m_conn);
        m_conn = nullptr;
        if (!m_rootCert.isEmpty() && isUnverifiedServer(text))
            throw EConnectionLost(unverifiedServerText(m_where, m_rootCert, text));
        throw EConnectionLost(QStringLiteral("Não foi possível conectar ao servidor do banco de dados (%1): %2").arg(m_where, text));
    }
    // The server's notices (an index already there, a transaction already ended) are for no one.
    PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
    ++m_session;
    m_forgotten.clear();
    readers = 0;
    m_unanswered = 0;
    // Names resolve to the built-in catalogue first and then to the shop's own schema only (its
    // owner and contents are checked at the first connection), never to a schema named after
    // the user that another role may have made. Dates and times are read in ISO form; a scan
    // of a table read again after an offset starts where the first one did; a row lock is
    // waited for as long as the alias allows.
    exec(QStringLiteral("SET search_path = pg_catalog, public, pg_temp; SET DateStyle = ISO, YMD; "
                        "SET synchronize_seqscans = off; SET lock_timeout = %1")
             .arg(m_busyTimeoutMs)
             .toUtf8());
}

PGconn* PostgresLink::handle()
{
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK)
        connect();
    readUnanswered();
    return m_conn;
}

bool PostgresLink::inTransaction() const
{
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK)
        return false;
    const PGTransactionStatusType t = PQtransactionStatus(m_conn);
    return t == PQTRANS_INTRANS || t == PQTRANS_INERROR || t == PQTRANS_ACTIVE;
}

void PostgresLink::fail(PGresult* r)
{
    const QString text = primaryText(r, m_conn);
    const QByteArray state = r ? QByteArray(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QByteArray();
    PQclear(r);
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK)
        throw EConnectionLost(lostText(m_where, text));
    if (PQtransactionStatus(m_conn) == PQTRANS_INERROR) {
        PQclear(PQexec(m_conn, "ROLLBACK"));
        readers = 0; // the rollback closed every cursor of the read transaction
    }
    if (state == "55P03" || state == "40P01")
        throw ERowLocked(QStringLiteral("Outro terminal está com este registro aberto; tente novamente quando ele terminar: %1").arg(text));
    throw EDBEngineError(text);
}

PGresult* PostgresLink::check(PGresult* r)
{
    waitOver();
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(r);
    const char* tuples = PQcmdTuples(r);
    changes = tuples && *tuples ? QByteArray(tuples).toLongLong() : 0;
    return r;
}

void PostgresLink::exec(const QByteArray& sql)
{
    PGconn* c = handle();
    dropForgotten();
    PQclear(await(PQsendQuery(c, sql.constData())));
}

namespace {
long roundTrips = 0; // the program's one thread sends every command
}

long postgresRoundTrips() { return roundTrips; }

PGresult* PostgresLink::await(int sent)
{
    if (!sent)
        fail(nullptr);
    ++roundTrips;
    QElapsedTimer since;
    since.start();
    const int socket = PQsocket(m_conn);
    while (PQconsumeInput(m_conn) && PQisBusy(m_conn)) {
        pollfd p{socket, POLLIN, 0};
        ::poll(&p, 1, 20);
        waitPolled(int(since.elapsed()));
    }
    // The last result of the command tells how it ended; a failure leaves no later one.
    PGresult* last = nullptr;
    while (PGresult* r = PQgetResult(m_conn)) {
        if (last && PQresultStatus(last) == PGRES_FATAL_ERROR) {
            PQclear(r);
            continue;
        }
        PQclear(last);
        last = r;
    }
    return check(last);
}

void PostgresLink::waitReady(const QElapsedTimer& since)
{
    const int socket = PQsocket(m_conn);
    while (PQconsumeInput(m_conn) && PQisBusy(m_conn)) {
        pollfd p{socket, POLLIN, 0};
        ::poll(&p, 1, 20);
        waitPolled(int(since.elapsed()));
    }
}

// The results of `commands` sent in pipeline mode and of the sync that ends them: the first
// failure in `failed`, the last command's rows in `last`; false when the connection is gone.
bool PostgresLink::readPipelined(int commands, const QElapsedTimer& since, PGresult*& failed, PGresult*& last)
{
    // Each command's results end with a null one; the sync's own result ends the exchange.
    for (int i = 0; i < commands; ++i) {
        waitReady(since);
        PGresult* r = PQgetResult(m_conn);
        if (!r)
            return false;
        for (; r; waitReady(since), r = PQgetResult(m_conn)) {
            const ExecStatusType status = PQresultStatus(r);
            if (!failed && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_PIPELINE_ABORTED) {
                failed = r;
                continue;
            }
            if (i == commands - 1 && status == PGRES_TUPLES_OK) {
                PQclear(last);
                last = r;
                continue;
            }
            PQclear(r);
        }
    }
    waitReady(since);
    while (PGresult* r = PQgetResult(m_conn)) {
        const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (sync)
            return true;
    }
    return false;
}

PGresult* PostgresLink::awaitPipeline(int commands)
{
    ++roundTrips;
    QElapsedTimer since;
    since.start();
    PGresult* failed = nullptr;
    PGresult* last = nullptr;
    PGresult* ignored = nullptr;
    bool connected = true;
    for (; m_unanswered > 0 && connected; --m_unanswered)
        connected = readPipelined(1, since, failed, ignored);
    m_unanswered = 0;
    PQclear(ignored);
    connected = connected && readPipelined(commands, since, failed, last);
    PQexitPipelineMode(m_conn);
    if (failed || !connected || !last) {
        PQclear(last);
        fail(failed);
    }
    return check(last);
}

void PostgresLink::sendUnanswered(const char* sql)
{
    PGconn* c = pipelineHandle();
    if (!PQenterPipelineMode(c) || !PQsendQueryParams(c, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) || !PQpipelineSync(c)
        || PQflush(c) != 0) {
        PQexitPipelineMode(c);
        fail(nullptr);
    }
    ++m_unanswered;
}

void PostgresLink::readUnanswered()
{
    if (m_unanswered == 0 || !m_conn || PQstatus(m_conn) != CONNECTION_OK)
        return;
    ++roundTrips;
    QElapsedTimer since;
    since.start();
    PGresult* failed = nullptr;
    PGresult* ignored = nullptr;
    bool connected = true;
    for (; m_unanswered > 0 && connected; --m_unanswered)
        connected = readPipelined(1, since, failed, ignored);
    m_unanswered = 0;
    PQclear(ignored);
    PQexitPipelineMode(m_conn);
    if (failed || !connected)
        fail(failed);
}

PGconn* PostgresLink::pipelineHandle()
{
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK)
        connect();
    return m_conn;
}

QByteArray PostgresLink::newStatementName() { return "vq" + QByteArray::number(++m_names); }

void PostgresLink::forget(const QByteArray& name, int session)
{
    if (session == m_session && m_conn && PQstatus(m_conn) == CONNECTION_OK)
        m_forgotten.push_back(name);
}

// Statements no longer used are dropped in one go, before the next command.
void PostgresLink::dropForgotten()
{
    if (m_forgotten.empty())
        return;
    readUnanswered();
    QByteArray sql;
    for (const QByteArray& name : m_forgotten)
        sql += "DEALLOCATE " + name + ";";
    m_forgotten.clear();
    PQclear(await(PQsendQuery(m_conn, sql.constData())));
}

}
