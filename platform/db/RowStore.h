#pragma once
#include "platform/db/DataSet.h"

#include <QHash>
#include <memory>
#include <vector>

namespace db {

// Rows already read by a query, kept compactly (a million orders in well under 100 MB): each
// value takes nine bytes and equal texts are kept once.
class RowStore {
public:
    void reset(int columns);
    int size() const { return m_rows; }
    void append(const Row& row);
    void read(int index, Row& out) const;
    void write(int index, const Row& row);

private:
#pragma pack(push, 1)
    struct Cell {
        qint64 bits;
        quint8 type;
    };
#pragma pack(pop)
    static constexpr int blockRows = 4096;
    Cell* cells(int index) const;
    Cell encode(const QVariant& v);
    QVariant decode(const Cell& c) const;

    int m_columns = 0;
    int m_rows = 0;
    std::vector<std::unique_ptr<Cell[]>> m_blocks;
    std::vector<bool> m_derived;
    std::vector<QString> m_strings;
    QHash<QString, quint32> m_stringIndex;
};

}
