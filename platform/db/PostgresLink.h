#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <functional>
#include <libpq-fe.h>
#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace db {

// One connection to the server, made again on the next use after it was lost. Every failure
// becomes the layer's exception; a failure inside a transaction ends that transaction at once
// (the server refuses everything else until it is rolled back), so that the layer's redo
// finds it gone.
class PostgresLink {
public:
    // `rootCert`: the certificate the server's is checked against; empty when it is not checked.
    // `reads`: the connection of the readers' cursors.
    PostgresLink(std::vector<QByteArray> keys, std::vector<QByteArray> values, int busyTimeoutMs, QString where,
                 QString rootCert, bool reads = false);
    ~PostgresLink();
    PostgresLink(const PostgresLink&) = delete;
    PostgresLink& operator=(const PostgresLink&) = delete;

    PGconn* handle(); // connected, or throws
    // A lost connection's session is over at once, before the next use connects again.
    int session() const { return m_conn && PQstatus(m_conn) == CONNECTION_OK ? m_session : m_session + 1; }
    const QString& where() const { return m_where; }
    bool inTransaction() const;

    // The transaction begins with the next command, in the same exchange with the server: its
    // start has no answer worth waiting for. `dropUnsentBegin` ends one that sent nothing yet
    // without asking the server, and tells whether there was one.
    void beginWithNext() { m_beginPending = true; }
    bool dropUnsentBegin();

    // Runs text of one or more statements with no parameters.
    void exec(const QByteArray& sql);
    // Waits for the result of the command just sent, telling the wait hook while a lock held
    // by another program keeps it; returns the result when it succeeded, else throws.
    PGresult* await(int sent);

    // A statement text (with $1, $2... for its `params` parameters) is parsed once on this
    // connection, under a name of its own, and run by that name from then on: a new
    // connection or a change of the schema parses it again.
    void prepare(const QByteArray& sql, int params);
    PGresult* runPrepared(const QByteArray& sql, int params, const char* const* values);
    // A read of a kept statement sent after the next command run by name, in the same
    // exchange; its own run with the same values takes its answer while no other exchange was
    // made since, in the same turn of the program (Turn.h). A failed one is told by the next command, whatever it is: the server
    // refuses the rest of the transaction.
    struct Read {
        QByteArray sql;
        int params = 0;
        std::vector<QByteArray> values;
        std::vector<bool> nulls;
    };
    void readAfterNext(Read read) { m_readNext = std::move(read); }
    void dropReadNext(const QByteArray& sql)
    {
        if (m_readNext.sql == sql)
            m_readNext = {};
    }
    // A write of a statement kept on this session, sent after the next statement run by name
    // when that is `after` (else dropped), and after its read, in the same exchange and inside
    // the same transaction; it runs only when everything before it succeeded. Its answer, when
    // it succeeded, goes to `answer`. One the server refused ends the transaction there, as
    // any failure does, and is told by no one: the layer's redo makes the transaction again
    // before its next statement. False, and nothing goes, where the statement is not kept on
    // this session.
    struct Answer {
        PGresult* result = nullptr;
        ~Answer() { PQclear(result); }
    };
    struct Write {
        QByteArray after;
        QByteArray sql;
        int params = 0;
        std::vector<QByteArray> values;
        std::vector<bool> nulls;
        std::shared_ptr<Answer> answer;
    };
    bool writeAfterNext(Write write);
    void dropWrite(const std::shared_ptr<Answer>& answer); // unless it went already
    PGresult* describePrepared(const QByteArray& sql, int params);
    // A command with parameters, sent with whatever waits to go with the next one.
    PGresult* run(const std::function<int(PGconn*)>& send);
    // Commands sent at once, in one exchange with whatever waits to go with them: the last
    // one's result, or the first failure as await() reports it.
    using Sends = std::vector<std::function<int(PGconn*)>>;
    PGresult* runTogether(const Sends& sends);
    // As runTogether, with a kept statement run by name after `before` and ahead of `last`,
    // whose result this is (the statement's own without a `last`); its text, when new to the
    // connection, is parsed first, ahead of `before`, in the same exchange. `begins`: `before`
    // starts the transaction.
    PGresult* runTogetherKept(const Sends& before, const QByteArray& sql, int params, const char* const* values,
                              const std::function<int(PGconn*)>& last, bool begins);
    // A command that nothing waits for: its answer is read with the next exchange, and a
    // failure of it reported there.
    void sendUnanswered(const char* sql);

    QByteArray newStatementName();

    qint64 changes = 0; // rows touched by the last statement
    quint64 failures = 0; // statements the server refused or that lost the connection
    quint64 exchanges = 0; // with the server, each a round trip
    int readers = 0;    // cursors open in the read transaction

private:
    struct Parse {
        QByteArray name, sql;
        int params = 0;
        bool parsed = false; // the server took it, whatever became of the command after it
    };
    [[noreturn]] void fail(PGresult* result);
    PGconn* connected(); // connected, with answers to commands sent unanswered still coming
    void readUnanswered(); // before a command sent on its own
    PGresult* answersUnread(const QElapsedTimer& since);
    PGresult* check(PGresult* result);
    void connect();
    // A write sent after the command and its read, and how it went: its result when it
    // succeeded, its failure when the server refused it.
    struct WriteAhead {
        std::function<int(PGconn*)> send;
        PGresult* result = nullptr;
        PGresult* refusal = nullptr;
    };
    // `before`: commands sent between what goes ahead and `send`, whose answers are not kept.
    PGresult* exchange(const std::function<int(PGconn*)>& send, Parse* parse, const std::function<int(PGconn*)>& read = {},
                       PGresult** readResult = nullptr, const Sends& before = {}, WriteAhead* write = nullptr);
    PGresult* pipelined(const std::vector<QByteArray>& ahead, const std::function<int(PGconn*)>& send, Parse* parse,
                        const std::function<int(PGconn*)>& read, PGresult** readResult, const Sends& before,
                        WriteAhead* write);
    void endRefusedTransaction(PGresult* refusal, const QByteArray& sql);
    void rollBackRefused();
    PGresult* takeReadAhead(const QByteArray& sql, int params, const char* const* values);
    void dropReadAhead();
    std::vector<QByteArray> takeAhead();
    void keepBeginUnsent(bool begins, const PGresult* result);
    PGresult* lastResult(); // of the command whose answer is coming, after waiting for it
    QByteArray preparedName(const QByteArray& sql, int params, Parse* parse);
    void kept(const QByteArray& sql, const QByteArray& name);
    void forgetPrepared(const QByteArray& sql, bool onServer);
    void forgetStale(const QByteArray& sql, const PGresult* refusal);
    void forgetAllPrepared();

    std::vector<QByteArray> m_keys, m_values;
    int m_busyTimeoutMs;
    QString m_where;
    QString m_rootCert;
    bool m_reads;
    PGconn* m_conn = nullptr;
    int m_session = 0;
    int m_names = 0;
    bool m_beginPending = false;
    int m_unanswered = 0; // commands sent in pipeline mode, each with its sync, not yet read
    Read m_readNext;          // to go after the next command; no sql: none
    Write m_writeNext;        // to go after the next command run by name, if it is `after`
    Read m_readAhead;         // answered, with its answer
    PGresult* m_readAnswer = nullptr;
    quint64 m_readAt = 0;     // the exchange that answered it
    quint64 m_readTurn = 0;   // and the program's turn (Turn.h)
    bool m_dropAll = false;               // every statement of the session is let go of
    std::vector<QByteArray> m_forgotten;  // names let go of, dropped with the next command
    std::list<QByteArray> m_preparedOrder; // statement texts, the least recently run first
    struct Prepared {
        QByteArray name;
        std::list<QByteArray>::iterator order;
    };
    QHash<QByteArray, Prepared> m_prepared;
};

}
