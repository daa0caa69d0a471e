// Walking a table's rows to the end of its range in one read, with lookups read beside the rows.
#include "platform/db/Table.h"

#include "platform/db/Database.h"
#include "platform/db/SqlNames.h"
#include "platform/db/StatementRun.h"

#include <algorithm>

namespace db {
namespace {

constexpr size_t kept = 128; // the rows before the end the window keeps, as a chunk read there

}

// A lookup into another open table of the same database by a key of the same kind.
bool TTable::readableWithRow(const TField& field) const
{
    auto* into = dynamic_cast<TTable*>(field.LookupDataSet);
    const TField* key = FindField(field.KeyFields);
    const TField* intoKey = into ? into->FindField(field.LookupKeyFields) : nullptr;
    return into && into->Active() && into->database() == database() && key && intoKey && key->isStored()
        && intoKey->DataType() == key->DataType() && (key->DataType() != TFieldType::ftString || key->Size <= intoKey->Size);
}

// A lookup field read beside its row, as the row's own lookup finds it: the first row of the
// lookup table, in that table's order, whose key equals the row's, after that table's pending
// row is settled; nothing while that table is closed.
QString TTable::lookupColumn(const TField& field)
{
    auto* into = dynamic_cast<TTable*>(field.LookupDataSet);
    if (into && into->Active())
        for (const LookupColumn& known : m_lookupColumns)
            if (known.field == &field && known.into == into && known.generation == into->m_orderGeneration
                && known.database == into->database() && known.database == database()) {
                into->settle();
                return known.text;
            }
    const TField* key = FindField(field.KeyFields);
    const TField* intoKey = into ? into->FindField(field.LookupKeyFields) : nullptr;
    // The engine compares the two columns as they are stored: the key must need no conversion.
    const bool sameKind = key && intoKey && key->isStored() && intoKey->DataType() == key->DataType()
        && (key->DataType() != TFieldType::ftString || key->Size <= intoKey->Size);
    if (!into || into->database() != database() || !sameKind)
        error(QStringLiteral("Field '%1' cannot be read with its row").arg(field.FieldName()));
    if (!into->Active())
        return QStringLiteral("NULL");
    into->settle();
    const QString text = QStringLiteral("(SELECT %1 FROM %2 AS found WHERE %3 = %4.%5 ORDER BY %6 LIMIT 1)")
                             .arg(sqlIdentifier(field.LookupResultField), into->m_table, sqlIdentifier(intoKey->FieldName()), m_table,
                                  sqlIdentifier(key->FieldName()), into->orderBy(false));
    std::erase_if(m_lookupColumns, [&](const LookupColumn& known) { return known.field == &field; });
    m_lookupColumns.push_back({&field, into, into->m_orderGeneration, database(), text});
    return text;
}

// The walk's statement: the rows of the range with the lookups `fields` names, every lookup of
// the table beside them, and the master's lookups of its current row.
TTable::WalkPlan TTable::walkPlan(const std::vector<const TField*>& fields)
{
    WalkPlan plan;
    // A stored field is read among the row's own columns, a lookup after them.
    QStringList cols{QStringLiteral("rid")};
    cols += m_storedColumns;
    plan.lookupAt.assign(fields.size(), -1);
    for (size_t c = 0; c < fields.size(); ++c) {
        const TField* f = fields[c];
        if (f->DataSet() == this && f->isStored())
            continue;
        if (f->DataSet() != this || f->FieldKind != TFieldKind::fkLookup)
            error(QStringLiteral("Field '%1' cannot be read with its row").arg(f->FieldName()));
        plan.lookupAt[c] = int(cols.size());
        cols << lookupColumn(*f);
    }
    // Every lookup of the table is read beside the rows as well, where each can be: the row
    // the walk ends on is then current with its lookups as its own would find them, in the
    // same statement that read it, and needs no lookup of its own.
    bool allBeside = true;
    for (const TField* f : Fields()) {
        if (f->FieldKind != TFieldKind::fkLookup)
            continue;
        const auto* into = dynamic_cast<const TTable*>(f->LookupDataSet);
        const TField* result = into && into->Active() ? into->FindField(f->LookupResultField) : nullptr;
        if (!result || !readableWithRow(*f)) {
            allBeside = false;
            break;
        }
        plan.beside.push_back({f, result->columnType(), 0});
    }
    if (!allBeside)
        plan.beside.clear();
    for (WalkPlan::Beside& b : plan.beside) {
        for (size_t c = 0; c < fields.size() && !b.column; ++c)
            if (fields[c] == b.field)
                b.column = plan.lookupAt[c];
        if (!b.column) {
            b.column = int(cols.size());
            cols << lookupColumn(*b.field);
        }
    }
    // The master's lookups of its current row go in the same statement where a statement is a
    // round trip: the master edited next (its total stored after a line) finds them answered.
    // Those of one table by one key read its row once, in a part of the statement of its own
    // (vq_found_N: the statement names only tables the program opens, never one named so).
    struct Found {
        const TTable* into;
        QString keyField;
        QVariant key;
        QStringList results;
    };
    std::vector<Found> found;
    auto* master = dynamic_cast<TTable*>(MasterSource ? MasterSource->DataSet() : nullptr);
    if (master && master->Active() && master->database() == database() && conn().exchanges() != 0) {
        plan.master = master;
        for (const TField* f : master->Fields()) {
            if (f->FieldKind != TFieldKind::fkLookup || !master->readableWithRow(*f))
                continue;
            auto* into = static_cast<TTable*>(f->LookupDataSet);
            const TField* result = into->FindField(f->LookupResultField);
            const QVariant key = master->FieldByName(f->KeyFields)->Value();
            if (!result || !key.isValid())
                continue;
            into->settle();
            auto g = std::find_if(found.begin(), found.end(), [&](const Found& known) {
                return known.into == into && known.keyField.compare(f->LookupKeyFields, Qt::CaseInsensitive) == 0
                    && known.key == key;
            });
            if (g == found.end()) {
                found.push_back({into, f->LookupKeyFields, key, {}});
                g = found.end() - 1;
            }
            const QString column = sqlIdentifier(f->LookupResultField);
            if (!g->results.contains(column, Qt::CaseInsensitive))
                g->results << column;
            plan.ahead.push_back({f, result->columnType(), int(cols.size()), key});
            cols << QStringLiteral("(SELECT %1 FROM %2)").arg(column, QStringLiteral("vq_found_%1").arg(g - found.begin()));
        }
    }
    QStringList parts;
    for (size_t g = 0; g < found.size(); ++g) {
        const Found& f = found[g];
        parts << QStringLiteral("vq_found_%1 AS (SELECT %2 FROM %3 AS found WHERE %4 = ? ORDER BY %5 LIMIT 1)")
                     .arg(g)
                     .arg(f.results.join(QLatin1String(", ")), f.into->m_table, sqlIdentifier(f.keyField), f.into->orderBy(false));
        plan.params << f.into->FieldByName(f.keyField)->convert(f.key);
    }
    const Where r = range();
    plan.params += r.params;
    if (!parts.isEmpty())
        plan.sql = QStringLiteral("WITH ") + parts.join(QLatin1String(", ")) + QLatin1Char(' ');
    plan.sql += QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QLatin1String(", ")), m_table);
    if (!r.sql.isEmpty())
        plan.sql += QStringLiteral(" WHERE ") + r.sql;
    plan.sql += QStringLiteral(" ORDER BY ") + orderBy(false);
    return plan;
}

void TTable::WalkColumns(const std::vector<const TField*>& fields, const std::function<void(const std::vector<QVariant>&)>& each)
{
    checkActive();
    settle();
    const WalkPlan plan = walkPlan(fields);
    m_walked = fields;
    std::vector<QVariant> aheadAnswers(plan.ahead.size());
    StatementRun s(statement(plan.sql));
    for (int i = 0; i < plan.params.size(); ++i)
        s->bind(i, plan.params[i]);
    std::deque<Row> last;
    qint64 rows = 0;
    std::vector<QVariant> values(fields.size());
    while (s->step()) {
        if (rows == 0)
            for (size_t a = 0; a < plan.ahead.size(); ++a)
                aheadAnswers[a] = s->value(plan.ahead[a].column, plan.ahead[a].as);
        ++rows;
        Row row = emptyRow();
        row.rid = s->value(0, ColumnType::Integer).toLongLong();
        for (size_t c = 0; c < m_storedFields.size(); ++c) {
            TField* f = Fields()[size_t(m_storedFields[c])];
            row.values[size_t(f->index())] = f->fromColumn(s->value(int(c) + 1, f->columnType()));
        }
        for (size_t c = 0; c < fields.size(); ++c)
            values[c] = plan.lookupAt[c] < 0 ? row.values[size_t(fields[c]->index())]
                                             : fields[c]->convert(s->value(plan.lookupAt[c], fields[c]->columnType()));
        for (const WalkPlan::Beside& b : plan.beside)
            row.values[size_t(b.field->index())] = b.field->convert(s->value(b.column, b.as));
        if (last.size() == kept)
            last.pop_front();
        last.push_back(std::move(row));
        each(values);
    }
    s.end();
    if (rows > 0 && !plan.ahead.empty()) {
        std::vector<const TField*> offered;
        std::vector<QVariant> keys;
        for (const WalkPlan::Ahead& a : plan.ahead) {
            offered.push_back(a.field);
            keys.push_back(a.key);
        }
        plan.master->offerLookups(offered, keys, aheadAnswers);
    }
    m_win = std::move(last);
    m_cur = int(m_win.size()) - 1;
    m_base = rows - qint64(m_win.size());
    m_atStart = m_base == 0;
    m_atEnd = true;
    m_count = int(rows);
    m_view.clear();
    m_viewBase = -1;
    // First leaves the start marked, and each Next that moves clears it.
    setEofBof(true, rows <= 1);
    if (!m_win.empty() && !plan.beside.empty())
        deriveFromReadLookups(m_win.back());
    resync();
    notify(DataEventKind::RecordChanged);
}

// Every table the walk reads, its own lookups' and its master's, is settled: reading them for
// the walk ahead of it changes nothing.
bool TTable::walkReadsSettled() const
{
    const auto settled = [](const TDataSet* table) { return table && table->State() == TDataSetState::dsBrowse; };
    auto* master = MasterSource ? MasterSource->DataSet() : nullptr;
    for (const TDataSet* owner : {static_cast<const TDataSet*>(this), static_cast<const TDataSet*>(master)})
        if (owner)
            for (const TField* f : owner->Fields())
                if (f->FieldKind == TFieldKind::fkLookup && !settled(f->LookupDataSet))
                    return false;
    return true;
}

// A range walked since its last insert is walked again once a row of it is stored (an
// order's lines summed after each one, and again at its confirmation): an edit in the
// program's transaction sends that walk with the row's lookups, in their exchange, read as it
// would be read next; the walk after the store takes its answer while nothing came between.
// Only a walk already made ready on the connection goes, so that it brings no exchange of its
// own.
void TTable::editLookups(bool begin)
{
    if (!begin) {
        if (const std::shared_ptr<Statement> walk = std::exchange(m_walkWithEdit, nullptr))
            walk->withdrawRead();
        return;
    }
    if (!m_ranged || m_walked.empty() || !database()->InTransaction() || conn().exchanges() == 0
        || database()->connectionNumber() != m_connection || !walkReadsSettled())
        return;
    const WalkPlan plan = walkPlan(m_walked);
    const auto kept = m_statements.constFind(plan.sql);
    if (kept == m_statements.cend())
        return;
    Statement& walk = **kept;
    for (int i = 0; i < plan.params.size(); ++i)
        walk.bind(i, plan.params[i]);
    walk.readWithNext();
    walk.reset();
    m_walkWithEdit = *kept;
}

}
