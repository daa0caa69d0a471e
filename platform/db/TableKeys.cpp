// Comparisons on a table's ordering key, which fetch the rows after or before a row.
#include "platform/db/Table.h"


namespace db {

namespace {

// Lexicographic comparison on the ordering columns, nulls first as the index keeps them.
// Without nulls a row-value comparison lets the engine walk the index directly.
struct KeyCompare {
    QStringList cols;
    QVariantList key;
    mutable QString nullsBefore;

    bool hasNull() const
    {
        for (const QVariant& v : key)
            if (!v.isValid())
                return true;
        return false;
    }

    void build(bool greater, bool inclusive, QString& sql, QVariantList& params) const
    {
        const QString op = greater ? (inclusive ? ">=" : ">") : (inclusive ? "<=" : "<");
        // Before a key of several columns, a null in any but the first sorts lower only where
        // the columns ahead of it are equal: that takes the term-by-term form below.
        if (!hasNull() && (greater || cols.size() == 2)) {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("(%1) %2 (%3)").arg(cols.join(", "), op, marks.join(", "));
            params = key;
            // Nulls sort before every value: they are left to a second read (see fetch), so
            // that this comparison can walk the index.
            if (!greater)
                nullsBefore = cols[0];
            sql = QLatin1Char('(') + sql + QLatin1Char(')');
            return;
        }
        QStringList terms;
        for (int i = 0; i < cols.size(); ++i) {
            QStringList conj;
            QVariantList p;
            for (int j = 0; j < i; ++j) {
                if (key[j].isValid()) {
                    conj << cols[j] + QStringLiteral(" = ?");
                    p << key[j];
                } else {
                    conj << cols[j] + QStringLiteral(" IS NULL");
                }
            }
            const bool last = i == cols.size() - 1;
            const QString strict = greater ? ">" : "<";
            if (key[i].isValid()) {
                QString cmp = cols[i] + QLatin1Char(' ') + (last ? op : strict) + QStringLiteral(" ?");
                if (!greater)
                    cmp = QStringLiteral("(%1 OR %2 IS NULL)").arg(cmp, cols[i]);
                conj << cmp;
                p << key[i];
            } else if (greater) {
                conj << cols[i] + QStringLiteral(" IS NOT NULL");
            } else {
                continue; // nothing sorts before a null
            }
            terms << QLatin1Char('(') + conj.join(" AND ") + QLatin1Char(')');
            params += p;
        }
        sql = terms.isEmpty() ? QStringLiteral("(0 = 1)") : QLatin1Char('(') + terms.join(" OR ") + QLatin1Char(')');
    }
};

}

// The rows on one side of `key` in the table's order, the row id breaking ties.
TTable::Where TTable::beside(const QVariantList& key, bool afterKey, bool inclusive) const
{
    KeyCompare k;
    k.cols = m_orderColumns;
    k.cols << QStringLiteral("rid");
    k.key = key;
    Where w;
    k.build(afterKey, inclusive, w.sql, w.params);
    w.nullsBefore = k.nullsBefore;
    return w;
}

TTable::Where TTable::after(const QVariantList& key, bool inclusive) const { return beside(key, true, inclusive); }

TTable::Where TTable::before(const QVariantList& key) const { return beside(key, false, false); }

// A row written out of the range (a detail row given another master's key) leaves the count
// to be taken again.
int TTable::countAfterWrite(int before, const Row& written, int change) const
{
    if (before < 0)
        return -1;
    for (int i = 0; m_ranged && i < int(m_range.size()) && i < int(m_orderFields.size()); ++i)
        if (written.values[size_t(m_orderFields[size_t(i)])] != m_range[i])
            return -1;
    return before + change;
}

}
