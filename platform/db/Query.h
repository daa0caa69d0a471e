#pragma once
#include "platform/db/DataSet.h"
#include "platform/db/RowStore.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

namespace db {

class Statement;

// The text of a query, a list of lines; every change tells its owner.
class TStrings {
public:
    void Clear();
    void Add(const QString& line);
    void setText(const QString& text);
    QString Text() const { return m_lines.join(QLatin1Char('\n')); }
    const QStringList& lines() const { return m_lines; }
    std::function<void()> OnChange;

private:
    void changed();
    QStringList m_lines;
};

class TParam {
public:
    explicit TParam(QString name) : Name(std::move(name)) {}
    QString Name;
    QVariant Value;
    void setAsDate(const QDate& d) { Value = d; }
    void setAsInteger(int i) { Value = i; }
    void setAsString(const QString& s) { Value = s; }
    void setAsFloat(double d) { Value = d; }
    void setAsBoolean(bool b) { Value = b; }
    void Clear() { Value = QVariant(); }
};

// A read-only query. Its rows are read from the engine as they are reached and then kept, so
// opening it over any number of rows costs the first rows only. A half-read statement holds a
// read snapshot, which keeps other programs' commits from being checkpointed: once the
// program is idle again the statement is ended, and reading on starts a new one after the rows
// already kept. The rows of one of the database's tables are read in the order of their
// identity, and reading on starts after the last identity kept, so that another program's
// change of a row already kept neither hides a row nor shows one twice.
class TQuery : public TDataSet {
public:
    TQuery(QObject* parent, const QString& name);
    ~TQuery() override;

    QString DatabaseName;
    TStrings SQL;

    int ParamCount() const { return int(m_params.size()); }
    TParam* ParamByName(const QString& name);
    TParam* Param(int index) { return m_params[size_t(index)].get(); }

    bool CanModify() const override { return false; }
    bool canFetchMore() const override { return Active() && !m_done; }
    void fetchMore() override;

protected:
    void openCursor() override;
    void closeCursor() override;
    bool cursorFirst() override;
    bool cursorLast() override;
    bool cursorNext() override;
    bool cursorPrior() override;
    bool cursorHasRow() const override { return m_cur >= 0; }
    void cursorRead(Row& out) override { m_store.read(m_cur, out); }
    void cursorKeepDerived(const Row& row) override { m_store.writeDerived(m_cur, row, m_derivedFields); }
    int cursorRecNo() const override { return m_cur; }
    int cursorRecordCount() override { return m_store.size(); }
    bool cursorMoveTo(int position) override;
    bool cursorRowAt(int position, Row& out) override;
    void cursorKeepDerivedAt(int position, const Row& row) override
    {
        m_store.writeDerived(position, row, m_derivedFields);
    }
    void cursorValuesAhead(int field, int most, std::vector<QVariant>& values) override;
    // Its rows come from the reader's snapshot, and so do their lookups: the same read serves
    // both, as it would on one connection.
    bool readsSnapshot() const override { return true; }

private:
    // A statement of the query's text kept across openings (preparing it again costs as much as
    // reading a screen of rows), with the columns its rows are read from.
    struct Reader {
        std::unique_ptr<Statement> statement;
        std::vector<RowStore::Column> columns;
        std::vector<TField*> mappedFields; // the fields `columns` was made for
        QStringList columnNames;           // each of `columns`' name in the statement
        int keyColumn = -1;
    };
    // A column of the text as the engine describes it.
    struct Described {
        QString name;
        ColumnType type;
        QString reference; // a whole-number column as the text with lookups names it; empty if none
    };
    void textChanged();
    bool fetchOne();
    // The statement of `sql` on the query's connection, bound anew.
    Reader& reader(const QString& sql);
    Statement& bound(Statement& statement);
    Statement& restStatement(bool withLookups);
    // The row identity the text's rows are read in the order of, as the reading names it; empty
    // when its rows are not one table's of the database.
    QString keyOf(const TDatabase* database) const;
    QString plainRows() const; // the text as a subquery, its own columns only
    // The text the opening runs: the query's own, or with the lookups it can answer itself.
    QString readingText(const TDatabase* database, std::vector<ReadLookup>& lookups);
    const std::vector<Described>& described(const QString& sql);
    void mapColumns(Reader& reader, const Statement& stmt, const std::vector<ReadLookup>& lookups);
    void endStatement();
    void releaseSnapshot();
    void keepLastKey(const Statement& statement);
    void followColumns(const Statement& stmt);
    int m_aheadFrom = 0; // the first stored row whose values cursorValuesAhead has not given

    std::vector<std::unique_ptr<TParam>> m_params;
    QStringList m_paramOrder; // a name for each '?' of the engine's text
    QString m_engineSql;
    bool m_wrappable = false; // whether the text can be read as a subquery
    QString m_readingSql; // the text this opening reads
    QString m_key, m_keyFrom; // keyOf() for this opening, and the text it was found for
    const TDatabase* m_keyDatabase = nullptr;
    QString m_alone; // the text read without lookups, in its key's order
    int m_keyColumn = -1; // its column in the rows read
    qint64 m_lastKey = 0; // of the last row kept, once its statement is given up
    QString m_fused, m_fusedFrom; // the text with lookups last made, and the query's text it was made of
    QString m_fusedKey, m_fusedOrdered; // the key it was made for, and the text in its order
    std::vector<ReadLookup> m_fusedLookups;
    // Kept by text, so that going back to an earlier filter finds its statement prepared.
    QHash<QString, std::shared_ptr<Reader>> m_readers;
    QHash<QString, std::vector<Described>> m_described;
    int m_preparedConnection = -1;
    Statement* m_stmt = nullptr; // the one being read, holding a snapshot; none once reset
    std::vector<RowStore::Column> m_columns;
    std::vector<RowStore::Column> m_storedColumns; // the same without the lookups read
    QStringList m_columnNames; // each of m_columns' name in the statements read
    bool m_columnsChecked = false; // the statement being read gives them where m_columns says
    int m_rowsWithLookups = 0; // the first rows, read by the statement with the lookups
    bool m_stmtWithLookups = false;
    std::vector<int> m_derivedFields; // lookups and calculated fields, computed when a row is first read
    RowStore m_store;
    int m_cur = -1;
    bool m_done = true;
    bool m_releaseQueued = false;
};

}
