// A dataset's lookups: grouped by table and key, answered by the lookup table's plan (with the
// answers of a snapshot kept by key), or read by the rows' own statement.
#include "platform/db/DataSet.h"

#include <QSet>

namespace db {

// Fields that share a lookup table, key field and lookup key fall into one group, so one run of
// its plan can serve them all. Rebuilding from nothing also drops the answers the old groups kept.
void TDataSet::buildLookups()
{
    m_lookups.clear();
    for (TField* f : m_fields) {
        if (f->FieldKind != TFieldKind::fkLookup || !f->LookupDataSet)
            continue;
        TField* key = FieldByName(f->KeyFields);
        auto same = [&](const LookupGroup& g) {
            return g.table == f->LookupDataSet && g.keyIndex == key->index()
                && g.lookupKey.compare(f->LookupKeyFields, Qt::CaseInsensitive) == 0;
        };
        auto it = std::find_if(m_lookups.begin(), m_lookups.end(), same);
        if (it == m_lookups.end()) {
            LookupGroup g;
            g.table = f->LookupDataSet;
            g.keyIndex = key->index();
            g.lookupKey = f->LookupKeyFields;
            m_lookups.push_back(std::move(g));
            // push_back may move the groups, so the iterator is taken again.
            it = m_lookups.end() - 1;
        }
        it->fields.push_back(f);
    }
    m_lookupsBuilt = true;
}

void TDataSet::lookUp(LookupGroup& g, const QVariant& key, std::vector<QVariant>& results)
{
    // Answers are kept under a qint64, so an Int 7 and a LongLong 7 share one entry; a null or
    // text key goes straight to the plan.
    const bool whole = key.typeId() == QMetaType::Int || key.typeId() == QMetaType::LongLong;
    if (!whole || !readsSnapshot()) {
        g.plan->run(key, results);
        return;
    }
    const qint64 k = key.toLongLong();
    if (auto known = g.answers.constFind(k); known != g.answers.cend()) {
        results = *known;
        return;
    }
    // The keys of the rows read ahead that are not known yet go with this one.
    constexpr int together = 64;
    std::vector<QVariant> ahead, keys{key};
    cursorValuesAhead(g.keyIndex, together, ahead);
    // With key 5, an answer for 9 already known and rows ahead holding 5, 7, 7, 9 and null, only 7
    // is added: keys becomes {5, 7}.
    QSet<qint64> asked{k};
    for (const QVariant& a : ahead) {
        const bool aheadWhole = a.typeId() == QMetaType::Int || a.typeId() == QMetaType::LongLong;
        if (aheadWhole && !g.answers.contains(a.toLongLong()) && !asked.contains(a.toLongLong())) {
            asked.insert(a.toLongLong());
            keys.push_back(a);
        }
    }
    if (keys.size() == 1) {
        g.plan->run(key, results);
        g.answers.insert(k, results);
        return;
    }
    std::vector<std::vector<QVariant>> answers;
    g.plan->runMany(keys, answers);
    // Relies on runMany() giving one answer per key in the order of keys; the key asked for went
    // in first, so its answer is the front one.
    for (size_t i = 0; i < keys.size(); ++i)
        g.answers.insert(keys[i].toLongLong(), answers[i]);
    results = answers.front();
}

std::vector<TDataSet::ReadLookup> TDataSet::readableLookups(const TDatabase* database,
                                                            const std::function<QString(const TField&)>& keyColumn)
{
    if (!m_lookupsBuilt)
        buildLookups();
    std::vector<ReadLookup> columns;
    for (LookupGroup& g : m_lookups) {
        // Cleared first, so a group turned away by a test below is not marked as read.
        g.read = false;
        // A key read as a whole number is sought as one; any other key goes to the plan.
        TField* key = m_fields[size_t(g.keyIndex)];
        if (!g.table->Active() || g.table->State() != TDataSetState::dsBrowse || !key->isStored()
            || key->DataType() != TFieldType::ftInteger)
            continue;
        const QString column = keyColumn(*key);
        if (column.isEmpty())
            continue;
        const quint64 stamp = g.table->lookupStamp();
        // The expressions are reused while stamp, key column and database all stay the same, an
        // incomplete set included.
        if (g.readMadeAt != stamp || g.readKey != column || g.readDatabase != database) {
            g.readColumns.clear();
            for (TField* f : g.fields) {
                const QString sql = g.table->lookupExpression(g.lookupKey, f->LookupResultField, column, database);
                if (sql.isEmpty())
                    break;
                g.readColumns.push_back({f->index(), sql});
            }
            g.readMadeAt = stamp;
            g.readKey = column;
            g.readDatabase = database;
        }
        // A group is read whole or not at all: with three fields and an empty expression for the
        // second, one column stands against three and the group is passed over.
        if (g.readColumns.size() != g.fields.size())
            continue;
        g.read = true;
        g.stamp = stamp;
        columns.insert(columns.end(), g.readColumns.begin(), g.readColumns.end());
    }
    return columns;
}

// Clears the flags alone; the expressions stay for the next readableLookups() under the same
// stamp.
void TDataSet::forgetReadLookups()
{
    for (LookupGroup& g : m_lookups)
        g.read = false;
}

}
