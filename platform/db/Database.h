#pragma once
#include "platform/db/Driver.h"
#include "platform/db/SchemaUpgrade.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace db {

enum class TTransIsolation { tiDirtyRead, tiReadCommitted, tiRepeatableRead };

// The connection to an alias, found by the datasets through its database name.
class TDatabase : public QObject {
public:
    TDatabase(QObject* parent, const QString& name);
    ~TDatabase() override;

    QString AliasName;
    QString DatabaseName;
    TTransIsolation TransIsolation = TTransIsolation::tiReadCommitted;
    QStringList NewDatabaseSchema; // builds a database file that does not exist yet
    int SchemaVersion = 1;
    std::vector<SchemaStep> SchemaUpgrades; // the versions after the first

    bool Connected() const { return m_conn != nullptr; }
    void setConnected(bool connected);

    // Transactions touch no dataset: no row is re-read or dropped.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_inTransaction; }

    Connection& connection(); // connects on first use
    QString databasePath() const { return m_path; }
    int connectionNumber() const { return m_connectionNumber; } // changes with every connect

    static TDatabase* find(const QString& databaseName);

private:
    std::unique_ptr<Connection> m_conn;
    bool m_inTransaction = false;
    int m_connectionNumber = 0;
    QString m_path;
};

}
