#include "platform/db/RowStore.h"

#include "platform/db/Field.h"

#include <QDate>
#include <QHashFunctions>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <limits>

namespace db {

void RowStore::reset(int columns)
{
    // The first block is kept for the next reading of as many columns: a list opened again and
    // again reads its screen into it.
    m_blocks.resize(columns == m_columns ? std::min<size_t>(m_blocks.size(), 1) : 0);
    m_columns = columns;
    m_rows = 0;
    m_wide.clear();
    m_derived.clear();
    m_strings.clear();
    m_recent.fill(Recent{});
    // A small index is emptied rather than freed, so that a short list read again and again
    // does not build it anew each time.
    if (m_slots.size() <= 1024)
        std::fill(m_slots.begin(), m_slots.end(), Slot{});
    else
        m_slots.clear();
}

Q_ALWAYS_INLINE RowStore::Cell* RowStore::cells(int index) const
{
    return m_blocks[size_t(index / blockRows)].get() + size_t(index % blockRows) * size_t(m_columns);
}

namespace {

constexpr quint16 longText = 0xffff; // a size too large for a slot: the text itself is compared

quint16 tagOf(size_t hash) { return quint16(quint64(hash) >> 48); }

}

void RowStore::growSlots()
{
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(std::max<size_t>(64, old.size() * 2), Slot{});
    const size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old)
        if (slot.index) {
            size_t i = qHash(m_strings[slot.index - 1]) & mask;
            while (m_slots[i].index)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
}

quint32 RowStore::intern(const QString& s)
{
    // A text kept in m_strings holds its characters: another text at the same place shares them.
    Recent& recent = m_recent[(quintptr(s.constData()) >> 4) % m_recent.size()];
    if (recent.text == s.constData() && recent.index < m_strings.size() && m_strings[recent.index].constData() == s.constData()
        && m_strings[recent.index].size() == s.size())
        return recent.index;
    const quint32 index = internHashed(s);
    recent = {m_strings[index].constData(), index};
    return index;
}

// A screen's texts are kept as they come: hashing them costs a short list more than the few
// repeated names it would save. Past it equal texts are kept once.
quint32 RowStore::keep(QString& s)
{
    if (m_rows >= unsharedRows)
        return intern(s);
    m_strings.push_back(std::move(s)); // taken over, not shared: no count to keep on either side
    return quint32(m_strings.size() - 1);
}

quint32 RowStore::internHashed(const QString& s)
{
    if ((m_strings.size() + 1) * 2 > m_slots.size())
        growSlots();
    const size_t hash = qHash(s);
    const quint16 tag = tagOf(hash);
    const quint16 size = s.size() < longText ? quint16(s.size()) : longText;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (!slot.index) {
            m_strings.push_back(s);
            slot = {tag, size, quint32(m_strings.size()), m_strings.back().constData()};
            return slot.index - 1;
        }
        if (slot.tag != tag || slot.size != size)
            continue;
        if (size == longText ? m_strings[slot.index - 1] == s
                             : std::memcmp(slot.text, s.constData(), size_t(size) * sizeof(QChar)) == 0)
            return slot.index - 1;
    }
}

// A value that fits 32 bits is kept in its cell; a real, or a date or number beyond 32 bits,
// beside the cells, in the place the cell already had if it had one.
void RowStore::put(Cell& cell, ColumnValue::Kind kind, qint64 bits)
{
    const bool fits = kind != ColumnValue::Real && bits >= std::numeric_limits<qint32>::min()
        && bits <= std::numeric_limits<qint32>::max();
    if (fits) {
        cell = {quint32(qint32(bits)), kind};
        return;
    }
    if (!(cell.kind & wide)) {
        cell.bits = quint32(m_wide.size());
        m_wide.push_back(0);
    }
    m_wide[cell.bits] = bits;
    cell.kind = quint8(kind | wide);
}

Q_ALWAYS_INLINE void RowStore::encode(Cell& cell, const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        cell.kind &= wide; // a place beside the cells stays the cell's
        return;
    case QMetaType::QString: {
        // Most often the text the cell already holds, as the row's statement read it.
        const QString& text = *static_cast<const QString*>(v.constData());
        if ((cell.kind & ~wide) == ColumnValue::Text && !(cell.kind & wide)
            && m_strings[cell.bits].constData() == text.constData() && m_strings[cell.bits].size() == text.size())
            return;
        put(cell, ColumnValue::Text, qint64(intern(text)));
        return;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
        put(cell, ColumnValue::Integer, v.toLongLong());
        return;
    case QMetaType::Double: {
        const double d = v.toDouble();
        qint64 bits;
        std::memcpy(&bits, &d, sizeof d);
        put(cell, ColumnValue::Real, bits);
        return;
    }
    case QMetaType::Bool:
        put(cell, ColumnValue::Boolean, v.toBool() ? 1 : 0);
        return;
    case QMetaType::QDate:
        put(cell, ColumnValue::Date, v.toDate().toJulianDay());
        return;
    case QMetaType::QTime:
        put(cell, ColumnValue::Time, v.toTime().msecsSinceStartOfDay());
        return;
    default:
        if (v.isNull())
            cell.kind &= wide;
        else
            put(cell, ColumnValue::Text, qint64(intern(v.toString())));
    }
}

// Into a value that most often held the same type a row before: assigned in place rather than
// destroyed and made anew.
Q_ALWAYS_INLINE void RowStore::decode(const Cell& c, QVariant& out) const
{
    const qint64 bits = c.kind & wide ? m_wide[c.bits] : qint64(qint32(c.bits));
    switch (c.kind & ~wide) {
    case ColumnValue::Integer: out.setValue(int(bits)); return;
    case ColumnValue::Real: {
        double d;
        std::memcpy(&d, &bits, sizeof d);
        out.setValue(d);
        return;
    }
    case ColumnValue::Boolean: out.setValue(bits != 0); return;
    case ColumnValue::Date: out.setValue(QDate::fromJulianDay(bits)); return;
    case ColumnValue::Time: out.setValue(QTime::fromMSecsSinceStartOfDay(int(bits))); return;
    case ColumnValue::Text: out.setValue(m_strings[size_t(quint32(bits))]); return;
    }
    if (out.isValid())
        out = QVariant();
}

void RowStore::appendFrom(const Statement& statement, const std::vector<Column>& columns, bool lookupsRead)
{
    if (m_rows % blockRows == 0 && size_t(m_rows / blockRows) == m_blocks.size())
        m_blocks.push_back(std::unique_ptr<Cell[]>(new Cell[size_t(blockRows) * size_t(m_columns)]));
    Cell* c = cells(m_rows);
    for (int i = 0; i < m_columns; ++i)
        c[i] = {0, ColumnValue::Null};
    for (const Column& col : columns) {
        statement.read(col.column, col.type, m_value);
        switch (m_value.kind) {
        case ColumnValue::Null: continue;
        case ColumnValue::Text: c[col.field] = {keep(m_value.text), ColumnValue::Text}; continue;
        case ColumnValue::Integer:
        case ColumnValue::Boolean:
        case ColumnValue::Date:
        case ColumnValue::Time:
            if (m_value.bits >= std::numeric_limits<qint32>::min() && m_value.bits <= std::numeric_limits<qint32>::max()) {
                c[col.field] = {quint32(qint32(m_value.bits)), m_value.kind};
                continue;
            }
            if (m_value.kind == ColumnValue::Integer)
                narrowInteger(m_value.bits, col.name); // refuses it
            break;
        case ColumnValue::Real:
            break;
        }
        put(c[col.field], m_value.kind, m_value.bits);
    }
    m_derived.push_back(lookupsRead ? notYetLookupsRead : notYet);
    ++m_rows;
}

void RowStore::writeDerived(int index, const Row& row, const std::vector<int>& fields)
{
    Cell* c = cells(index);
    for (int f : fields)
        encode(c[f], row.values[size_t(f)]);
    m_derived[size_t(index)] = row.derived ? computed : incomplete;
}

void RowStore::read(int index, Row& out) const
{
    const Cell* c = cells(index);
    out.values.resize(size_t(m_columns));
    for (int i = 0; i < m_columns; ++i)
        decode(c[i], out.values[size_t(i)]);
    out.derived = m_derived[size_t(index)] == computed;
    out.lookupsRead = m_derived[size_t(index)] == notYetLookupsRead;
    out.rid = 0;
}

void RowStore::readValue(int index, int column, QVariant& out) const { decode(cells(index)[column], out); }

}
