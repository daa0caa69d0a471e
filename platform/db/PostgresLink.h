#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <libpq-fe.h>
#include <vector>

namespace db {

// One connection to the server, made again on the next use after it was lost. Every failure
// becomes the layer's exception; a failure inside a transaction ends that transaction at once
// (the server refuses everything else until it is rolled back), so that the layer's redo
// finds it gone.
class PostgresLink {
public:
    // `rootCert`: the certificate the server's is checked against; empty when it is not checked.
    PostgresLink(std::vector<QByteArray> keys, std::vector<QByteArray> values, int busyTimeoutMs, QString where,
                 QString rootCert);
    ~PostgresLink();
    PostgresLink(const PostgresLink&) = delete;
    PostgresLink& operator=(const PostgresLink&) = delete;

    PGconn* handle(); // connected, or throws
    // A lost connection's session is over at once, before the next use connects again.
    int session() const { return m_conn && PQstatus(m_conn) == CONNECTION_OK ? m_session : m_session + 1; }
    const QString& where() const { return m_where; }
    bool inTransaction() const;

    // Runs text of one or more statements with no parameters.
    void exec(const QByteArray& sql);
    // Waits for the result of the command just sent, telling the wait hook while a lock held
    // by another program keeps it; returns the result when it succeeded, else throws.
    PGresult* await(int sent);
    // The same for `commands` sent in pipeline mode and ended by a sync, in one exchange with
    // those sent unanswered before them: the last command's result, or the first failure as
    // await() reports it. Leaves pipeline mode.
    PGresult* awaitPipeline(int commands);
    // Sends a command in pipeline mode that nothing waits for: its answer is read with the next
    // exchange, and a failure of it reported there.
    void sendUnanswered(const char* sql);
    // Connected, in whatever mode: for commands added to the unanswered ones.
    PGconn* pipelineHandle();
    void dropForgotten(); // before a command is sent

    QByteArray newStatementName();
    void forget(const QByteArray& name, int session); // a prepared statement no longer used

    qint64 changes = 0; // rows touched by the last statement
    int readers = 0;    // cursors open in the read transaction

private:
    [[noreturn]] void fail(PGresult* result);
    void waitReady(const QElapsedTimer& since);
    bool readPipelined(int commands, const QElapsedTimer& since, PGresult*& failed, PGresult*& last);
    void readUnanswered(); // before any other command
    PGresult* check(PGresult* result);
    void connect();

    std::vector<QByteArray> m_keys, m_values;
    int m_busyTimeoutMs;
    QString m_where;
    QString m_rootCert;
    PGconn* m_conn = nullptr;
    int m_session = 0;
    int m_names = 0;
    std::vector<QByteArray> m_forgotten;
    int m_unanswered = 0; // commands sent in pipeline mode, each with its sync, not yet read
};

}
