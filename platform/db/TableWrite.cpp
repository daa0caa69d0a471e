// A table's own writes: each row is stored only as it was read, and another program holding it
// is told in the table's own words.
#include "platform/db/Table.h"

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/StatementRun.h"

#include <algorithm>
#include <cstring>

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

void TTable::writeInsert(Row& row)
{
    QVariantList params;
    params.reserve(qsizetype(m_storedFields.size()) + 1);
    params << QVariant();
    for (int f : m_storedFields)
        params << row.values[size_t(f)];
    TDatabase::WriteMark expected = m_heldMark;
    ++expected.tableWrites;
    database()->beforeWrite(m_table);
    const bool keepOthers = heldStill(expected);
    TTable* ahead = nullptr;
    if (m_returnsStored) {
        Statement& s = statement(m_insertReturningSql);
        walkAfterInsert(s);
        ahead = sendAheadWith(s);
        try {
            for (int i = 1; i < params.size(); ++i)
                s.bind(i - 1, params[i]);
            s.step();
            row.rid = s.value(0, ColumnType::Integer).toLongLong();
            holdWritten(row.rid, s, 1, keepOthers);
        } catch (...) {
            s.reset();
            if (ahead)
                ahead->aheadAnswered(false);
            throw;
        }
        s.reset();
    } else {
        Statement& s = statement(m_insertSql);
        for (int i = 1; i < params.size(); ++i)
            s.bind(i - 1, params[i]);
        row.rid = conn().insertRow(s);
    }
    // Made again, the row keeps its identity, so the rows the datasets hold stay the stored ones.
    params[0] = QVariant(row.rid);
    database()->keepWrite(m_insertAgainSql, params, true);
    if (ahead)
        ahead->aheadAnswered(true);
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
    TDatabase::WriteMark expected = m_heldMark;
    ++expected.tableWrites;
    database()->beforeWrite(m_table);
    const bool keepOthers = heldStill(expected);
    Statement& s = statement(sql);
    for (int i = 0; i < params.size(); ++i)
        s.bind(i, params[i]);
    const bool returned = lockedStep(s);
    try {
        if (returned && m_returnsStored)
            holdWritten(row.rid, s, 0, keepOthers);
    } catch (...) {
        s.reset();
        throw;
    }
    s.reset();
    if (conn().changes() == 0) {
        m_held.clear();
        throw EDBEngineError(notFoundAsRead(row.rid));
    }
    keepStored(row, sql, params, true);
}

void TTable::writeDelete()
{
    Row gone = m_win[size_t(m_cur)];
    m_held.clear();
    database()->beforeWrite(m_table);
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
    const QString& sql = m_foundAsReadSql;
    database()->beforeLock();
    // A row this transaction wrote and holds is as it was given back: found as read, unasked.
    bool same = false;
    if (const std::vector<QVariant>* held = heldRow(row.rid)) {
        same = true;
        for (size_t c = 0; c < m_storedFields.size(); ++c)
            same = same && identical((*held)[c], m_edited.values[size_t(m_storedFields[c])]);
    }
    if (!same) {
        Statement& s = statement(sql);
        for (int i = 0; i < params.size(); ++i)
            s.bind(i, params[i]);
        same = lockedStep(s);
        s.reset();
    }
    if (!same)
        throw EDBEngineError(notFoundAsRead(row.rid));
    keepStored(row, sql, params, false);
}

// A row stored again as it stands: made again with the transaction should the engine undo it,
// and current in the table's order, which its count keeps.
void TTable::keepStored(const Row& row, const QString& sql, const QVariantList& params, bool touchesOneRow)
{
    database()->keepWrite(sql, params, touchesOneRow);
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
        it = m_updateSqls.insert(changed, QStringLiteral("UPDATE %1 SET %2").arg(m_table, sets.join(", ")) + m_updateWhere
                                              + (m_returnsStored ? m_returning : QString()));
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

// A row not found as it was read: changed by another program, or gone.
QString TTable::notFoundAsRead(qint64 rid)
{
    return rowExists(rid) ? QStringLiteral("Outro terminal alterou este registro depois que ele foi lido; desista e tente de novo")
                          : QStringLiteral("Record/Key deleted.");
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
// the transaction ends, as a record being edited is: another desk editing it waits. A row the
// transaction already wrote is held already, and is as the write gave it back.
bool TTable::rereadCurrent(Row& out)
{
    Row& cur = m_win[size_t(m_cur)];
    const bool lock = database()->InTransaction() && m_returnsStored;
    const QString& sql = lock ? m_rereadLockedSql : m_rereadSql;
    if (lock) {
        database()->beforeLock();
        if (const std::vector<QVariant>* held = heldRow(cur.rid)) {
            for (size_t c = 0; c < m_storedFields.size(); ++c)
                cur.values[size_t(m_storedFields[c])] = (*held)[c];
            cur.derived = false;
            m_edited = cur;
            out = cur;
            return true;
        }
    }
    StatementRun s(statement(sql));
    s->bind(0, QVariant(cur.rid));
    bool found = false;
    const bool read = lockedStep(*s);
    if (lock)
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

// A range walked after the table's last insert (an order's lines summed after each one) is
// walked after this one too: the walk goes in the insert's exchange, read as it would be read
// next, while every table it reads is settled, so that reading it changes nothing.
void TTable::walkAfterInsert(Statement& insert)
{
    const std::vector<const TField*> walked = std::exchange(m_walked, {});
    if (!m_ranged || walked.empty() || !walkReadsSettled())
        return;
    const WalkPlan plan = walkPlan(walked);
    Statement& walk = statement(plan.sql);
    for (int i = 0; i < plan.params.size(); ++i)
        walk.bind(i, plan.params[i]);
    insert.readAfter(walk);
    walk.reset();
}

bool TTable::heldStill(const TDatabase::WriteMark& expected)
{
    if (m_held.empty())
        return false;
    if (expected.transaction != 0 && database()->writeMark(m_table) == expected)
        return true;
    m_held.clear();
    return false;
}

const std::vector<QVariant>* TTable::heldRow(qint64 rid)
{
    if (m_held.empty())
        return nullptr;
    const TDatabase::WriteMark mark = database()->writeMark(m_table);
    if (mark.transaction == 0 || !(mark == m_heldMark)) {
        m_held.clear();
        return nullptr;
    }
    const auto it = m_held.constFind(rid);
    return it == m_held.cend() ? nullptr : &*it;
}

void TTable::holdWritten(qint64 rid, const Statement& written, int firstColumn, bool keepOthers)
{
    if (!keepOthers)
        m_held.clear();
    const TDatabase::WriteMark mark = database()->writeMark(m_table);
    if (mark.transaction == 0) {
        m_held.clear();
        return;
    }
    std::vector<QVariant> values(m_storedFields.size());
    for (size_t c = 0; c < m_storedFields.size(); ++c) {
        TField* f = Fields()[size_t(m_storedFields[c])];
        values[c] = f->fromColumn(written.value(int(c) + firstColumn, f->columnType()));
    }
    m_held.insert(rid, std::move(values));
    m_heldMark = mark;
}

TTable* TTable::sendAheadWith(Statement& insert)
{
    if (!BeforeSendInsert)
        return nullptr;
    m_sendingInsert = &insert;
    m_aheadWith = nullptr;
    try {
        BeforeSendInsert(*this);
    } catch (...) {
        m_sendingInsert = nullptr;
        if (TTable* ahead = std::exchange(m_aheadWith, nullptr))
            ahead->aheadAnswered(false);
        throw;
    }
    m_sendingInsert = nullptr;
    return std::exchange(m_aheadWith, nullptr);
}

// Only a statement this table already made ready on the connection goes, so that nothing
// comes between the insert's own reads sent ahead and the insert.
void TTable::UpdateAhead(TField* field, const QVariant& value, TTable& with)
{
    if (!with.m_sendingInsert || with.m_aheadWith || with.database() != database() || State() != TDataSetState::dsBrowse
        || m_cur < 0 || !field || field->DataSet() != this || !field->isStored()
        || database()->connectionNumber() != m_connection)
        return;
    // A change of the table's order would move the row.
    if (std::find(m_orderFields.begin(), m_orderFields.end(), field->index()) != m_orderFields.end())
        return;
    const qint64 rid = m_win[size_t(m_cur)].rid;
    const std::vector<QVariant>* held = heldRow(rid);
    if (!held)
        return;
    const auto at = size_t(std::find(m_storedFields.begin(), m_storedFields.end(), field->index()) - m_storedFields.begin());
    const QVariant v = field->convert(value);
    if (identical((*held)[at], v))
        return;
    QByteArray changed(qsizetype(m_storedFields.size()), '\0');
    changed[qsizetype(at)] = '\1';
    const QString& sql = updateSql(changed);
    const auto kept = m_statements.constFind(sql);
    if (kept == m_statements.cend())
        return;
    QVariantList params{v, QVariant(rid)};
    for (const QVariant& old : *held)
        params << old;
    const std::shared_ptr<Statement> s = *kept;
    for (int i = 0; i < params.size(); ++i)
        s->bind(i, params[i]);
    TDatabase::WriteMark expected = m_heldMark;
    ++expected.tableWrites;
    if (!with.m_sendingInsert->writeAfter(*s)) {
        s->reset();
        return;
    }
    database()->beforeWrite(m_table);
    m_ahead = {s, rid, sql, params, heldStill(expected)};
    with.m_aheadWith = this;
}

// Stored, the row is held as the engine gave it back, and made again with the transaction
// should the engine undo it; else the write was not made, or ended the transaction with its
// failure, and the row is read again when next edited.
void TTable::aheadAnswered(bool carried)
{
    AheadWrite a = std::exchange(m_ahead, {});
    if (!a.statement)
        return;
    Statement& s = *a.statement;
    const bool stored = carried && s.ranAhead();
    try {
        if (stored)
            holdWritten(a.rid, s, 0, a.keepOthers);
    } catch (...) {
        s.reset();
        throw;
    }
    s.reset();
    if (!stored)
        return;
    database()->keepWrite(a.sql, a.params, true);
    countStoredWrite();
}

}
