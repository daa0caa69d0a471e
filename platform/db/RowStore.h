#pragma once
#include "platform/db/DataSet.h"
#include "platform/db/Driver.h"

#include <array>
#include <memory>
#include <vector>

namespace db {

// Rows already read by a query, kept compactly (a million orders in well under 100 MB): a
// value takes five bytes, a real or a value too wide for 32 bits eight more beside them, and
// equal texts are kept once.
class RowStore {
public:
    // A stored field and the statement's column it is read from.
    struct Column {
        int field;
        int column;
        ColumnType type;
        QString name; // of the field: an integer field refuses a number wider than its 32 bits
    };

    void reset(int columns);
    int size() const { return m_rows; }
    // The statement's current row, read column by column by type; the other fields start null.
    // `lookupsRead`: the row's statement read its lookups too (see Row::lookupsRead).
    void appendFrom(const Statement& statement, const std::vector<Column>& columns, bool lookupsRead = false);
    void read(int index, Row& out) const;
    void readValue(int index, int column, QVariant& out) const;
    // Only `fields` of the row (its lookups and calculated fields) are written back.
    void writeDerived(int index, const Row& row, const std::vector<int>& fields);

private:
#pragma pack(push, 1)
    struct Cell {
        quint32 bits; // the value, or with `wide` its place in m_wide
        quint8 kind;  // a ColumnValue::Kind, with `wide` or not
    };
#pragma pack(pop)
    static constexpr quint8 wide = 0x80;
    static constexpr int blockRows = 256; // a small list takes a few kilobytes, not one large block
    Cell* cells(int index) const;
    void put(Cell& cell, ColumnValue::Kind kind, qint64 bits);
    void encode(Cell& cell, const QVariant& v);
    void decode(const Cell& c, QVariant& out) const;
    quint32 intern(const QString& s);
    quint32 keep(QString& s); // may take `s` over
    static constexpr int unsharedRows = 64;
    quint32 internHashed(const QString& s);
    void growSlots();

    int m_columns = 0;
    int m_rows = 0;
    std::vector<std::unique_ptr<Cell[]>> m_blocks;
    std::vector<qint64> m_wide;
    // Per row: its lookups and calculated fields not computed yet, computed, or computed while a
    // lookup table was closed (its lookups' cells no longer hold what the statement read).
    enum Derived : quint8 { notYet, notYetLookupsRead, computed, incomplete };
    std::vector<Derived> m_derived;
    std::vector<QString> m_strings;
    // The texts' index, open addressing. A slot holds part of a text's hash, its size, its
    // place + 1 in m_strings and its characters, which stay where they are while m_strings
    // holds the text: finding a text a million looked-up names ask for touches the slot and
    // those characters only, not the texts it passes nor the list.
    struct Slot {
        quint16 tag = 0;
        quint16 size = 0;
        quint32 index = 0; // 0: an empty slot
        const QChar* text = nullptr;
    };
    std::vector<Slot> m_slots;
    // Texts interned last, by where their characters are: a value handed back as it was read
    // (a name shorter than its field) or a text of the program's own (a state's caption) shares
    // those characters, and is found without hashing it again.
    struct Recent {
        const QChar* text = nullptr;
        quint32 index = 0;
    };
    std::array<Recent, 8> m_recent{};
    ColumnValue m_value; // reused, so that reading a text column allocates only its text
};

}
