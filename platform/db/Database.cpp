#include "platform/db/Database.h"

#include "platform/db/Alias.h"
#include "platform/db/Errors.h"
#include "platform/db/SqliteDriver.h"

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
        if (d->DatabaseName.compare(databaseName, Qt::CaseInsensitive) == 0)
            return d;
    throw EDatabaseError(QStringLiteral("Unknown database: %1").arg(databaseName));
}

void TDatabase::setConnected(bool connected)
{
    if (connected == Connected())
        return;
    if (!connected) {
        m_conn.reset();
        m_inTransaction = false;
        return;
    }
    AliasSettings alias = resolveAlias(AliasName);
    m_conn = openSqlite({alias.path, alias.busyTimeoutMs, NewDatabaseSchema, SchemaVersion, SchemaUpgrades});
    m_path = alias.path;
    ++m_connectionNumber;
}

Connection& TDatabase::connection()
{
    setConnected(true);
    return *m_conn;
}

void TDatabase::StartTransaction()
{
    if (TransIsolation != TTransIsolation::tiDirtyRead)
        throw EDatabaseError(objectName(), QStringLiteral("The transaction isolation level must be dirty read for local databases"));
    connection().begin();
    m_inTransaction = true;
}

void TDatabase::Commit()
{
    connection().commit();
    m_inTransaction = false;
}

void TDatabase::Rollback()
{
    connection().rollback();
    m_inTransaction = false;
}

}
