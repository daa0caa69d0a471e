// The window of rows around a table's current one: rows are read a chunk at a time by their
// key as the cursor reaches the window's ends, and the window forgets rows far behind it, so a
// table of any size is walked in little memory. The SQL of those reads lives in Table.cpp.
#include "platform/db/Table.h"

#include <algorithm>

namespace db {
namespace {

constexpr int chunk = 128;
constexpr int windowLimit = 4096;

}

bool TTable::cursorFirst()
{
    m_win = fetch({}, false, chunk);
    m_base = 0;
    m_atStart = true;
    m_atEnd = int(m_win.size()) < chunk;
    m_cur = m_win.empty() ? -1 : 0;
    return m_cur >= 0;
}

void TTable::readFirstAfter(Statement& write)
{
    // Only a statement that is an exchange with a server carries a read.
    if (!Active() || conn().exchanges() == 0)
        return;
    Statement& first = fetchStatement({}, false, chunk, 0);
    write.readAfter(first);
    first.reset();
}

bool TTable::cursorLast()
{
    m_win = fetch({}, true, chunk);
    m_atEnd = true;
    m_atStart = int(m_win.size()) < chunk;
    m_base = m_atStart ? 0 : -1;
    m_cur = int(m_win.size()) - 1;
    return m_cur >= 0;
}

bool TTable::cursorNext()
{
    if (m_cur < 0)
        return false;
    if (m_cur + 1 >= int(m_win.size()) && !growAfter())
        return false;
    ++m_cur;
    return true;
}

bool TTable::cursorPrior()
{
    if (m_cur < 0)
        return false;
    if (m_cur == 0 && !growBefore())
        return false;
    --m_cur;
    return true;
}

bool TTable::growAfter()
{
    if (m_atEnd)
        return false;
    std::deque<Row> more = fetch(after(keyOf(m_win.back()), false), false, chunk);
    m_atEnd = int(more.size()) < chunk;
    if (more.empty())
        return false;
    for (Row& r : more)
        m_win.push_back(std::move(r));
    while (int(m_win.size()) > windowLimit) {
        m_win.pop_front();
        --m_cur;
        m_atStart = false;
        if (m_base >= 0)
            ++m_base;
    }
    return true;
}

bool TTable::growBefore()
{
    if (m_atStart)
        return false;
    std::deque<Row> more = fetch(before(keyOf(m_win.front())), true, chunk);
    m_atStart = int(more.size()) < chunk;
    if (more.empty()) {
        m_base = 0;
        return false;
    }
    if (m_base >= 0)
        m_base -= qint64(more.size());
    m_cur += int(more.size());
    for (auto it = more.rbegin(); it != more.rend(); ++it)
        m_win.push_front(std::move(*it));
    if (m_atStart)
        m_base = 0;
    while (int(m_win.size()) > windowLimit) {
        m_win.pop_back();
        m_atEnd = false;
    }
    return true;
}

void TTable::cursorKeepDerived(const Row& row)
{
    if (m_cur >= 0 && m_win[size_t(m_cur)].rid == row.rid)
        m_win[size_t(m_cur)] = row;
}

// Positions are counted lazily: a key search lands in the middle of a table of any size
// without counting the rows before it until a grid asks.
int TTable::cursorRecNo() const
{
    if (m_cur < 0)
        return -1;
    if (m_base < 0)
        m_base = const_cast<TTable*>(this)->countBefore(m_win.front());
    return int(m_base + m_cur);
}

int TTable::cursorRecordCount()
{
    if (m_count < 0)
        m_count = int(countInRange());
    return m_count;
}

bool TTable::cursorMoveTo(int position)
{
    if (position < 0)
        return false;
    int base = m_cur >= 0 ? cursorRecNo() - m_cur : -1;
    if (base >= 0 && position >= base && position < base + int(m_win.size())) {
        m_cur = position - base;
        return true;
    }
    int offset = std::max(0, position - chunk / 2);
    std::deque<Row> rows = fetch({}, false, chunk, offset);
    if (position - offset >= int(rows.size()))
        return false;
    m_win = std::move(rows);
    m_base = offset;
    m_atStart = offset == 0;
    m_atEnd = int(m_win.size()) < chunk;
    m_cur = position - offset;
    return true;
}

bool TTable::cursorRowAt(int position, Row& out)
{
    if (position < 0)
        return false;
    if (m_cur >= 0) {
        // Rows just beyond the window are read by their key, as moving to them would: reading
        // them at an offset would walk every row before them (a search's grid is painted
        // around a client far into the table).
        int base = cursorRecNo() - m_cur;
        const int size = int(m_win.size());
        if (size + chunk <= windowLimit) {
            if (position >= base + size && position < base + size + chunk)
                growAfter();
            else if (position < base && position >= base - chunk)
                growBefore();
            base = cursorRecNo() - m_cur;
        }
        if (position >= base && position < base + int(m_win.size())) {
            out = m_win[size_t(position - base)];
            return true;
        }
    }
    if (m_viewBase < 0 || position < m_viewBase || position >= m_viewBase + int(m_view.size())) {
        int offset = std::max(0, position - chunk / 2);
        m_view = fetch({}, false, chunk, offset);
        m_viewBase = offset;
    }
    if (position - m_viewBase >= int(m_view.size()))
        return false;
    out = m_view[size_t(position - m_viewBase)];
    return true;
}

void TTable::cursorKeepDerivedAt(int position, const Row& row)
{
    if (m_cur >= 0) {
        int base = cursorRecNo() - m_cur;
        if (position >= base && position < base + int(m_win.size())) {
            m_win[size_t(position - base)] = row;
            return;
        }
    }
    if (m_viewBase >= 0 && position >= m_viewBase && position < m_viewBase + int(m_view.size()))
        m_view[size_t(position - m_viewBase)] = row;
}

// A new place among the same rows keeps their count: a search or a change of index does not
// count the table again (writes set the count themselves).
void TTable::placeAt(const Row& row)
{
    Row current = row; // may be one of the window's own rows
    m_win.clear();
    m_win.push_back(std::move(current));
    m_cur = 0;
    m_base = -1;
    m_atStart = m_atEnd = false;
    m_view.clear();
    m_viewBase = -1;
}

}
