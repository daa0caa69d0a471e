#include "platform/db/RowStore.h"

#include <QDate>
#include <QTime>
#include <cstring>

namespace db {
namespace {

enum : quint8 { Null, Int, Double, Bool, Text, Date, Time };

}

void RowStore::reset(int columns)
{
    m_columns = columns;
    m_rows = 0;
    m_blocks.clear();
    m_derived.clear();
    m_strings.clear();
    m_stringIndex.clear();
}

RowStore::Cell* RowStore::cells(int index) const
{
    return m_blocks[size_t(index / blockRows)].get() + size_t(index % blockRows) * size_t(m_columns);
}

RowStore::Cell RowStore::encode(const QVariant& v)
{
    Cell c{0, Null};
    if (!v.isValid() || v.isNull())
        return c;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        c = {v.toLongLong(), Int};
        break;
    case QMetaType::Double: {
        double d = v.toDouble();
        std::memcpy(&c.bits, &d, sizeof d);
        c.type = Double;
        break;
    }
    case QMetaType::Bool:
        c = {v.toBool() ? 1 : 0, Bool};
        break;
    case QMetaType::QDate:
        c = {v.toDate().toJulianDay(), Date};
        break;
    case QMetaType::QTime:
        c = {v.toTime().msecsSinceStartOfDay(), Time};
        break;
    default: {
        QString s = v.toString();
        auto it = m_stringIndex.constFind(s);
        if (it == m_stringIndex.constEnd()) {
            it = m_stringIndex.insert(s, quint32(m_strings.size()));
            m_strings.push_back(s);
        }
        c = {qint64(*it), Text};
    }
    }
    return c;
}

QVariant RowStore::decode(const Cell& c) const
{
    switch (c.type) {
    case Int: return QVariant(int(c.bits));
    case Double: {
        double d;
        std::memcpy(&d, &c.bits, sizeof d);
        return QVariant(d);
    }
    case Bool: return QVariant(c.bits != 0);
    case Date: return QVariant(QDate::fromJulianDay(c.bits));
    case Time: return QVariant(QTime::fromMSecsSinceStartOfDay(int(c.bits)));
    case Text: return QVariant(m_strings[size_t(c.bits)]);
    }
    return {};
}

void RowStore::append(const Row& row)
{
    if (m_rows % blockRows == 0)
        m_blocks.push_back(std::unique_ptr<Cell[]>(new Cell[size_t(blockRows) * size_t(m_columns)])); // left unset: written before read
    ++m_rows;
    m_derived.push_back(false);
    write(m_rows - 1, row);
}

void RowStore::write(int index, const Row& row)
{
    Cell* c = cells(index);
    for (int i = 0; i < m_columns; ++i)
        c[i] = encode(row.values[size_t(i)]);
    m_derived[size_t(index)] = row.derived;
}

void RowStore::read(int index, Row& out) const
{
    const Cell* c = cells(index);
    out.values.resize(size_t(m_columns));
    for (int i = 0; i < m_columns; ++i)
        out.values[size_t(i)] = decode(c[i]);
    out.derived = m_derived[size_t(index)];
    out.rid = 0;
}

}
