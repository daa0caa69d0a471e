#pragma once
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Driver.h"

#include <QHash>
#include <deque>
#include <functional>
#include <memory>

namespace db {

class Connection;
class Statement;

// A table of the database read through one of its indexes. Rows are fetched a chunk at a time
// by their key, so a table of any size opens at once and no statement stays half-read.
class TTable : public TDataSet {
public:
    TTable(QObject* parent, const QString& name);
    ~TTable() override;

    QString DatabaseName;
    QString TableName; // "pedidos.db"

    QString IndexName() const { return m_indexName; }
    void setIndexName(const QString& name); // "" is the primary index; the row stays current
    // Reads anew what other programs may have changed since: the row count and the rows around
    // the current one, which stays current while it is there (else the next one is).
    void Refresh();
    QString IndexFieldNames;
    QString RowLockedMessage; // what the operator is told when another program holds a row

    TDataSource* MasterSource = nullptr; // set before opening
    QString MasterFields;

    bool FindKey(const QVariantList& values);     // exact, on the current index
    void FindNearest(const QVariantList& values); // first row at or after, else the last

    // Without moving the table, in its current order and range: the first row whose `field`
    // begins with `prefix` ignoring case, accented letters included; a row's position; every
    // row's values of `fields`, handed to `each` in turn. Those may be lookups into another table
    // of the database by a key of the same type, found as the row's own lookup finds them.
    bool FindPrefix(const TField& field, const QString& prefix, Row& found);
    int PositionOf(const Row& row);
    void ReadColumns(const std::vector<const TField*>& fields,
                     const std::function<void(const std::vector<QVariant>&)>& each);
    // As First and then Next until the end: every row of the range in order hands `each` its
    // values of `fields`, and the table is left on the last row, past the end. One read does
    // it; `fields` may be lookups into another table of the database by a key of the same type,
    // found as the row's own lookup finds them.
    void WalkColumns(const std::vector<const TField*>& fields,
                     const std::function<void(const std::vector<QVariant>&)>& each);
    // The read of First goes right after `write`'s next run, after the end of its transaction
    // where that goes with it, in the same exchange with the engine where it has exchanges:
    // First then takes that answer when nothing came between.
    void readFirstAfter(Statement& write);

    // Run as the table's insert is about to go to the engine: another table's update may go
    // with it (UpdateAhead).
    std::function<void(TTable&)> BeforeSendInsert;
    // The update that an Edit, `field` set to `value` and a Post of the current row would make,
    // sent with the insert of `with`, whose BeforeSendInsert runs now, in its exchange, where
    // the engine has exchanges and the row is one this table wrote in the transaction and
    // holds. Once the insert is stored the row is stored so too, and the next Edit finds it so.
    // Nothing goes where the row holds that value already, or where the update would need an
    // exchange of its own to be made ready.
    void UpdateAhead(TField* field, const QVariant& value, TTable& with);

    std::unique_ptr<LookupPlan> prepareLookup(const QString& keyField, const QStringList& resultFields,
                                              bool forSnapshot) override;
    QString lookupExpression(const QString& keyField, const QString& resultField, const QString& outerKey,
                             const TDatabase* database) const override;
    quint64 lookupStamp() const override;

protected:
    void openCursor() override;
    void closeCursor() override;
    bool cursorFirst() override;
    bool cursorLast() override;
    bool cursorNext() override;
    bool cursorPrior() override;
    bool cursorHasRow() const override { return m_cur >= 0; }
    void cursorRead(Row& out) override { out = m_win[size_t(m_cur)]; }
    void cursorKeepDerived(const Row& row) override;
    int cursorRecNo() const override;
    int cursorRecordCount() override;
    bool cursorMoveTo(int position) override;
    bool cursorRowAt(int position, Row& out) override;
    void cursorKeepDerivedAt(int position, const Row& row) override;
    void writeInsert(Row& row) override;
    void writeUpdate(Row& row) override;
    void writeDelete() override;
    bool rereadCurrent(Row& out) override;
    void editLookups(bool begin) override;
    void initNewRow(Row& row) override;
    bool keepsFailedRow() const override;
    void readUnread() override;

private:
    class MasterLink;
    friend class MasterLink;
    class Lookup;
    friend class Lookup;
    struct Where {
        QString sql;
        QVariantList params;
        QString nullsBefore; // a column whose null rows precede every row the condition keeps
    };

    TDatabase* database() const;
    Connection& conn() const;
    Statement& statement(const QString& sql);
    void bindFields();
    void chooseOrder();
    Where range() const;
    QVariantList rangeParams() const;
    QVariantList keyOf(const Row& row) const;
    Where after(const QVariantList& key, bool inclusive) const;
    Where before(const QVariantList& key) const;
    Where beside(const QVariantList& key, bool afterKey, bool inclusive) const;
    qint64 countBefore(const Row& row); // the rows before `row` in the table's order and range
    qint64 countInRange();              // the rows of the table's range
    std::deque<Row> fetch(const Where& where, bool descending, int limit, int offset = 0);
    QString fetchText(const Where& where, bool descending, int limit, int offset);
    Statement& fetchStatement(const Where& where, bool descending, int limit, int offset); // bound
    void placeAt(const Row& row); // the row becomes current; its neighbours are read when reached
    // The next chunk of rows by key onto the window's end or its start; false when none is left.
    bool growAfter();
    bool growBefore();
    // The table's own writes keep its known row count, so that no Append counts the table again.
    int countAfterWrite(int before, const Row& written, int change) const;
    QString orderBy(bool descending) const;
    // The statement of a lookup: `results` of the first row, in the table's order, whose `key`
    // equals `value`.
    QString lookupSelect(const QString& results, const TField& key, const QString& value) const;
    QString lookupOrder(const TField& key) const;
    void masterChanged(bool force);
    const QString& updateSql(const QByteArray& changed);
    void storeUnchanged(Row& row);
    // The rows this table wrote in the program's transaction, as the engine gave them back
    // from the write (defaults and triggers included), on an engine that holds each of them
    // until the transaction ends: while the table's write mark stays, no one else can have
    // changed them, so an Edit of one needs no re-read and an unchanged store no check.
    const std::vector<QVariant>* heldRow(qint64 rid);
    void holdWritten(qint64 rid, const Statement& written, int firstColumn, bool keepOthers);
    bool heldStill(const TDatabase::WriteMark& expected);
    void walkAfterInsert(Statement& insert);
    bool walkReadsSettled() const;
    std::shared_ptr<Statement> m_walkWithEdit; // the walk sent with an edited row's lookups
    // The table whose update goes with `insert`, after BeforeSendInsert; told once the
    // insert is stored (`carried`) or failed.
    TTable* sendAheadWith(Statement& insert);
    void aheadAnswered(bool carried);
    struct AheadWrite {
        std::shared_ptr<Statement> statement; // sent, with its values bound
        qint64 rid = 0;
        QString sql;
        QVariantList params;
        bool keepOthers = false; // the other rows held stay held
    };
    AheadWrite m_ahead;
    Statement* m_sendingInsert = nullptr; // while BeforeSendInsert runs
    TTable* m_aheadWith = nullptr;        // the table whose update goes with it
    struct WalkPlan {
        QString sql;
        QVariantList params;
        std::vector<int> lookupAt; // the column of each walked lookup field, -1 for a stored one
        struct Beside {
            const TField* field;
            ColumnType as; // of the result field, as the row's own lookup reads it
            int column;
        };
        std::vector<Beside> beside;
        struct Ahead {
            const TField* field;
            ColumnType as;
            int column;
            QVariant key;
        };
        std::vector<Ahead> ahead;
        TTable* master = nullptr;
    };
    // A lookup of the master's current row read beside a walk's rows.
    struct MasterLookup {
        const TField* field; // the master's lookup field
        TTable* into;
        const TField* key;    // the master's field its key comes from
        const TField* intoKey;
        ColumnType as;        // of the result field
        QString column;       // the result's name in SQL
    };
    // A walk's plan is made again only when what it is made from changes: the tables' layout
    // (a table opened, closed, ordered anew or ended), the fields walked and where each lookup
    // looks, whether a statement is an exchange, the master, and the walk's shape (walkShape).
    struct KeptWalk {
        quint64 layout = 0;
        std::vector<const TField*> fields;
        std::vector<std::pair<const TField*, const TDataSet*>> lookups; // every lookup the plan reads
        bool exchanges = false;
        const TTable* master = nullptr;
        std::vector<MasterLookup> masterLookups;
        QByteArray shape;
        std::vector<TTable*> settled;    // the lookup tables settled before the walk reads them
        std::vector<size_t> aheadLookup; // the master lookup of each of the plan's ahead answers
        std::vector<size_t> partLookup;  // the first master lookup of each part of the statement
        WalkPlan plan;                   // its values aside
    };
    static quint64 s_layout; // counts the opens, closes, new orders and ends of every table
    WalkPlan walkPlan(const std::vector<const TField*>& fields);
    WalkPlan buildWalkPlan(const std::vector<const TField*>& fields, TTable* master, bool exchanges);
    std::vector<MasterLookup> masterLookups(TTable* master);
    QByteArray walkShape(const std::vector<MasterLookup>& lookups, std::vector<QVariant>& keys, std::vector<int>& parts) const;
    QString lookupColumn(const TField& field);
    bool readableWithRow(const TField& field) const;
    bool rowExists(qint64 rid);
    bool lockedStep(Statement& s);
    QString notFoundAsRead(qint64 rid);
    void keepStored(const Row& row, const QString& sql, const QVariantList& params, bool touchesOneRow);
    QVariantList masterValues() const;
    const QStringList& masterNames() const;

    QString m_table;
    QString m_select; // "SELECT rid, col, ... FROM table"
    std::vector<int> m_storedFields;
    std::vector<int> m_orderFields; // field indexes of the ordering columns (rid follows)
    QStringList m_orderColumns;     // their names in SQL
    QString m_orderBy[2];           // ascending, descending
    QStringList m_storedColumns;    // the stored fields' names in SQL
    QString m_rereadSql, m_insertSql, m_insertAgainSql, m_updateWhere, m_deleteSql;
    QString m_insertReturningSql; // the insert giving back the row as stored
    QString m_rereadLockedSql; // the reread inside the program's transaction, holding the row
    QString m_foundAsReadSql;  // a row stored again unchanged is found as read, and held
    QHash<QByteArray, QString> m_updateSqls; // by the stored columns an update sets
    struct LookupColumn {
        const TField* field;
        const TTable* into;
        int generation; // of the lookup table's order
        const TDatabase* database;
        QString text;
    };
    // Whether a whole-number field is the key of a unique index, found once per opening.
    mutable QHash<int, bool> m_uniqueKeys;
    std::vector<LookupColumn> m_lookupColumns; // the lookups WalkColumns has read beside rows
    std::vector<const TField*> m_walked; // the fields of the range's walk since the last insert
    KeptWalk m_keptWalk;
    QString m_indexName;
    int m_orderGeneration = 0;
    QVariantList m_range;
    bool m_ranged = false;
    std::unique_ptr<MasterLink> m_masterLink;
    mutable QStringList m_masterNames;
    mutable QString m_masterNamesOf; // the MasterFields they were read from
    QHash<QString, std::shared_ptr<Statement>> m_statements;
    struct FetchText {
        QString where;
        quint64 nulls; // a bit for each of the range's values that is null
        int limit, offset;
        bool descending;
        QString sql;
    };
    std::vector<FetchText> m_fetchTexts; // see fetchText
    int m_connection = -1;
    mutable TDatabase* m_database = nullptr;

    std::deque<Row> m_win;
    int m_cur = -1;
    mutable qint64 m_base = -1; // position of the window's first row, -1 until counted
    bool m_atStart = false;
    bool m_atEnd = false;
    int m_count = -1;
    Row m_edited; // the row as read when its editing began, or as last stored
    bool m_returnsStored = false; // the engine's writes give back the stored row and hold it
    QString m_returning;          // " RETURNING col, ..." of the stored columns
    QHash<qint64, std::vector<QVariant>> m_held; // by rid, the stored fields' values in their order
    TDatabase::WriteMark m_heldMark;
    std::deque<Row> m_view; // rows a grid shows far from the current one
    int m_viewBase = -1;
};

}
