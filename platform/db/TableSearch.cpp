// Searches and reads of a table that leave its current row alone, each one statement however
// large the table: the typed searches and drop-down lists of the controls.
#include "platform/db/Table.h"

#include "platform/db/Database.h"
#include "platform/db/SqlNames.h"

namespace db {

bool TTable::FindPrefix(const TField& field, const QString& prefix, Row& found)
{
    checkActive();
    settle();
    const Where startsWith{conn().startsWithIgnoringCase(sqlIdentifier(field.FieldName())), {prefix}, {}};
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
    Statement& s = statement(sql);
    for (int i = 0; i < r.params.size(); ++i)
        s.bind(i, r.params[i]);
    std::vector<QVariant> values(fields.size());
    try {
        while (s.step()) {
            for (size_t c = 0; c < fields.size(); ++c)
                values[c] = fields[c]->fromColumn(s.value(int(c), fields[c]->columnType()));
            each(values);
        }
    } catch (...) {
        s.reset();
        throw;
    }
    s.reset();
}

}
