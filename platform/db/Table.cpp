/*
 * Gives a data set the rows of one table, read by keyset: a position is the values of the order's
 * columns followed by the row id, and a window of rows in m_win is read around it. Opening binds
 * the fields and builds the SQL texts, then chooses the order, then takes the range from the
 * master's values, which are matched by position to the order's leading columns. Reads go through
 * fetch(), which joins that range to a condition. Statements and read texts are kept for reuse and
 * must be dropped whenever the order, the fields or the connection they were made for changes.
 */
#include "platform/db/Table.h"

#include "platform/db/Database.h"
#include "platform/db/SqlNames.h"
#include "platform/db/StatementRun.h"

#include <limits>

namespace db {

// Passes the master's events on to the detail table. A change of one field counts only when
// MasterFields names that field, so typing in another field of the master does not disturb the
// detail.
class TTable::MasterLink final : public TDataLink {
public:
    explicit MasterLink(TTable* detail) : m_detail(detail) {}
    TDataSet* detailDataSet() const override { return m_detail; }
    void dataEvent(const DataEvent& e) override
    {
        if (e.kind == DataEventKind::StateChanged || e.kind == DataEventKind::UpdateRecord)
            return;
        if (e.kind == DataEventKind::FieldChanged && e.field) {
            bool ours = false;
            for (const QString& m : m_detail->masterNames())
                ours = ours || e.field->FieldName().compare(m, Qt::CaseInsensitive) == 0;
            if (!ours)
                return;
        }
        // Opening or closing the master forces a new read even when the linking values compare
        // equal; for other events masterChanged() drops those that leave the values as they were.
        m_detail->masterChanged(e.kind == DataEventKind::ActiveChanged);
    }

private:
    TTable* m_detail;
};

TTable::TTable(QObject* parent, const QString& name) : TDataSet(parent, name) {}

// A plan another table keeps for its walks may name this one.
TTable::~TTable() { ++s_layout; }

TDatabase* TTable::database() const
{
    // The database found is kept until DatabaseName no longer matches it, ignoring case.
    if (!m_database || m_database->DatabaseName.compare(DatabaseName, Qt::CaseInsensitive) != 0)
        m_database = TDatabase::find(DatabaseName);
    return m_database;
}

Connection& TTable::conn() const { return database()->connection(); }

// Statements are kept by their exact text, so the reference returned is shared by every use of the
// same SQL and lasts only until m_statements is cleared. A caller has to reset it before that text
// is run again.
Statement& TTable::statement(const QString& sql)
{
    TDatabase* database = this->database();
    database->resume();
    // Statements belong to the connection that prepared them. resume() comes first, so the number
    // compared is that of the connection about to be used.
    if (database->connectionNumber() != m_connection) {
        m_statements.clear();
        m_connection = database->connectionNumber();
    }
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        it = m_statements.insert(sql, std::shared_ptr<Statement>(conn().prepare(sql)));
    return **it;
}

void TTable::bindFields()
{
    m_table = tableNameFromFile(TableName);
    // With no fields defined, they are made from the columns of a select that returns no rows.
    if (Fields().empty())
        createFieldsFor(*conn().prepare(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(m_table)));
    m_storedFields.clear();
    QStringList cols, marks, same;
    for (TField* f : Fields())
        if (f->isStored()) {
            // The n-th entry is the field of the n-th stored column. In a row read with m_select
            // that column is at n + 1, because rid comes first.
            m_storedFields.push_back(f->index());
            const QString col = sqlIdentifier(f->FieldName());
            cols << col;
            marks << QStringLiteral("?");
            // A plain "=" is not true between two nulls, so a row with a null column would never
            // be found as it was read.
            same << col + QStringLiteral(" IS NOT DISTINCT FROM ?");
        }
    m_storedColumns = cols;
    // The texts of the table's own writes are made once: a line of an order posts several.
    m_select = QStringLiteral("SELECT %1 FROM %2").arg((QStringList{QStringLiteral("rid")} + cols).join(QLatin1String(", ")), m_table);
    m_rereadSql = m_select + QStringLiteral(" WHERE rid = ?");
    m_insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_table, cols.join(", "), marks.join(", "));
    m_insertAgainSql = QStringLiteral("INSERT INTO %1 (rid, %2) VALUES (?, %3)").arg(m_table, cols.join(", "), marks.join(", "));
    // For columns a and b this is "WHERE rid = ? AND a IS NOT DISTINCT FROM ? AND b IS NOT
    // DISTINCT FROM ?": it matches only while the row still holds the values bound, which go in
    // after the rid in the order of m_storedFields.
    m_updateWhere = QStringLiteral(" WHERE rid = ? AND ") + same.join(" AND ");
    m_updateSqls.clear();
    m_deleteSql = QStringLiteral("DELETE FROM %1 WHERE rid = ?").arg(m_table);
    // An engine that holds the rows a transaction writes gives each one back as it stored it.
    const QString lock = conn().lockRowClause();
    // An engine without a lock clause gives an empty text here, and the two locked statements
    // below are then plain reads.
    m_returnsStored = !lock.isEmpty();
    m_rereadLockedSql = m_rereadSql + lock;
    m_foundAsReadSql = QStringLiteral("SELECT 1 FROM ") + m_table + m_updateWhere + lock;
    m_returning = QStringLiteral(" RETURNING ") + cols.join(QLatin1String(", "));
    m_insertReturningSql = m_insertSql + QStringLiteral(" RETURNING rid, ") + cols.join(QLatin1String(", "));
    m_held.clear();
    // Preparing the full select checks the table and every column before any row is read.
    statement(m_select + QStringLiteral(" LIMIT 0"));
}

// IndexFieldNames wins over the index name, and the table's primary key index serves when both are
// empty. It needs m_table and the fields, so bindFields() must have run. An unknown named index is
// an error, while a table without a pk_ index is ordered by rid alone.
void TTable::chooseOrder()
{
    QStringList cols;
    if (!IndexFieldNames.isEmpty()) {
        cols = splitFieldNames(IndexFieldNames);
    } else if (!m_indexName.isEmpty()) {
        cols = conn().indexColumns(sqlIdentifier(m_indexName));
        if (cols.isEmpty())
            error(QStringLiteral("Index '%1' not found").arg(m_indexName));
    } else {
        cols = conn().indexColumns(QStringLiteral("pk_") + m_table);
    }
    m_orderFields.clear();
    m_orderColumns.clear();
    for (const QString& c : cols) {
        TField* f = FieldByName(c);
        m_orderFields.push_back(f->index());
        m_orderColumns << sqlIdentifier(f->FieldName());
    }
    for (const bool descending : {false, true}) {
        const QString nulls = conn().nullsFirst(descending);
        QStringList order;
        for (const QString& col : m_orderColumns)
            order << col + (descending ? " DESC" : "") + nulls;
        // The row id makes the order total: rows with equal keys keep a fixed place, so a read can
        // go on after any one of them without skipping or repeating others. It turns round with
        // the columns, which makes the descending order the exact reverse.
        order << (descending ? QStringLiteral("rid DESC") : QStringLiteral("rid"));
        m_orderBy[descending] = order.join(QLatin1String(", "));
    }
}

void TTable::openCursor()
{
    if (TableName.isEmpty())
        error(QStringLiteral("Missing TableName property"));
    m_database = nullptr; // found again: a test may have built a new one
    m_statements.clear();
    m_fetchTexts.clear();
    m_uniqueKeys.clear();
    ++s_layout;
    bindFields();
    chooseOrder();
    if (MasterSource) {
        if (!m_masterLink)
            m_masterLink = std::make_unique<MasterLink>(this);
        m_masterLink->setDataSource(MasterSource);
        m_ranged = true;
        m_range = masterValues();
    } else {
        m_ranged = false;
        m_range.clear();
    }
    m_win.clear();
    m_view.clear();
    m_cur = -1;
    // -1 marks a count that is not known, as it marks no current row in m_cur.
    m_count = -1;
}

void TTable::closeCursor()
{
    ++s_layout;
    m_held.clear();
    m_win.clear();
    m_view.clear();
    m_cur = -1;
    m_statements.clear();
    m_fetchTexts.clear();
}

// Every change of a master's field asks whether it is one of these.
const QStringList& TTable::masterNames() const
{
    // The split list is made again only when the MasterFields text has changed.
    if (m_masterNamesOf != MasterFields) {
        m_masterNames = splitFieldNames(MasterFields);
        m_masterNamesOf = MasterFields;
    }
    return m_masterNames;
}

// One value per linking name, in their order. An invalid value stands for a null one, and also for
// a master that is missing, closed or without that field; range() turns it into IS NULL.
QVariantList TTable::masterValues() const
{
    QVariantList values;
    TDataSet* master = MasterSource ? MasterSource->DataSet() : nullptr;
    for (const QString& m : masterNames()) {
        TField* f = master && master->Active() ? master->FindField(m) : nullptr;
        values << (f ? f->Value() : QVariant());
    }
    return values;
}

// The i-th master value limits the i-th order column, and values beyond the order's columns are
// ignored. With the order (a, b), a range of {7} gives "a = ?" with 7 to bind, and a null value
// gives "a IS NULL" with nothing to bind.
TTable::Where TTable::range() const
{
    Where w;
    if (!m_ranged)
        return w;
    QStringList parts;
    for (int i = 0; i < int(m_range.size()) && i < int(m_orderFields.size()); ++i)
        parts << m_orderColumns[i] + (m_range[i].isValid() ? QStringLiteral(" = ?") : QStringLiteral(" IS NULL"));
    w.sql = parts.join(QLatin1String(" AND "));
    w.params = rangeParams();
    return w;
}

// The range's values that a statement binds: its null ones are written in the text.
QVariantList TTable::rangeParams() const
{
    QVariantList params;
    // The bounds and the null test must stay in step with range(), or values would be bound to the
    // wrong markers.
    for (int i = 0; m_ranged && i < int(m_range.size()) && i < int(m_orderFields.size()); ++i)
        if (m_range[i].isValid())
            params << m_range[i];
    return params;
}

// The order's values and then the rid, the same shape that FindNearest() builds by hand.
QVariantList TTable::keyOf(const Row& row) const
{
    QVariantList key;
    for (int f : m_orderFields)
        key << row.values[size_t(f)];
    key << QVariant(row.rid);
    return key;
}


QString TTable::orderBy(bool descending) const { return m_orderBy[descending]; }

// The text of a read of the table's rows depends on the condition's text, which of the range's
// values are null, the direction and the bounds, never on the values: each is made once.
QString TTable::fetchText(const Where& where, bool descending, int limit, int offset)
{
    // Bit i is set when the i-th range value is null: {7, null} gives 2, and so does {8, null}, so
    // both share one text.
    quint64 nulls = 0;
    for (int i = 0; i < int(m_range.size()) && i < int(m_orderFields.size()) && i < 64; ++i)
        if (!m_range[i].isValid())
            nulls |= quint64(1) << i;
    for (const FetchText& known : m_fetchTexts)
        if (known.nulls == nulls && known.descending == descending && known.limit == limit && known.offset == offset
            && known.where == where.sql)
            return known.sql;
    const Where r = range();
    QStringList conds;
    if (!r.sql.isEmpty())
        conds << r.sql;
    if (!where.sql.isEmpty())
        conds << where.sql;
    QString sql = m_select;
    if (!conds.isEmpty())
        sql += QStringLiteral(" WHERE ") + conds.join(QLatin1String(" AND "));
    sql += QStringLiteral(" ORDER BY ") + orderBy(descending);
    sql += QStringLiteral(" LIMIT %1").arg(limit);
    if (offset > 0)
        sql += QStringLiteral(" OFFSET %1").arg(offset);
    constexpr size_t kept = 16; // the reads a table's moves make, not every search's
    // When 16 texts are kept, the oldest one makes room. The text is returned by value, so a later
    // removal does not touch what a caller holds.
    if (m_fetchTexts.size() == kept)
        m_fetchTexts.erase(m_fetchTexts.begin());
    m_fetchTexts.push_back({where.sql, nulls, limit, offset, descending, std::move(sql)});
    return m_fetchTexts.back().sql;
}

Statement& TTable::fetchStatement(const Where& where, bool descending, int limit, int offset)
{
    // The range's values go before the condition's, as fetchText() writes the range first.
    QVariantList params = rangeParams();
    params += where.params;
    StatementRun s(statement(fetchText(where, descending, limit, offset)));
    for (int i = 0; i < params.size(); ++i)
        s->bind(i, params[i]);
    // The guard resets the statement if a bind throws; after keep() the reset is up to the caller.
    return s.keep();
}

// The rows come back in ascending order whichever way they are read: a descending read that meets
// 9, 8, 7 returns 7, 8, 9. Such a read is how the rows nearest before a position are found within
// a limit.
std::deque<Row> TTable::fetch(const Where& where, bool descending, int limit, int offset)
{
    StatementRun s(fetchStatement(where, descending, limit, offset));
    std::deque<Row> rows;
    while (s->step()) {
        Row row = emptyRow();
        row.rid = s->value(0, ColumnType::Integer).toLongLong();
        for (size_t c = 0; c < m_storedFields.size(); ++c) {
            TField* f = Fields()[size_t(m_storedFields[c])];
            row.values[size_t(f->index())] = f->fromColumn(s->value(int(c) + 1, f->columnType()));
        }
        if (descending)
            rows.push_front(std::move(row));
        else
            rows.push_back(std::move(row));
    }
    s.end();
    // The comparison leaves out rows with a null key, which come before the others. If it found 7
    // of 10, up to 3 of those are read and put in front, from the last to the first so that they
    // stay in order. This second condition has an empty nullsBefore, so the call does not repeat
    // itself.
    if (!where.nullsBefore.isEmpty() && int(rows.size()) < limit) {
        std::deque<Row> nulls = fetch({where.nullsBefore + QStringLiteral(" IS NULL"), {}, {}}, descending, limit - int(rows.size()));
        for (auto it = nulls.rbegin(); it != nulls.rend(); ++it)
            rows.push_front(std::move(*it));
    }
    return rows;
}

// Counts the rows of the range that come before the given one, which is its zero-based place in
// the range.
qint64 TTable::countBefore(const Row& row)
{
    Where r = range(), b = before(keyOf(row));
    auto where = [&](const QString& condition) { return r.sql.isEmpty() ? condition : r.sql + " AND " + condition; };
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(m_table, where(b.sql));
    QVariantList params = r.params + b.params;
    // The rows with a null key precede the window as well, though the comparison leaves them
    // out so that it can walk the index.
    if (!b.nullsBefore.isEmpty()) {
        sql = QStringLiteral("SELECT (%1) + (SELECT COUNT(*) FROM %2 WHERE %3)")
                  .arg(sql, m_table, where(b.nullsBefore + QStringLiteral(" IS NULL")));
        // The range's text appears in both counts, so its values are bound twice: first the range,
        // then the key, then the range again.
        params += r.params;
    }
    Statement& s = statement(sql);
    for (int i = 0; i < params.size(); ++i)
        s.bind(i, params[i]);
    s.step();
    const qint64 n = s.value(0, ColumnType::Integer).toLongLong();
    s.reset();
    return n;
}

qint64 TTable::countInRange()
{
    Where r = range();
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(m_table);
    if (!r.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + r.sql;
    Statement& s = statement(sql);
    for (int i = 0; i < r.params.size(); ++i)
        s.bind(i, r.params[i]);
    s.step();
    const qint64 n = s.value(0, ColumnType::Integer).toLongLong();
    s.reset();
    return n;
}

// A new detail row starts with the master's values in the linking columns, nulls included, so that
// it belongs to the range on show.
void TTable::initNewRow(Row& row)
{
    if (!m_ranged)
        return;
    for (int i = 0; i < int(m_range.size()) && i < int(m_orderFields.size()); ++i)
        row.values[size_t(m_orderFields[size_t(i)])] = m_range[i];
}

void TTable::Refresh()
{
    checkActive();
    settle();
    m_count = -1;
    std::deque<Row> here;
    // Reads one row from the current key onwards. If the current row is gone, the next in order
    // takes its place; if nothing follows, the cursor goes to the first row.
    if (m_cur >= 0)
        here = fetch(after(keyOf(m_win[size_t(m_cur)]), true), false, 1);
    if (!here.empty())
        placeAt(here.front());
    else
        cursorFirst();
    resync();
    notify(DataEventKind::DataSetChanged);
}

// On a closed table the name is only stored, and openCursor() applies it. On an open one the
// current row is kept and the rows are placed around it again in the new order.
void TTable::setIndexName(const QString& name)
{
    if (!Active()) {
        m_indexName = name;
        return;
    }
    // These two run while the old order still holds, as they may work with the rows and the range
    // it gave.
    readPending();
    settle();
    m_indexName = name;
    ++m_orderGeneration;
    ++s_layout;
    m_statements.clear();
    // A kept text is looked up without its order, so one made for the old index would be found
    // again and read the rows in the wrong order.
    m_fetchTexts.clear();
    if (m_ranged)
        m_count = -1; // the range matches the new index's leading columns: other rows, maybe
    chooseOrder();
    if (m_cur >= 0)
        placeAt(m_win[size_t(m_cur)]);
    else
        cursorFirst();
    resync();
    notify(DataEventKind::DataSetChanged);
}

// Finds the first row in order whose leading order columns equal the values given, within the
// master's range. With the order (a, b), {5} asks for a = 5 only, and values beyond the order's
// columns are ignored. When nothing matches, the position and the end flags are left as settle()
// left them.
bool TTable::FindKey(const QVariantList& values)
{
    checkActive();
    settle();
    QStringList conds;
    QVariantList params;
    for (int i = 0; i < values.size() && i < int(m_orderFields.size()); ++i) {
        QString col = sqlIdentifier(Fields()[size_t(m_orderFields[size_t(i)])]->FieldName());
        // The value is converted to the field's type; one that comes out invalid is searched as a
        // null.
        QVariant v = Fields()[size_t(m_orderFields[size_t(i)])]->convert(values[i]);
        if (v.isValid()) {
            conds << col + QStringLiteral(" = ?");
            params << v;
        } else {
            conds << col + QStringLiteral(" IS NULL");
        }
    }
    std::deque<Row> found = fetch({conds.join(" AND "), params, {}}, false, 1);
    if (found.empty())
        return false;
    placeAt(found.front());
    setEofBof(false, false);
    resync();
    notify(DataEventKind::RecordChanged);
    return true;
}

void TTable::FindNearest(const QVariantList& values)
{
    checkActive();
    settle();
    QVariantList key;
    // Columns without a value search as null, which sorts first: with the order (a, b), {5} starts
    // before every row where a is 5.
    for (int i = 0; i < int(m_orderFields.size()); ++i)
        key << (i < values.size() ? Fields()[size_t(m_orderFields[size_t(i)])]->convert(values[i]) : QVariant());
    // The key ends in the row id; the smallest one places the search before every row of
    // an equal key.
    key << QVariant(qint64(std::numeric_limits<qint64>::min()));
    std::deque<Row> found = fetch(after(key, true), false, 1);
    // No row is at or after the key, so the last one is taken. Both flags are set only when there
    // is no row at all.
    if (found.empty()) {
        bool any = cursorLast();
        setEofBof(!any, !any);
    } else {
        placeAt(found.front());
        setEofBof(false, false);
    }
    resync();
    notify(DataEventKind::RecordChanged);
}

// Drops the rows of the old range and marks the table unread instead of fetching here. Without
// `force`, nothing happens when the linking values are unchanged.
void TTable::masterChanged(bool force)
{
    if (!Active() || !m_ranged)
        return;
    QVariantList values = masterValues();
    if (!force && values == m_range)
        return;
    // Comes before m_range is replaced, so that it still works with the old master's range and
    // rows.
    settle();
    m_range = values;
    m_count = -1;
    m_view.clear();
    m_viewBase = -1;
    m_win.clear();
    m_cur = -1;
    markUnread();
    notify(DataEventKind::DataSetChanged);
}

// Stands on the first row, with the beginning flag set and the end flag only when there are no
// rows.
void TTable::readUnread()
{
    bool any = cursorFirst();
    setEofBof(!any, true);
    resync();
}


}
