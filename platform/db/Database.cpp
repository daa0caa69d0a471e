#include "platform/db/Database.h"

#include "platform/db/Alias.h"
#include "platform/db/Errors.h"
#include "platform/db/PostgresDriver.h"
#include "platform/db/SqliteDriver.h"
#include "platform/db/SqlNames.h"

#include <QFileInfo>
#include <algorithm>
#include <ranges>
#include <vector>

namespace db {
namespace {

std::vector<TDatabase*>& registry()
{
    static std::vector<TDatabase*> all;
    return all;
}

}

TDatabase::TDatabase(QObject* parent, const QString& name) : QObject(parent)
{
    setObjectName(name);
    registry().push_back(this);
}

TDatabase::~TDatabase() { std::erase(registry(), this); }

TDatabase* TDatabase::find(const QString& databaseName)
{
    // The newest one wins, so a test may build its database again without ending the run.
    for (TDatabase* d : registry() | std::views::reverse)
        if (d->DatabaseName.size() == databaseName.size() && d->DatabaseName.compare(databaseName, Qt::CaseInsensitive) == 0)
            return d;
    throw EDatabaseError(QStringLiteral("Unknown database: %1").arg(databaseName));
}

void TDatabase::setConnected(bool connected)
{
    if (connected == Connected())
        return;
    if (!connected) {
        m_kept.clear();
        m_conn.reset();
        endTransaction();
        return;
    }
    // An alias that names no database this program may open is reported once; later uses in
    // the same run meet the same error without asking or looking again.
    if (m_refusal)
        std::rethrow_exception(m_refusal);
    try {
        AliasSettings alias = Settings ? *Settings : resolveAlias(AliasName);
        if (alias.askBeforeCreating && !QFileInfo::exists(alias.path) && !mayCreateDatabase(alias.path))
            throw EAliasError(QStringLiteral("O banco de dados %1 não existe e não foi criado").arg(alias.path));
        if (alias.driver == QLatin1String("postgres"))
            m_conn = openPostgres({alias.host, alias.port, alias.database, alias.user, alias.service, alias.sslmode,
                                   alias.busyTimeoutMs, NewDatabaseSchema, SchemaVersion, SchemaUpgrades, alias.sslrootcert});
        else
            m_conn = openSqlite({alias.path, alias.busyTimeoutMs, NewDatabaseSchema, SchemaVersion, SchemaUpgrades});
        m_path = alias.path;
    } catch (const EAliasError&) {
        m_refusal = std::current_exception();
        throw;
    }
    // Numbered across every database of the program, so that a statement kept for one
    // connection is never taken for another's.
    static int connections = 0;
    m_connectionNumber = ++connections;
}

Connection& TDatabase::connection()
{
    setConnected(true);
    return *m_conn;
}

Statement& TDatabase::kept(Connection& on, const QString& sql)
{
    for (Kept& k : m_kept)
        if (k.on == &on && k.sql == sql)
            return *k.statement;
    std::unique_ptr<Statement> s = on.prepare(sql);
    m_kept.push_back({&on, sql, std::move(s)});
    return *m_kept.back().statement;
}

void TDatabase::StartTransaction()
{
    if (TransIsolation != TTransIsolation::tiDirtyRead)
        throw EDatabaseError(objectName(), QStringLiteral("The transaction isolation level must be dirty read for local databases"));
    connection();
    if (m_inTransaction)
        throw EDBEngineError(QStringLiteral("cannot start a transaction within a transaction"));
    endTransaction();
    m_inTransaction = true;
}

void TDatabase::StartTransaction(const std::function<void()>& firstSteps)
{
    StartTransaction();
    try {
        firstSteps();
    } catch (...) {
        if (m_inTransaction) {
            try {
                Rollback();
            } catch (...) { // the first failure is the one the operator is told
            }
        }
        throw;
    }
}

void TDatabase::beforeWrite(const QString& table)
{
    if (table.isEmpty())
        ++m_unknownWrites;
    else
        ++m_tableWrites[table];
    beforeLock();
}

void TDatabase::beforeLock()
{
    Connection& c = connection();
    if (!m_inTransaction)
        return;
    if (m_engineBegun) {
        resume();
        return;
    }
    c.begin();
    ++m_transactions;
    m_engineBegun = true;
    m_session = c.session();
}

TDatabase::WriteMark TDatabase::writeMark(const QString& table)
{
    if (!m_inTransaction || !m_engineBegun || !m_conn || !m_conn->inTransaction() || m_conn->session() != m_session)
        return {};
    return {m_transactions, m_conn->failures(), m_session, m_unknownWrites, m_tableWrites.value(table)};
}

void TDatabase::keepWrite(const QString& sql, const QVariantList& params, bool touchesOneRow)
{
    if (m_inTransaction)
        m_writes.push_back({sql, params, touchesOneRow});
}

// A transaction lost with its connection may have been stored or not, should the loss have
// struck at the commit: nothing is made again, and the operator can only give the work up.
void TDatabase::resume()
{
    if (!m_inTransaction || !m_engineBegun || !m_conn || m_conn->inTransaction())
        return;
    if (m_conn->session() != m_session)
        throw EConnectionLost(QStringLiteral("A conexão com o servidor do banco de dados caiu durante este trabalho, que não pode mais "
                                             "ser confirmado: desista dele e confira na lista o que foi gravado"));
    redo();
}

void TDatabase::dropIfUntouched()
{
    if (m_inTransaction && m_writes.empty()) {
        if (m_conn && m_conn->inTransaction())
            m_conn->rollback();
        endTransaction();
    }
}

// Each write is made again as it was made; one that no longer finds its row (another program
// changed it meanwhile) stops the redo, and the operator can only give the work up.
void TDatabase::redo()
{
    Connection& c = *m_conn;
    ++m_transactions;
    c.begin();
    try {
        for (const Write& w : m_writes) {
            auto s = c.prepare(w.sql);
            for (int i = 0; i < w.params.size(); ++i)
                s->bind(i, w.params[i]);
            s->step();
            s->reset();
            if (w.touchesOneRow && c.changes() != 1)
                throw EDBEngineError(QStringLiteral("Outro terminal alterou os dados deste trabalho depois de uma falha; desista e faça-o de novo"));
        }
    } catch (...) {
        if (c.inTransaction())
            c.rollback();
        throw;
    }
}

// A commit the engine refused leaves the program's transaction open with its work: the
// operator may confirm again once the cause is gone, or give the work up.
void TDatabase::Commit()
{
    Connection& c = connection();
    if (!m_inTransaction)
        throw EDBEngineError(QStringLiteral("cannot commit - no transaction is active"));
    if (m_engineBegun) {
        resume();
        c.commit();
    }
    endTransaction();
}

void TDatabase::Rollback()
{
    Connection& c = connection();
    if (!m_inTransaction)
        throw EDBEngineError(QStringLiteral("cannot rollback - no transaction is active"));
    try {
        if (c.inTransaction())
            c.rollback();
    } catch (...) {
        // Still open in the engine: then the program's transaction is too, and may be given
        // up again.
        if (c.inTransaction())
            throw;
        endTransaction();
        throw;
    }
    endTransaction();
}

void TDatabase::endTransaction()
{
    ++m_transactions;
    m_inTransaction = false;
    m_engineBegun = false;
    m_writes.clear();
}

bool TDatabase::hasFoldedIndex(const QString& table, const QString& column) const
{
    if (!m_foldedKnown) { // the schema is set before the first connection and stays
        QStringList schema = NewDatabaseSchema;
        for (const SchemaStep& step : SchemaUpgrades)
            if (step.version <= SchemaVersion)
                schema += step.statements;
        m_folded = foldedIndexesOf(schema);
        m_foldedKnown = true;
    }
    return m_folded.contains((table + QLatin1Char('.') + column).toLower());
}

}
