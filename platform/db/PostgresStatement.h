#pragma once
#include "platform/db/Driver.h"
#include "platform/db/PostgresLink.h"

#include <memory>

namespace db {

// A statement run by the name its text is kept under on the connection (parsed at its first
// use there, and again after a new connection). Parameters and rows travel as text; the server gives each parameter the type
// its place in the statement calls for, as SQLite takes any value anywhere.
class PostgresStatement : public Statement {
public:
    PostgresStatement(std::shared_ptr<PostgresLink> link, const QString& sql);
    // Prepared at once, so that a missing table or column shows before anything is run.
    static PostgresStatement* prepared(std::shared_ptr<PostgresLink> link, const QString& sql);
    ~PostgresStatement() override;

    void bind(int index, const QVariant& value) override;
    bool step() override;
    int columnCount() const override;
    QString columnName(int column) const override;
    ColumnType declaredType(int column, int* size) const override;
    QVariant value(int column, ColumnType as) const override;
    void read(int column, ColumnType as, ColumnValue& out) const override;
    void reset() override;
    int rowsAtHand() const override;
    void readAfter(const Statement& read) override;
    bool writeAfter(Statement& write) override;
    bool ranAhead() override;
    void readWithNext() override;
    void withdrawRead() override;

    // The INSERT gives back the identity of its new row.
    void returnRowId();

protected:
    virtual void run(); // sends the statement and keeps its rows
    virtual bool more() { return false; } // reads the next rows once the kept ones are used
    void prepare();
    const PGresult* described() const;
    std::vector<const char*> valuePointers() const; // null for a null value

    std::shared_ptr<PostgresLink> m_link;
    QByteArray m_sql; // with $1, $2... for the '?' marks
    int m_params = 0;
    std::vector<QByteArray> m_values;
    std::vector<bool> m_null;
    PGresult* m_result = nullptr;
    int m_row = -1;
    mutable PGresult* m_description = nullptr;
    std::shared_ptr<PostgresLink::Answer> m_ahead; // of this write, sent after another statement
};

}
