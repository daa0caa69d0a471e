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
    const QString text = QStringLiteral("(SELECT %1 FROM %2 AS found WHERE %3 = %4.%5%6 LIMIT 1)")
                             .arg(sqlIdentifier(field.LookupResultField), into->m_table, sqlIdentifier(intoKey->FieldName()), m_table,
                                  sqlIdentifier(key->FieldName()), into->lookupOrder(*intoKey));
    std::erase_if(m_lookupColumns, [&](const LookupColumn& known) { return known.field == &field; });
    m_lookupColumns.push_back({&field, into, into->m_orderGeneration, database(), text});
    return text;
}

quint64 TTable::s_layout = 1;

// The master's lookups that go in a walk's statement where a statement is a round trip: the
// master edited next (its total stored after a line) finds them answered.
std::vector<TTable::MasterLookup> TTable::masterLookups(TTable* master)
{
    std::vector<MasterLookup> lookups;
    if (!master || !master->Active() || master->database() != database())
        return lookups;
    for (const TField* f : master->Fields()) {
        if (f->FieldKind != TFieldKind::fkLookup || !master->readableWithRow(*f))
            continue;
        auto* into = static_cast<TTable*>(f->LookupDataSet);
        const TField* result = into->FindField(f->LookupResultField);
        if (!result)
            continue;
        lookups.push_back({f, into, master->FieldByName(f->KeyFields), into->FieldByName(f->LookupKeyFields), result->columnType(),
                           sqlIdentifier(f->LookupResultField)});
    }
    return lookups;
}

// What a walk's text depends on beside its layout: which of the range's values are null, and
// the part of the statement each master lookup's row is read in (none while its key is null).
// Those of one table by one key read its row once, in a part of its own. `keys` and `parts`:
// each master lookup's key and part (-1: none).
QByteArray TTable::walkShape(const std::vector<MasterLookup>& lookups, std::vector<QVariant>& keys, std::vector<int>& parts) const
{
    QByteArray shape;
    for (int i = 0; i < int(m_range.size()) && i < int(m_orderFields.size()); ++i)
        shape += m_range[i].isValid() ? 'v' : 'n';
    keys.clear();
    parts.clear();
    int count = 0;
    for (size_t i = 0; i < lookups.size(); ++i) {
        keys.push_back(lookups[i].key->Value());
        int part = -1;
        if (keys[i].isValid()) {
            for (size_t j = 0; j < i && part < 0; ++j)
                if (parts[j] >= 0 && lookups[j].into == lookups[i].into && keys[j] == keys[i]
                    && lookups[j].field->LookupKeyFields.compare(lookups[i].field->LookupKeyFields, Qt::CaseInsensitive) == 0)
                    part = parts[j];
            if (part < 0)
                part = count++;
        }
        parts.push_back(part);
        shape += char(part + 2);
    }
    return shape;
}

// The walk's statement: the rows of the range with the lookups `fields` names, every lookup of
// the table beside them, and the master's lookups of its current row. Made once for as long as
// what it is made from stays (KeptWalk), the tables it reads settled as at its making.
TTable::WalkPlan TTable::walkPlan(const std::vector<const TField*>& fields)
{
    auto* master = dynamic_cast<TTable*>(MasterSource ? MasterSource->DataSet() : nullptr);
    const bool exchanges = conn().exchanges() != 0;
    KeptWalk& kept = m_keptWalk;
    const auto same = [&] {
        return kept.layout == s_layout && kept.fields == fields && kept.exchanges == exchanges && kept.master == master
            && std::all_of(kept.lookups.begin(), kept.lookups.end(), [](const auto& l) { return l.first->LookupDataSet == l.second; });
    };
    if (same()) {
        for (TTable* t : kept.settled)
            t->settle();
        std::vector<QVariant> keys;
        std::vector<int> parts;
        // A table settled may have changed what the plan is made from.
        if (same() && walkShape(kept.masterLookups, keys, parts) == kept.shape) {
            WalkPlan plan = kept.plan;
            for (size_t p : kept.partLookup) {
                kept.masterLookups[p].into->settle();
                plan.params << kept.masterLookups[p].intoKey->convert(keys[p]);
            }
            plan.params += rangeParams();
            for (size_t a = 0; a < plan.ahead.size(); ++a)
                plan.ahead[a].key = keys[kept.aheadLookup[a]];
            return plan;
        }
    }
    return buildWalkPlan(fields, master, exchanges);
}

TTable::WalkPlan TTable::buildWalkPlan(const std::vector<const TField*>& fields, TTable* master, bool exchanges)
{
    KeptWalk kept;
    kept.layout = s_layout;
    kept.fields = fields;
    kept.exchanges = exchanges;
    kept.master = master;
    WalkPlan plan;
    // A stored field is read among the row's own columns, a lookup after them.
    QStringList cols{QStringLiteral("rid")};
    cols += m_storedColumns;
    const auto lookupAt = [&](const TField& f) {
        kept.lookups.push_back({&f, f.LookupDataSet});
        auto* into = dynamic_cast<TTable*>(f.LookupDataSet);
        if (into && into->Active() && std::find(kept.settled.begin(), kept.settled.end(), into) == kept.settled.end())
            kept.settled.push_back(into);
        cols << lookupColumn(f);
        return int(cols.size()) - 1;
    };
    plan.lookupAt.assign(fields.size(), -1);
    for (size_t c = 0; c < fields.size(); ++c) {
        const TField* f = fields[c];
        if (f->DataSet() == this && f->isStored())
            continue;
        if (f->DataSet() != this || f->FieldKind != TFieldKind::fkLookup)
            error(QStringLiteral("Field '%1' cannot be read with its row").arg(f->FieldName()));
        plan.lookupAt[c] = lookupAt(*f);
    }
    // Every lookup of the table is read beside the rows as well, where each can be: the row
    // the walk ends on is then current with its lookups as its own would find them, in the
    // same statement that read it, and needs no lookup of its own.
    bool allBeside = true;
    for (const TField* f : Fields()) {
        if (f->FieldKind != TFieldKind::fkLookup)
            continue;
        kept.lookups.push_back({f, f->LookupDataSet});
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
        if (!b.column)
            b.column = lookupAt(*b.field);
    }
    // The master's lookups of its current row go in the same statement where a statement is a
    // round trip, each row they read in a part of the statement of its own (vq_found_N: the
    // statement names only tables the program opens, never one named so).
    if (master && master->Active() && master->database() == database() && exchanges) {
        plan.master = master;
        for (const TField* f : master->Fields())
            if (f->FieldKind == TFieldKind::fkLookup)
                kept.lookups.push_back({f, f->LookupDataSet});
        kept.masterLookups = masterLookups(master);
    }
    std::vector<QVariant> keys;
    std::vector<int> parts;
    kept.shape = walkShape(kept.masterLookups, keys, parts);
    std::vector<QStringList> results;
    for (size_t i = 0; i < kept.masterLookups.size(); ++i) {
        if (parts[i] < 0)
            continue;
        const MasterLookup& l = kept.masterLookups[i];
        l.into->settle();
        if (size_t(parts[i]) == results.size()) {
            results.emplace_back();
            kept.partLookup.push_back(i);
        }
        QStringList& part = results[size_t(parts[i])];
        if (!part.contains(l.column, Qt::CaseInsensitive))
            part << l.column;
        plan.ahead.push_back({l.field, l.as, int(cols.size()), keys[i]});
        kept.aheadLookup.push_back(i);
        cols << QStringLiteral("(SELECT %1 FROM %2)").arg(l.column, QStringLiteral("vq_found_%1").arg(parts[i]));
    }
    QStringList texts;
    for (size_t g = 0; g < kept.partLookup.size(); ++g) {
        const MasterLookup& l = kept.masterLookups[kept.partLookup[g]];
        texts << QStringLiteral("vq_found_%1 AS (SELECT %2 FROM %3 AS found WHERE %4 = ?%5 LIMIT 1)")
                     .arg(g)
                     .arg(results[g].join(QLatin1String(", ")), l.into->m_table, sqlIdentifier(l.field->LookupKeyFields),
                          l.into->lookupOrder(*l.intoKey));
        plan.params << l.intoKey->convert(keys[kept.partLookup[g]]);
    }
    const Where r = range();
    plan.params += r.params;
    if (!texts.isEmpty())
        plan.sql = QStringLiteral("WITH ") + texts.join(QLatin1String(", ")) + QLatin1Char(' ');
    plan.sql += QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QLatin1String(", ")), m_table);
    if (!r.sql.isEmpty())
        plan.sql += QStringLiteral(" WHERE ") + r.sql;
    plan.sql += QStringLiteral(" ORDER BY ") + orderBy(false);
    kept.plan = plan;
    kept.plan.params.clear();
    m_keptWalk = std::move(kept);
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
