#pragma once
#include "platform/db/Alias.h"
#include "platform/db/Driver.h"
#include "platform/db/SchemaUpgrade.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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
    // Where set, the database these settings name is opened instead of the one the alias file
    // gives AliasName (a copy written to a file the operator chose).
    std::optional<AliasSettings> Settings;

    bool Connected() const { return m_conn != nullptr; }
    // The alias named no database this program may open; the error was raised at the first try.
    bool Refused() const { return m_refusal != nullptr; }
    void setConnected(bool connected);

    // Transactions touch no dataset: no row is re-read or dropped.
    void StartTransaction();
    // Starts a transaction and takes its first steps (a dataset put into edit or insert state);
    // if they fail (a row another program deleted, a lock), the transaction ends again, so no
    // error box leaves one open that every later command would meet.
    void StartTransaction(const std::function<void()>& firstSteps);
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_inTransaction; }

    // The engine's write lock is taken at the program's first write, not when its transaction
    // starts, so that an open order window keeps other programs waiting no longer than needed.
    // beforeWrite() comes before every write; keepWrite() after each one made inside the
    // program's transaction tells how to make it again should the engine undo the transaction
    // after a failure (a full disk, an I/O error): resume() then does it all again, so the work
    // in the operator's hands is whole again before anything else is read or written.
    // `table`: the SQL table the write is to change, where known. A read that locks rows
    // comes after beforeLock(): it holds rows as a write does, and changes none.
    void beforeWrite(const QString& table = QString());
    void beforeLock();
    void keepWrite(const QString& sql, const QVariantList& params, bool touchesOneRow);

    // Where the engine holds each row a transaction writes until it ends, a row this program
    // wrote and read back from the write is known as stored for as long as this mark of its
    // table stays the same: the same transaction on the same session, no statement failed, and
    // nothing else of this program wrote into that table since. An invalid mark holds nothing.
    struct WriteMark {
        quint64 transaction = 0; // 0: no transaction of the engine holds the program's writes
        quint64 failures = 0;
        int session = 0;
        quint64 unknownWrites = 0;
        quint64 tableWrites = 0;
        bool operator==(const WriteMark&) const = default;
    };
    WriteMark writeMark(const QString& table);
    void resume();
    // A row lock waited for in vain: a transaction that had written nothing yet ends with it.
    void dropIfUntouched();

    Connection& connection(); // connects on first use
    // A statement of the program's own fixed text on `on` (this database's connection or one
    // it made), prepared once for as long as that connection lasts.
    Statement& kept(Connection& on, const QString& sql);
    QString databasePath() const { return m_path; }
    int connectionNumber() const { return m_connectionNumber; } // changes with every connect, unique in the program

    static TDatabase* find(const QString& databaseName);

    // Whether the schema has an index of the column's folded texts (see SqlNames.h).
    bool hasFoldedIndex(const QString& table, const QString& column) const;

private:
    struct Write {
        QString sql;
        QVariantList params;
        bool touchesOneRow;
    };
    void redo();
    void endTransaction();

    std::unique_ptr<Connection> m_conn;
    struct Kept {
        Connection* on;
        QString sql;
        std::unique_ptr<Statement> statement;
    };
    std::vector<Kept> m_kept; // after m_conn: ended before their connection is
    mutable QStringList m_folded;
    mutable bool m_foldedKnown = false;
    std::exception_ptr m_refusal;
    bool m_inTransaction = false;
    bool m_engineBegun = false; // the engine's transaction holds the program's writes
    int m_session = 0;          // the connection's session the engine's transaction began in
    std::vector<Write> m_writes;
    quint64 m_transactions = 0; // engine transactions begun, ended or made again
    quint64 m_unknownWrites = 0; // writes whose table was not told
    QHash<QString, quint64> m_tableWrites;
    int m_connectionNumber = 0;
    QString m_path;
};

}
