#include "platform/db/PostgresLink.h"

#include "platform/db/Errors.h"
#include "platform/db/PostgresDriver.h"
#include "platform/db/ServerSecurity.h"
#include "platform/db/Turn.h"
#include "platform/db/Wait.h"

#include <QElapsedTimer>
#include <poll.h>
#include <utility>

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

bool succeeded(const PGresult* r)
{
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// A kept statement the server no longer runs as it was parsed: gone from the session, or the
// shape of its rows changed by another program's change of the schema.
bool stale(const PGresult* r)
{
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return state && (qstrcmp(state, "26000") == 0 || qstrcmp(state, "0A000") == 0);
}

bool changesSchema(const QByteArray& sql)
{
    const QByteArray word = sql.trimmed().left(6).toUpper();
    return word.startsWith("CREATE") || word.startsWith("ALTER") || word.startsWith("DROP");
}

// Statements kept parsed on one connection; beyond these the least recently run are let go.
constexpr int keptStatements = 200;

long roundTrips = 0; // the program's one thread sends every command

}

long postgresRoundTrips() { return roundTrips; }



PostgresLink::PostgresLink(std::vector<QByteArray> keys, std::vector<QByteArray> values, int busyTimeoutMs, QString where,
                           QString rootCert, bool reads)
    : m_keys(std::move(keys)), m_values(std::move(values)), m_busyTimeoutMs(busyTimeoutMs), m_where(std::move(where)),
      m_rootCert(std::move(rootCert)), m_reads(reads)
{
    connect();
}

PostgresLink::~PostgresLink()
{
    PQclear(m_readAnswer);
    PQfinish(m_conn);
}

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
    m_readNext = {};
    m_writeNext = {};
    dropReadAhead();
    m_forgotten.clear();
    m_dropAll = false;
    m_prepared.clear();
    m_preparedOrder.clear();
    readers = 0;
    m_unanswered = 0;
    // Names resolve to the built-in catalogue first and then to the shop's own schema only (its
    // owner and contents are checked at the first connection), never to a schema named after
    // the user that another role may have made. Dates and times are read in ISO form; a scan
    // of a table read again after an offset starts where the first one did; a row lock is
    // waited for as long as the alias allows. Sent on their own, outside any transaction that
    // waits to begin, so that no rollback undoes them.
    QByteArray settings = QStringLiteral("SET search_path = pg_catalog, public, pg_temp; SET DateStyle = ISO, YMD; "
                                         "SET synchronize_seqscans = off; SET lock_timeout = %1")
                              .arg(m_busyTimeoutMs)
                              .toUtf8();
    // The readers' connection only reads, each reading in one snapshot: its transactions are
    // so from their start, whatever comes before the BEGIN in the same exchange. A cursor's plan
    // is costed for a tenth of its rows: compiled to machine code, a list with its names would
    // take tens of milliseconds at every opening to give a screen of them, so it compiles none.
    // A list's first screen, a statement of its own, starts no workers, as a cursor never does:
    // they take longer to start than a screen takes to read, and give their rows in no set order.
    if (m_reads)
        settings += "; SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY; SET jit = off; "
                    "SET max_parallel_workers_per_gather = 0";
    PQclear(await(PQsendQuery(m_conn, settings.constData())));
}

PGconn* PostgresLink::connected()
{
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK)
        connect();
    return m_conn;
}

PGconn* PostgresLink::handle()
{
    connected();
    readUnanswered();
    return m_conn;
}

bool PostgresLink::inTransaction() const
{
    if (m_beginPending)
        return true;
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK)
        return false;
    const PGTransactionStatusType t = PQtransactionStatus(m_conn);
    return t == PQTRANS_INTRANS || t == PQTRANS_INERROR || t == PQTRANS_ACTIVE;
}

bool PostgresLink::dropUnsentBegin() { return std::exchange(m_beginPending, false); }

void PostgresLink::fail(PGresult* r)
{
    ++failures;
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
    if (!succeeded(r))
        fail(r);
    const char* tuples = PQcmdTuples(r);
    changes = tuples && *tuples ? QByteArray(tuples).toLongLong() : 0;
    return r;
}

// What goes ahead of the next command in the same exchange, none of it with an answer the
// program waits for: statements let go of, then the transaction's start.
std::vector<QByteArray> PostgresLink::takeAhead()
{
    std::vector<QByteArray> ahead;
    if (std::exchange(m_dropAll, false))
        ahead.push_back("DEALLOCATE ALL");
    for (const QByteArray& name : m_forgotten)
        ahead.push_back("DEALLOCATE " + name);
    m_forgotten.clear();
    if (std::exchange(m_beginPending, false))
        ahead.push_back("BEGIN");
    return ahead;
}

void PostgresLink::exec(const QByteArray& sql)
{
    PGconn* c = handle();
    // A rollback ends the transaction a failed read ahead spoiled: it is then told no more.
    if (m_readAnswer && !succeeded(m_readAnswer) && sql != "ROLLBACK")
        PQclear(check(std::exchange(m_readAnswer, nullptr)));
    dropReadAhead();
    const bool begins = m_beginPending;
    QByteArray text;
    for (const QByteArray& statement : takeAhead())
        text += statement + ";";
    text += sql;
    PGresult* r = nullptr;
    if (PQsendQuery(c, text.constData())) {
        ++exchanges;
        ++roundTrips;
        r = lastResult();
    }
    keepBeginUnsent(begins, r);
    PQclear(check(r));
    if (changesSchema(sql))
        forgetAllPrepared();
}

PGresult* PostgresLink::await(int sent)
{
    if (!sent)
        fail(nullptr);
    ++exchanges;
    ++roundTrips;
    return check(lastResult());
}

// Waits for the answer to what was sent, telling the wait hook while a lock held by another
// program keeps it. The socket is read only while the answers already read hold no whole
// result: the results of one exchange come in one read.
static PGresult* nextResult(PGconn* c, const QElapsedTimer& since)
{
    const int socket = PQsocket(c);
    while (PQisBusy(c)) {
        pollfd p{socket, POLLIN, 0};
        ::poll(&p, 1, 20);
        waitPolled(int(since.elapsed()));
        if (!PQconsumeInput(c))
            break;
    }
    return PQgetResult(c);
}

PGresult* PostgresLink::lastResult()
{
    QElapsedTimer since;
    since.start();
    // The last result of the command tells how it ended; a failure leaves no later one.
    PGresult* last = nullptr;
    while (PGresult* r = nextResult(m_conn, since)) {
        if (last && PQresultStatus(last) == PGRES_FATAL_ERROR) {
            PQclear(r);
            continue;
        }
        PQclear(last);
        last = r;
    }
    return last;
}

PGresult* PostgresLink::run(const std::function<int(PGconn*)>& send) { return check(exchange(send, nullptr)); }

PGresult* PostgresLink::runTogether(const Sends& sends)
{
    return check(exchange(sends.back(), nullptr, {}, nullptr, Sends(sends.begin(), sends.end() - 1)));
}

// A new connection keeps no statement: the name is asked for once connected. A text new to
// the connection is parsed ahead of `before`. A kept plan the server no longer runs as parsed (a
// table's columns changed) is parsed again and the exchange made again when the exchange
// `begins` its transaction: nothing but its own work is undone.
PGresult* PostgresLink::runTogetherKept(const Sends& before, const QByteArray& sql, int params, const char* const* values,
                                        const std::function<int(PGconn*)>& last, bool begins)
{
    for (int attempt = 0;; ++attempt) {
        connected();
        Parse parse;
        const QByteArray name = preparedName(sql, params, &parse);
        const bool parses = !parse.name.isEmpty();
        const auto run = [&](PGconn* c) { return PQsendQueryPrepared(c, name.constData(), params, values, nullptr, nullptr, 0); };
        Sends sends = before;
        if (last)
            sends.push_back(run);
        PGresult* r = exchange(last ? last : run, parses ? &parse : nullptr, {}, nullptr, sends);
        // Parsed even when a command after it failed: the name is the session's from now on.
        if (parses && parse.parsed)
            kept(sql, name);
        if (!succeeded(r) && !parses && stale(r) && begins && attempt == 0 && m_conn && PQstatus(m_conn) == CONNECTION_OK) {
            forgetStale(sql, r);
            PQclear(r);
            rollBackRefused();
            continue;
        }
        return check(r);
    }
}

// The command, with what goes ahead of it and the parsing of its statement, in one exchange;
// the result that tells how it ended, not yet checked.
PGresult* PostgresLink::exchange(const std::function<int(PGconn*)>& send, Parse* parse, const std::function<int(PGconn*)>& read,
                                 PGresult** readResult, const Sends& before, WriteAhead* write)
{
    PGconn* c = connected();
    if (m_readAnswer && !succeeded(m_readAnswer))
        PQclear(check(std::exchange(m_readAnswer, nullptr)));
    dropReadAhead();
    const bool begins = m_beginPending;
    const std::vector<QByteArray> ahead = takeAhead();
    PGresult* r = nullptr;
    if (ahead.empty() && !parse && !read && before.empty() && m_unanswered == 0 && !(write && write->send)) {
        if (send(c)) {
            ++exchanges;
            ++roundTrips;
            r = lastResult();
        }
    } else {
        r = pipelined(ahead, send, parse, read, readResult, before, write);
    }
    keepBeginUnsent(begins, r);
    return r;
}

// A failed exchange that carried the transaction's start and left no transaction open on the
// server (the connection lost, or nothing of it run) leaves the start to go with the next
// command, on a new connection if need be: nothing of the transaction had been stored.
void PostgresLink::keepBeginUnsent(bool begins, const PGresult* r)
{
    if (begins && !succeeded(r)
        && (!m_conn || PQstatus(m_conn) != CONNECTION_OK || PQtransactionStatus(m_conn) == PQTRANS_IDLE))
        m_beginPending = true;
}

// Every command sent at once and one synchronisation point after them: the server answers
// them in order, and after the first that fails it runs none of the rest. The first failure
// is the one that tells how the exchange ended, the commands sent unanswered before them
// included.
PGresult* PostgresLink::pipelined(const std::vector<QByteArray>& ahead, const std::function<int(PGconn*)>& send,
                                  Parse* parse, const std::function<int(PGconn*)>& read, PGresult** readResult,
                                  const Sends& before, WriteAhead* write)
{
    PGconn* c = m_conn;
    if (!PQenterPipelineMode(c))
        return nullptr;
    int commands = 0;
    bool sent = true;
    for (const QByteArray& statement : ahead) {
        sent = sent && PQsendQueryParams(c, statement.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        ++commands;
    }
    int parsing = -1;
    if (parse) {
        sent = sent && PQsendPrepare(c, parse->name.constData(), parse->sql.constData(), parse->params, nullptr);
        parsing = commands++;
    }
    for (const auto& first : before) {
        sent = sent && first(c);
        ++commands;
    }
    sent = sent && send(c);
    const int command = commands++;
    int reading = -1;
    if (read) {
        sent = sent && read(c);
        reading = commands++;
    }
    int writing = -1;
    if (write && write->send) {
        sent = sent && write->send(c);
        writing = commands++;
    }
    sent = sent && PQpipelineSync(c);
    ++exchanges;
    ++roundTrips;
    PGresult* failure = nullptr;
    PGresult* last = nullptr;
    QElapsedTimer since;
    since.start();
    if (sent)
        failure = answersUnread(since);
    for (int i = 0; sent && i < commands && PQstatus(c) == CONNECTION_OK; ++i) {
        while (PGresult* r = nextResult(c, since)) {
            const ExecStatusType status = PQresultStatus(r);
            if (i == parsing && status == PGRES_COMMAND_OK)
                parse->parsed = true;
            if (i == writing) {
                // Its own answer: neither the exchange's failure nor its result.
                if (status == PGRES_TUPLES_OK && !failure && !write->result)
                    write->result = r;
                else if (status == PGRES_FATAL_ERROR && !failure && !write->refusal)
                    write->refusal = r;
                else
                    PQclear(r);
            } else if (i == reading) {
                // The read's own answer, failed or not, kept for its own run.
                if (status != PGRES_PIPELINE_ABORTED && !failure && readResult && !*readResult)
                    *readResult = r;
                else
                    PQclear(r);
            } else if (status == PGRES_FATAL_ERROR && !failure) {
                failure = r;
            } else if (i == command && !failure && status != PGRES_PIPELINE_ABORTED) {
                PQclear(last);
                last = r;
            } else {
                PQclear(r);
            }
        }
    }
    if (sent && PQstatus(c) == CONNECTION_OK)
        PQclear(nextResult(c, since)); // the synchronisation point
    // A connection left in the middle of an exchange is of no further use: the next command
    // connects again.
    if (!PQexitPipelineMode(c)) {
        const QByteArray text = PQerrorMessage(c);
        PQfinish(m_conn);
        m_conn = nullptr;
        PQclear(last);
        if (write) {
            PQclear(std::exchange(write->result, nullptr));
            PQclear(std::exchange(write->refusal, nullptr));
        }
        if (failure)
            return failure;
        throw EConnectionLost(lostText(m_where, QString::fromUtf8(text).trimmed()));
    }
    if (failure || !last) {
        PQclear(last);
        return failure;
    }
    return last;
}

void PostgresLink::sendUnanswered(const char* sql)
{
    PGconn* c = connected();
    if (!PQenterPipelineMode(c) || !PQsendQueryParams(c, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) || !PQpipelineSync(c)
        || PQflush(c) != 0) {
        PQexitPipelineMode(c);
        fail(nullptr);
    }
    ++m_unanswered;
}

// The answers to the commands sent unanswered, each with a synchronisation point of its own:
// the first failure among them.
PGresult* PostgresLink::answersUnread(const QElapsedTimer& since)
{
    PGresult* failure = nullptr;
    for (; m_unanswered > 0 && PQstatus(m_conn) == CONNECTION_OK; --m_unanswered) {
        while (PGresult* r = nextResult(m_conn, since)) {
            if (PQresultStatus(r) == PGRES_FATAL_ERROR && !failure)
                failure = r;
            else
                PQclear(r);
        }
        PQclear(nextResult(m_conn, since));
    }
    m_unanswered = 0;
    return failure;
}

// Before a command that goes on its own.
void PostgresLink::readUnanswered()
{
    if (m_unanswered == 0)
        return;
    ++exchanges;
    ++roundTrips;
    QElapsedTimer since;
    since.start();
    PGresult* failure = answersUnread(since);
    if (PQstatus(m_conn) != CONNECTION_OK || !PQexitPipelineMode(m_conn)) {
        PQclear(failure);
        const QString text = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        PQfinish(m_conn);
        m_conn = nullptr;
        throw EConnectionLost(lostText(m_where, text));
    }
    if (failure)
        fail(failure);
}

QByteArray PostgresLink::newStatementName() { return "vq" + QByteArray::number(++m_names); }

// The name the text is kept under; a text not kept yet gets a new one and `parse` says how to
// parse it, to be sent with the command that first runs it.
QByteArray PostgresLink::preparedName(const QByteArray& sql, int params, Parse* parse)
{
    if (auto it = m_prepared.find(sql); it != m_prepared.end()) {
        m_preparedOrder.splice(m_preparedOrder.end(), m_preparedOrder, it->order);
        return it->name;
    }
    *parse = {newStatementName(), sql, params, false};
    return parse->name;
}

void PostgresLink::kept(const QByteArray& sql, const QByteArray& name)
{
    m_preparedOrder.push_back(sql);
    m_prepared.insert(sql, {name, std::prev(m_preparedOrder.end())});
    if (m_prepared.size() > keptStatements) {
        const QByteArray oldest = m_preparedOrder.front();
        m_forgotten.push_back(m_prepared.value(oldest).name);
        m_prepared.remove(oldest);
        m_preparedOrder.pop_front();
    }
}

void PostgresLink::forgetPrepared(const QByteArray& sql, bool onServer)
{
    if (auto it = m_prepared.find(sql); it != m_prepared.end()) {
        if (onServer)
            m_forgotten.push_back(it->name);
        m_preparedOrder.erase(it->order);
        m_prepared.erase(it);
    }
}

// A kept statement the server no longer runs as parsed: its name is dropped on the server too,
// unless the server has it no longer.
void PostgresLink::forgetStale(const QByteArray& sql, const PGresult* refusal)
{
    forgetPrepared(sql, qstrcmp(PQresultErrorField(refusal, PG_DIAG_SQLSTATE), "26000") != 0);
}

void PostgresLink::forgetAllPrepared()
{
    m_prepared.clear();
    m_preparedOrder.clear();
    m_forgotten.clear();
    m_dropAll = true;
}

// The connection is made first, should it have been lost: a new one keeps no statement.
void PostgresLink::prepare(const QByteArray& sql, int params)
{
    handle();
    Parse parse;
    preparedName(sql, params, &parse);
    if (parse.name.isEmpty())
        return;
    PQclear(check(exchange([&](PGconn* c) { return PQsendPrepare(c, parse.name.constData(), sql.constData(), params, nullptr); },
                           nullptr)));
    kept(sql, parse.name);
}

// A statement run by its kept name. One the server no longer has as it was parsed is parsed
// again: at once when no transaction is open, else at the next try, the transaction being
// ended by the failure as by any other.
// The answer of the read sent ahead, when this is its run; a failed one is told here in any case.
PGresult* PostgresLink::takeReadAhead(const QByteArray& sql, int params, const char* const* values)
{
    if (!m_readAnswer)
        return nullptr;
    bool same = m_readAt == exchanges && sameTurn(m_readTurn) && sql == m_readAhead.sql && params == m_readAhead.params;
    for (int i = 0; same && i < params; ++i)
        same = (values[i] == nullptr) == bool(m_readAhead.nulls[size_t(i)])
            && (!values[i] || m_readAhead.values[size_t(i)] == values[i]);
    if (same || !succeeded(m_readAnswer)) {
        m_readAhead = {};
        return std::exchange(m_readAnswer, nullptr);
    }
    dropReadAhead();
    return nullptr;
}

void PostgresLink::dropReadAhead()
{
    PQclear(m_readAnswer);
    m_readAnswer = nullptr;
    m_readAhead = {};
}

PGresult* PostgresLink::runPrepared(const QByteArray& sql, int params, const char* const* values)
{
    if (PGresult* answered = takeReadAhead(sql, params, values))
        return check(answered);
    Read read = std::exchange(m_readNext, {});
    std::vector<const char*> readValues;
    for (int i = 0; i < read.params; ++i)
        readValues.push_back(read.nulls[size_t(i)] ? nullptr : read.values[size_t(i)].constData());
    Write write = std::exchange(m_writeNext, {});
    if (write.after != sql)
        write = {};
    std::vector<const char*> writeValues;
    for (int i = 0; i < write.params; ++i)
        writeValues.push_back(write.nulls[size_t(i)] ? nullptr : write.values[size_t(i)].constData());
    for (int attempt = 0;; ++attempt) {
        handle();
        // Only a statement parsed already on this session (the connection may have been made
        // again just now).
        const auto readKept = m_prepared.constFind(read.sql);
        if (read.sql.isEmpty() || readKept == m_prepared.cend())
            read = {};
        const QByteArray readName = read.sql.isEmpty() ? QByteArray() : readKept->name;
        // Inside the transaction, on the session that ran it before.
        const auto writeKept = m_prepared.constFind(write.sql);
        if (write.sql.isEmpty() || writeKept == m_prepared.cend() || !inTransaction() || attempt > 0)
            write = {};
        WriteAhead ahead;
        if (!write.sql.isEmpty()) {
            const QByteArray writeName = writeKept->name;
            ahead.send = [&, writeName](PGconn* c) {
                return PQsendQueryPrepared(c, writeName.constData(), write.params, writeValues.data(), nullptr, nullptr, 0);
            };
        }
        Parse parse;
        const QByteArray name = preparedName(sql, params, &parse);
        const bool parses = !parse.name.isEmpty();
        const bool idle = !inTransaction();
        PGresult* readResult = nullptr;
        const std::function<int(PGconn*)> sendRead = read.sql.isEmpty() || attempt > 0 ? std::function<int(PGconn*)>() : [&](PGconn* c) {
            return PQsendQueryPrepared(c, readName.constData(), read.params, readValues.data(), nullptr, nullptr, 0);
        };
        PGresult* r = exchange(
            [&](PGconn* c) { return PQsendQueryPrepared(c, name.constData(), params, values, nullptr, nullptr, 0); },
            parses ? &parse : nullptr, sendRead, &readResult, {}, &ahead);
        if (ahead.result) {
            PQclear(write.answer->result);
            write.answer->result = std::exchange(ahead.result, nullptr);
        }
        if (ahead.refusal) {
            PQclear(readResult); // read in the transaction that now ends
            readResult = nullptr;
            endRefusedTransaction(std::exchange(ahead.refusal, nullptr), write.sql);
        }
        if (readResult) {
            if (succeeded(r)) {
                m_readAhead = read;
                m_readAnswer = readResult;
                m_readAt = exchanges;
                m_readTurn = currentTurn();
            } else {
                PQclear(readResult);
            }
        }
        // Parsed even when the run failed: the name is the session's from now on.
        if (parses && parse.parsed)
            kept(sql, name);
        if (succeeded(r))
            return check(r);
        if (!parses && stale(r)) {
            forgetStale(sql, r);
            if (idle && attempt == 0 && m_conn && PQstatus(m_conn) == CONNECTION_OK) {
                PQclear(r);
                continue;
            }
        }
        return check(r);
    }
}

bool PostgresLink::writeAfterNext(Write write)
{
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK || !m_prepared.contains(write.sql))
        return false;
    m_writeNext = std::move(write);
    return true;
}

void PostgresLink::dropWrite(const std::shared_ptr<Answer>& answer)
{
    if (m_writeNext.answer == answer)
        m_writeNext = {};
}

// The server refuses the rest of a transaction after a failure: it ends at once, and the
// layer's redo makes it again before its next statement, which then meets the refusal itself
// if it was the layer's own write. A kept statement the server no longer runs as parsed is
// parsed again then.
void PostgresLink::endRefusedTransaction(PGresult* refusal, const QByteArray& sql)
{
    ++failures;
    if (stale(refusal))
        forgetStale(sql, refusal);
    PQclear(refusal);
    rollBackRefused();
}

// A transaction the server refuses the rest of ends at once, in an exchange of its own.
void PostgresLink::rollBackRefused()
{
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) == PQTRANS_INERROR) {
        ++exchanges;
        ++roundTrips;
        PQclear(PQexec(m_conn, "ROLLBACK"));
    }
}

PGresult* PostgresLink::describePrepared(const QByteArray& sql, int params)
{
    prepare(sql, params);
    const QByteArray name = m_prepared.value(sql).name;
    return run([&](PGconn* c) { return PQsendDescribePrepared(c, name.constData()); });
}

}
