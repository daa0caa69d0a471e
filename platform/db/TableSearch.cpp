// Searches and reads of a table that leave its current row alone: the typed searches and
// drop-down lists of the controls.
#include "platform/db/Table.h"

#include "platform/db/Database.h"
#include "platform/db/SqlNames.h"
#include "platform/db/StatementRun.h"

#include <optional>

namespace db {

// The first row in the table's order whose text begins with the prefix. Where the schema keeps
// the column's folded texts in an index, the search costs about the lesser of the rows the
// prefix picks out and the rows before the first of them, whatever the table's size. It goes
// in rounds: the rows the index picks out are counted up to a bound (none, and there is no
// such row; fewer, and the index finds them all, to be put in the table's order); else the
// table's order is read on through a stretch eight times as long (a match there is the first:
// reading a row in order costs a fraction of finding one through the index), and the next
// round counts and reads four times as far. A prefix of many names meets one soon in the
// table's order; one of a few names late in it is found through the index.
bool TTable::FindPrefix(const TField& field, const QString& prefix, Row& found)
{
    checkActive();
    settle();
    const QString column = sqlIdentifier(field.FieldName());
    const Where startsWith{conn().startsWithIgnoringCase(column), {prefix}, {}};
    const auto first = [&](const Where& where) {
        std::deque<Row> rows = fetch(where, false, 1);
        if (rows.empty())
            return false;
        found = std::move(rows.front());
        return true;
    };
    if (prefix.isEmpty() || !database()->hasFoldedIndex(m_table, field.FieldName()))
        return first(startsWith);

    const QString picks = conn().foldedPrefixRange(column);
    const Where r = range();
    const QString order = orderBy(false);
    const QString inRange = r.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + r.sql;
    QStringList keyColumns;
    for (int f : m_orderFields)
        keyColumns << sqlIdentifier(Fields()[size_t(f)]->FieldName());
    keyColumns << QStringLiteral("rid");
    const int keySize = int(keyColumns.size());
    std::optional<QVariantList> from; // where this round's stretch begins
    for (int counted = 64;; counted *= 4) {
        Statement& probe = statement(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %2 LIMIT %3) AS picked")
                                         .arg(m_table, picks)
                                         .arg(counted));
        probe.bind(0, prefix);
        probe.bind(1, prefix);
        probe.step();
        const qint64 picked = probe.value(0, ColumnType::Integer).toLongLong();
        probe.reset();
        if (picked == 0)
            return false;
        if (picked < counted)
            return first({picks + QStringLiteral(" AND ") + startsWith.sql, {prefix, prefix, prefix}, {}});
        // From the ordering index alone: whether the first row's first key is null (such rows
        // come first) and the key of the row past the stretch.
        StatementRun ends(statement(
            QStringLiteral("SELECT CASE WHEN head.k IS NULL THEN 1 ELSE 0 END, tail.* FROM (SELECT %1 AS k FROM %2%3 "
                           "ORDER BY %4 LIMIT 1) AS head LEFT JOIN (SELECT %5 FROM %2%3 ORDER BY %4 LIMIT 1 OFFSET %6) "
                           "AS tail ON 1 = 1")
                .arg(keyColumns.front(), m_table, inRange, order, keyColumns.join(QLatin1String(", ")),
                     QString::number(8 * counted))));
        int at = 0;
        for (int pass = 0; pass < 2; ++pass)
            for (const QVariant& v : r.params)
                ends->bind(at++, v);
        if (!ends->step()) {
            ends.end();
            return false; // no row in the range
        }
        const bool nullsFirst = ends->value(0, ColumnType::Integer).toLongLong() != 0;
        std::optional<QVariantList> end;
        if (!ends->value(keySize, ColumnType::Integer).isNull()) {
            end.emplace();
            for (int i = 0; i + 1 < keySize; ++i) {
                const TField* f = Fields()[size_t(m_orderFields[size_t(i)])];
                *end << f->fromColumn(ends->value(1 + i, f->columnType()));
            }
            *end << QVariant(ends->value(keySize, ColumnType::Integer).toLongLong());
        }
        ends.end();
        Where stretch = startsWith;
        if (from) {
            const Where w = after(*from, true);
            stretch.sql += QStringLiteral(" AND ") + w.sql;
            stretch.params += w.params;
        }
        if (end) {
            const Where w = before(*end);
            // The comparison leaves out the rows whose first key is null (in one statement with
            // it, they would keep the engine from walking the index).
            if (!from && nullsFirst && !w.nullsBefore.isEmpty()
                && first({startsWith.sql + QStringLiteral(" AND ") + w.nullsBefore + QStringLiteral(" IS NULL"),
                          {prefix}, {}}))
                return true;
            stretch.sql += QStringLiteral(" AND ") + w.sql;
            stretch.params += w.params;
        }
        if (first(stretch))
            return true;
        if (!end)
            return false; // the whole range was read
        from = end;
    }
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
