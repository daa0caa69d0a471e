#include "platform/db/Table.h"

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/SqlNames.h"
#include "platform/db/StatementRun.h"

#include <cstring>
#include <limits>

namespace db {
namespace {

// The same value as the engine is given it: a zero's sign and a text's nullness count.
bool identical(const QVariant& a, const QVariant& b)
{
    if (a.isValid() != b.isValid() || a.isNull() != b.isNull() || a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

}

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
        m_detail->masterChanged(e.kind == DataEventKind::ActiveChanged);
    }

private:
    TTable* m_detail;
};

TTable::TTable(QObject* parent, const QString& name) : TDataSet(parent, name) {}

TTable::~TTable() = default;

TDatabase* TTable::database() const
{
    if (!m_database || m_database->DatabaseName.compare(DatabaseName, Qt::CaseInsensitive) != 0)
        m_database = TDatabase::find(DatabaseName);
    return m_database;
}

Connection& TTable::conn() const { return database()->connection(); }

Statement& TTable::statement(const QString& sql)
{
    TDatabase* database = this->database();
    database->resume();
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
    if (Fields().empty())
        createFieldsFor(*conn().prepare(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(m_table)));
    m_storedFields.clear();
    QStringList cols, marks, same;
    for (TField* f : Fields())
        if (f->isStored()) {
            m_storedFields.push_back(f->index());
            const QString col = sqlIdentifier(f->FieldName());
            cols << col;
            marks << QStringLiteral("?");
            same << col + QStringLiteral(" IS NOT DISTINCT FROM ?");
        }
    m_storedColumns = cols;
    // The texts of the table's own writes are made once: a line of an order posts several.
    m_select = QStringLiteral("SELECT %1 FROM %2").arg((QStringList{QStringLiteral("rid")} + cols).join(QLatin1String(", ")), m_table);
    m_rereadSql = m_select + QStringLiteral(" WHERE rid = ?");
    m_insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_table, cols.join(", "), marks.join(", "));
    m_insertAgainSql = QStringLiteral("INSERT INTO %1 (rid, %2) VALUES (?, %3)").arg(m_table, cols.join(", "), marks.join(", "));
    m_updateWhere = QStringLiteral(" WHERE rid = ? AND ") + same.join(" AND ");
    m_updateSqls.clear();
    m_deleteSql = QStringLiteral("DELETE FROM %1 WHERE rid = ?").arg(m_table);
    // Preparing the full select checks the table and every column before any row is read.
    statement(m_select + QStringLiteral(" LIMIT 0"));
}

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
    }
    m_win.clear();
    m_view.clear();
    m_cur = -1;
    m_count = -1;
}

void TTable::closeCursor()
{
    m_win.clear();
    m_view.clear();
    m_cur = -1;
    m_statements.clear();
}

// Every change of a master's field asks whether it is one of these.
const QStringList& TTable::masterNames() const
{
    if (m_masterNamesOf != MasterFields) {
        m_masterNames = splitFieldNames(MasterFields);
        m_masterNamesOf = MasterFields;
    }
    return m_masterNames;
}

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

TTable::Where TTable::range() const
{
    Where w;
    if (!m_ranged)
        return w;
    QStringList parts;
    for (int i = 0; i < int(m_range.size()) && i < int(m_orderFields.size()); ++i) {
        const QString& col = m_orderColumns[i];
        if (m_range[i].isValid()) {
            parts << col + QStringLiteral(" = ?");
            w.params << m_range[i];
        } else {
            parts << col + QStringLiteral(" IS NULL");
        }
    }
    w.sql = parts.join(QLatin1String(" AND "));
    return w;
}

QVariantList TTable::keyOf(const Row& row) const
{
    QVariantList key;
    for (int f : m_orderFields)
        key << row.values[size_t(f)];
    key << QVariant(row.rid);
    return key;
}


QString TTable::orderBy(bool descending) const { return m_orderBy[descending]; }

std::deque<Row> TTable::fetch(const Where& where, bool descending, int limit, int offset)
{
    Where r = range();
    QStringList conds;
    QVariantList params = r.params;
    if (!r.sql.isEmpty())
        conds << r.sql;
    if (!where.sql.isEmpty()) {
        conds << where.sql;
        params += where.params;
    }
    QString sql = m_select;
    if (!conds.isEmpty())
        sql += QStringLiteral(" WHERE ") + conds.join(QLatin1String(" AND "));
    sql += QStringLiteral(" ORDER BY ") + orderBy(descending);
    sql += QStringLiteral(" LIMIT %1").arg(limit);
    if (offset > 0)
        sql += QStringLiteral(" OFFSET %1").arg(offset);
    StatementRun s(statement(sql));
    for (int i = 0; i < params.size(); ++i)
        s->bind(i, params[i]);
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
    if (!where.nullsBefore.isEmpty() && int(rows.size()) < limit) {
        std::deque<Row> nulls = fetch({where.nullsBefore + QStringLiteral(" IS NULL"), {}, {}}, descending, limit - int(rows.size()));
        for (auto it = nulls.rbegin(); it != nulls.rend(); ++it)
            rows.push_front(std::move(*it));
    }
    return rows;
}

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

void TTable::initNewRow(Row& row)
{
    if (!m_ranged)
        return;
    for (int i = 0; i < int(m_range.size()) && i < int(m_orderFields.size()); ++i)
        row.values[size_t(m_orderFields[size_t(i)])] = m_range[i];
}

void TTable::writeInsert(Row& row)
{
    QVariantList params;
    params.reserve(qsizetype(m_storedFields.size()) + 1);
    params << QVariant();
    for (int f : m_storedFields)
        params << row.values[size_t(f)];
    database()->beforeWrite();
    Statement& s = statement(m_insertSql);
    for (int i = 1; i < params.size(); ++i)
        s.bind(i - 1, params[i]);
    row.rid = conn().insertRow(s);
    // Made again, the row keeps its identity, so the rows the datasets hold stay the stored ones.
    params[0] = QVariant(row.rid);
    database()->keepWrite(m_insertAgainSql, params, true);
    const int count = m_count;
    placeAt(row);
    m_count = countAfterWrite(count, row, +1);
}

// The row is stored only as it was read when its editing began: another program may have
// changed or removed it since, and its work is not to be overwritten in silence.
// Only the columns that changed are set: the others already hold what the condition finds, and
// their indexes are left alone. A row stored again unchanged is only found as it was read, and
// held as a write holds it: writing its own values again would change nothing.
void TTable::writeUpdate(Row& row)
{
    const size_t stored = m_storedFields.size();
    QByteArray changed(qsizetype(stored), '\0');
    for (size_t c = 0; c < stored; ++c) {
        const size_t f = size_t(m_storedFields[c]);
        changed[qsizetype(c)] = !identical(row.values[f], m_edited.values[f]);
    }
    if (!changed.contains('\1')) {
        storeUnchanged(row);
        return;
    }
    QVariantList params;
    params.reserve(2 * qsizetype(stored) + 1);
    for (size_t c = 0; c < stored; ++c)
        if (changed[qsizetype(c)])
            params << row.values[size_t(m_storedFields[c])];
    params << QVariant(row.rid);
    for (int f : m_storedFields)
        params << m_edited.values[size_t(f)];
    const QString& sql = updateSql(changed);
    database()->beforeWrite();
    Statement& s = statement(sql);
    for (int i = 0; i < params.size(); ++i)
        s.bind(i, params[i]);
    lockedStep(s);
    s.reset();
    if (conn().changes() == 0)
        throw EDBEngineError(rowExists(row.rid) ? changedElsewhere() : QStringLiteral("Record/Key deleted."));
    database()->keepWrite(sql, params, true);
    m_edited = row;
    const int count = m_count;
    placeAt(row);
    m_count = countAfterWrite(count, row, 0);
}

void TTable::writeDelete()
{
    Row gone = m_win[size_t(m_cur)];
    database()->beforeWrite();
    Statement& s = statement(m_deleteSql);
    s.bind(0, QVariant(gone.rid));
    lockedStep(s);
    s.reset();
    // Removed by another program already: nothing was deleted here, and no other row is.
    if (conn().changes() == 0)
        throw EDBEngineError(QStringLiteral("Record/Key deleted."));
    database()->keepWrite(m_deleteSql, {QVariant(gone.rid)}, true);
    // The next row becomes current, else the previous, else none.
    QVariantList key = keyOf(gone);
    const int count = m_count > 0 ? m_count - 1 : -1;
    std::deque<Row> next = fetch(after(key, false), false, 1);
    if (!next.empty()) {
        placeAt(next.front());
        m_count = count;
        return;
    }
    std::deque<Row> prev = fetch(before(key), true, 1);
    if (!prev.empty()) {
        placeAt(prev.front());
        m_count = count;
        return;
    }
    m_win.clear();
    m_cur = -1;
    m_base = 0;
    m_count = 0;
    m_atStart = m_atEnd = true;
}

void TTable::storeUnchanged(Row& row)
{
    QVariantList params{QVariant(row.rid)};
    for (int f : m_storedFields)
        params << m_edited.values[size_t(f)];
    const QString sql = QStringLiteral("SELECT 1 FROM ") + m_table + m_updateWhere + conn().lockRowClause();
    database()->beforeWrite();
    Statement& s = statement(sql);
    for (int i = 0; i < params.size(); ++i)
        s.bind(i, params[i]);
    const bool same = lockedStep(s);
    s.reset();
    if (!same)
        throw EDBEngineError(rowExists(row.rid) ? changedElsewhere() : QStringLiteral("Record/Key deleted."));
    database()->keepWrite(sql, params, false);
    m_edited = row;
    const int count = m_count;
    placeAt(row);
    m_count = countAfterWrite(count, row, 0);
}

const QString& TTable::updateSql(const QByteArray& changed)
{
    auto it = m_updateSqls.find(changed);
    if (it == m_updateSqls.end()) {
        QStringList sets;
        for (qsizetype c = 0; c < changed.size(); ++c)
            if (changed[c])
                sets << m_storedColumns[c] + QStringLiteral(" = ?");
        it = m_updateSqls.insert(changed, QStringLiteral("UPDATE %1 SET %2").arg(m_table, sets.join(", ")) + m_updateWhere);
    }
    return *it;
}

bool TTable::rowExists(qint64 rid)
{
    Statement& s = statement(QStringLiteral("SELECT 1 FROM %1 WHERE rid = ?").arg(m_table));
    s.bind(0, QVariant(rid));
    bool found = s.step();
    s.reset();
    return found;
}

QString TTable::changedElsewhere()
{
    return QStringLiteral("Outro terminal alterou este registro depois que ele foi lido; desista e tente de novo");
}

// Another program holding the row is told in the words the table was given for its rows. A
// transaction that had done nothing yet is given up with the wait, so the command that began
// it can simply be tried again.
bool TTable::lockedStep(Statement& s)
{
    try {
        return s.step();
    } catch (const ERowLocked& e) {
        s.reset();
        database()->dropIfUntouched();
        if (RowLockedMessage.isEmpty())
            throw;
        throw ERowLocked(RowLockedMessage);
    }
}

bool TTable::keepsFailedRow() const { return database()->InTransaction(); }

// Inside the program's transaction, on an engine of row locks, the row is held from here until
// the transaction ends, as a record being edited is: another desk editing it waits.
bool TTable::rereadCurrent(Row& out)
{
    Row& cur = m_win[size_t(m_cur)];
    const QString lock = database()->InTransaction() ? conn().lockRowClause() : QString();
    const QString sql = lock.isEmpty() ? m_rereadSql : m_rereadSql + lock;
    if (!lock.isEmpty())
        database()->beforeWrite();
    StatementRun s(statement(sql));
    s->bind(0, QVariant(cur.rid));
    bool found = false;
    const bool read = lockedStep(*s);
    if (!lock.isEmpty())
        database()->keepWrite(sql, {QVariant(cur.rid)}, false);
    if (read) {
        found = true;
        for (size_t c = 0; c < m_storedFields.size(); ++c) {
            TField* f = Fields()[size_t(m_storedFields[c])];
            cur.values[size_t(f->index())] = f->fromColumn(s->value(int(c) + 1, f->columnType()));
        }
        cur.derived = false;
        m_edited = cur;
    }
    s.end();
    out = cur;
    return found;
}

void TTable::Refresh()
{
    checkActive();
    settle();
    m_count = -1;
    std::deque<Row> here;
    if (m_cur >= 0)
        here = fetch(after(keyOf(m_win[size_t(m_cur)]), true), false, 1);
    if (!here.empty())
        placeAt(here.front());
    else
        cursorFirst();
    resync();
    notify(DataEventKind::DataSetChanged);
}

void TTable::setIndexName(const QString& name)
{
    if (!Active()) {
        m_indexName = name;
        return;
    }
    settle();
    m_indexName = name;
    ++m_orderGeneration;
    m_statements.clear();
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

bool TTable::FindKey(const QVariantList& values)
{
    checkActive();
    settle();
    QStringList conds;
    QVariantList params;
    for (int i = 0; i < values.size() && i < int(m_orderFields.size()); ++i) {
        QString col = sqlIdentifier(Fields()[size_t(m_orderFields[size_t(i)])]->FieldName());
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
    for (int i = 0; i < int(m_orderFields.size()); ++i)
        key << (i < values.size() ? Fields()[size_t(m_orderFields[size_t(i)])]->convert(values[i]) : QVariant());
    // The key ends in the row id; the smallest one places the search before every row of
    // an equal key.
    key << QVariant(qint64(std::numeric_limits<qint64>::min()));
    std::deque<Row> found = fetch(after(key, true), false, 1);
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

void TTable::masterChanged(bool force)
{
    if (!Active() || !m_ranged)
        return;
    QVariantList values = masterValues();
    if (!force && values == m_range)
        return;
    settle();
    m_range = values;
    m_count = -1;
    m_view.clear();
    m_viewBase = -1;
    bool any = cursorFirst();
    setEofBof(!any, true);
    resync();
    notify(DataEventKind::DataSetChanged);
}


}
