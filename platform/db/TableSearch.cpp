// Searches and reads of a table that leave its current row alone, each one statement however
// large the table: the typed searches and drop-down lists of the controls.
#include "platform/db/Table.h"

#include "platform/db/Database.h"
#include "platform/db/SqlNames.h"
#include "platform/db/StatementRun.h"

namespace db {

// The first row in the table's order whose text begins with the prefix. Where the schema keeps
// the column's folded texts in an index, a few of the rows the prefix picks out are counted
// first: none, and there is no such row; a few, and the index finds them all, to be put in the
// table's order; many, and walking the table's order meets one soon, as without the index.
bool TTable::FindPrefix(const TField& field, const QString& prefix, Row& found)
{
    checkActive();
    settle();
    const QString column = sqlIdentifier(field.FieldName());
    Where startsWith{conn().startsWithIgnoringCase(column), {prefix}, {}};
    if (!prefix.isEmpty() && database()->hasFoldedIndex(m_table, field.FieldName())) {
        constexpr int few = 64;
        const QString range = conn().foldedPrefixRange(column);
        Statement& probe = statement(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %2 LIMIT %3) AS picked")
                                         .arg(m_table, range)
                                         .arg(few));
        probe.bind(0, prefix);
        probe.bind(1, prefix);
        probe.step();
        const qint64 picked = probe.value(0, ColumnType::Integer).toLongLong();
        probe.reset();
        if (picked == 0)
            return false;
        if (picked < few)
            startsWith = {range + QStringLiteral(" AND ") + startsWith.sql, {prefix, prefix, prefix}, {}};
    }
    std::deque<Row> rows = fetch(startsWith, false, 1);
    if (rows.empty())
        return false;
    found = std::move(rows.front());
    return true;
}

int TTable::PositionOf(const Row& row)
{
    checkActive();
    return int(countBefore(row));
}

void TTable::ReadColumns(const std::vector<const TField*>& fields, const std::function<void(const std::vector<QVariant>&)>& each)
{
    checkActive();
    settle();
    QStringList cols;
    for (const TField* f : fields)
        cols << sqlIdentifier(f->FieldName());
    const Where r = range();
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QLatin1String(", ")), m_table);
    if (!r.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + r.sql;
    sql += QStringLiteral(" ORDER BY ") + orderBy(false);
    StatementRun s(statement(sql));
    for (int i = 0; i < r.params.size(); ++i)
        s->bind(i, r.params[i]);
    std::vector<QVariant> values(fields.size());
    while (s->step()) {
        for (size_t c = 0; c < fields.size(); ++c)
            values[c] = fields[c]->fromColumn(s->value(int(c), fields[c]->columnType()));
        each(values);
    }
    s.end();
}

}
