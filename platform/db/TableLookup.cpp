// Lookups into a table that leave its current row alone.
#include "platform/db/Table.h"

#include "platform/db/Database.h"
#include "platform/db/SqlNames.h"
#include "platform/db/StatementRun.h"

#include <QHash>

namespace db {

class TTable::Lookup final : public LookupPlan {
public:
    Lookup(TTable* table, const QString& keyField, const QStringList& resultFields, bool forSnapshot)
        : m_table(table), m_forSnapshot(forSnapshot)
    {
        m_key = table->FieldByName(keyField);
        for (const QString& r : resultFields)
            m_results.push_back(table->FieldByName(r));
    }

    void run(const QVariant& key, std::vector<QVariant>& results) override
    {
        // Prepared statements outlive neither a change of order nor a new connection.
        TDatabase* database = m_table->database();
        if (!m_stmt || m_generation != m_table->m_orderGeneration || m_connection != database->connectionNumber()
            || m_database != database)
            prepare(database);
        const QVariant bound = m_key->convert(key);
        // Where the program's transaction holds the whole database from its first write, an
        // answer read since stands while the program writes nothing to the table: no other
        // program can change it meanwhile (an order's client, looked up again at each Edit).
        const bool wholeLock = !m_forSnapshot && m_table->conn().lockRowClause().isEmpty();
        const TDatabase::WriteMark mark = wholeLock ? database->writeMark(m_table->m_table) : TDatabase::WriteMark{};
        if (mark.transaction != 0 && mark == m_keptMark && bound == m_keptKey) {
            results = m_keptResults;
            return;
        }
        results.assign(m_results.size(), QVariant());
        StatementRun s(*m_stmt);
        s->bind(0, bound);
        if (s->step())
            for (size_t i = 0; i < m_results.size(); ++i)
                results[i] = s->value(int(i), m_results[i]->columnType());
        s.end();
        m_keptMark = mark;
        m_keptKey = bound;
        m_keptResults = results;
    }

    // One statement for up to `together` keys, the unused places given the first key again: of
    // the rows a key has, the first in the table's order answers it, as run() answers it.
    void runMany(const std::vector<QVariant>& keys, std::vector<std::vector<QVariant>>& results) override
    {
        results.assign(keys.size(), std::vector<QVariant>(m_results.size()));
        for (size_t from = 0; from < keys.size(); from += together) {
            TDatabase* database = m_table->database();
            if (!m_many || m_manyGeneration != m_table->m_orderGeneration || m_manyConnection != database->connectionNumber()
                || m_manyDatabase != database)
                prepareMany(database);
            QHash<qint64, size_t> at;
            for (size_t i = 0; i < together; ++i) {
                const size_t k = from + i < keys.size() ? from + i : from;
                m_many->bind(int(i), m_key->convert(keys[k]));
                at.insert(keys[k].toLongLong(), k);
            }
            std::vector<bool> answered(keys.size(), false);
            try {
                while (m_many->step()) {
                    const auto found = at.constFind(m_many->value(0, m_key->columnType()).toLongLong());
                    if (found == at.cend() || answered[*found])
                        continue;
                    answered[*found] = true;
                    for (size_t r = 0; r < m_results.size(); ++r)
                        results[*found][r] = m_many->value(int(r) + 1, m_results[r]->columnType());
                }
            } catch (...) {
                m_many->reset();
                throw;
            }
            m_many->reset();
        }
    }

    // Only the program's own connection counts here: a snapshot's lookups keep their answers.
    quint64 answersAt() const override
    {
        TDatabase* database = m_table->database();
        const quint64 exchanges = m_forSnapshot ? 0 : database->connection().exchanges();
        if (exchanges == 0 || !m_stmt || m_generation != m_table->m_orderGeneration || m_connection != database->connectionNumber())
            return 0;
        return exchanges;
    }

private:
    static constexpr size_t together = 64;

    void prepareMany(TDatabase* database)
    {
        m_many.reset();
        m_manyDatabase = database;
        m_manyConnection = database->connectionNumber();
        QStringList cols{sqlIdentifier(m_key->FieldName())};
        for (TField* f : m_results)
            cols << sqlIdentifier(f->FieldName());
        QStringList marks;
        for (size_t i = 0; i < together; ++i)
            marks << QStringLiteral("?");
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)%5")
                                .arg(cols.join(", "), m_table->m_table, sqlIdentifier(m_key->FieldName()), marks.join(", "),
                                     m_table->lookupOrder(*m_key));
        m_many = m_forSnapshot ? m_table->conn().prepareReaderLookup(sql) : m_table->conn().prepare(sql);
        m_manyGeneration = m_table->m_orderGeneration;
    }

    void prepare(TDatabase* database)
    {
        m_stmt.reset();
        m_keptMark = {};
        m_database = database;
        m_connection = database->connectionNumber();
        QStringList cols;
        for (TField* f : m_results)
            cols << sqlIdentifier(f->FieldName());
        const QString sql = m_table->lookupSelect(cols.join(", "), *m_key, QStringLiteral("?"));
        m_stmt = m_forSnapshot ? m_table->conn().prepareReaderLookup(sql) : m_table->conn().prepare(sql);
        m_generation = m_table->m_orderGeneration;
    }

    TTable* m_table;
    bool m_forSnapshot;
    TField* m_key;
    std::vector<TField*> m_results;
    std::unique_ptr<Statement> m_stmt;
    TDatabase::WriteMark m_keptMark; // the last answer's, when it stands (see run)
    QVariant m_keptKey;
    std::vector<QVariant> m_keptResults;
    int m_generation = -1;
    TDatabase* m_database = nullptr;
    int m_connection = -1;
    std::unique_ptr<Statement> m_many;
    int m_manyGeneration = -1;
    TDatabase* m_manyDatabase = nullptr;
    int m_manyConnection = -1;
};

QString TTable::lookupSelect(const QString& results, const TField& key, const QString& value) const
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4%5 LIMIT 1")
        .arg(results, m_table, sqlIdentifier(key.FieldName()), value, lookupOrder(key));
}

// The first of a key's rows in the table's order; a whole number that a unique index keys has
// one row at most, found with no order (a server would sort that one row for it).
QString TTable::lookupOrder(const TField& key) const
{
    if (key.DataType() == TFieldType::ftInteger && key.isStored()) {
        auto known = m_uniqueKeys.constFind(key.index());
        if (known == m_uniqueKeys.cend())
            known = m_uniqueKeys.insert(key.index(), conn().uniqueOn(m_table, key.FieldName()));
        if (*known)
            return {};
    }
    return QStringLiteral(" ORDER BY ") + orderBy(false);
}

// The plan's own statement, its key given by the reading statement's column: the same first row
// of the same order. Only a whole-number key is compared alike as a bound value and as a
// column (each engine compares the column as the layer's integer reading reads its value), and
// only a text answer is read by the reading statement as the plan reads it.
QString TTable::lookupExpression(const QString& keyField, const QString& resultField, const QString& outerKey,
                                 const TDatabase* database) const
{
    if (!Active() || database != this->database())
        return {};
    const TField* key = FindField(keyField);
    const TField* result = FindField(resultField);
    if (!key || !result || !key->isStored() || !result->isStored() || key->DataType() != TFieldType::ftInteger
        || result->DataType() != TFieldType::ftString)
        return {};
    return QStringLiteral("(%1)").arg(lookupSelect(sqlIdentifier(result->FieldName()), *key, conn().asWholeNumber(outerKey)));
}

// A new order of its rows changes which row is the first of a key.
quint64 TTable::lookupStamp() const { return TDataSet::lookupStamp() + quint64(m_orderGeneration); }

std::unique_ptr<LookupPlan> TTable::prepareLookup(const QString& keyField, const QStringList& resultFields,
                                                  bool forSnapshot)
{
    checkActive();
    return std::make_unique<Lookup>(this, keyField, resultFields, forSnapshot);
}

}
