#pragma once
#include "platform/db/Table.h"

#include <utility>

namespace db {

// A table put on another index for one step and back on its primary index after it, whether the
// step ended well or not. `restore()` ends the step; a failure there reaches the caller. Left
// by an error, the destructor restores quietly: that error is the one the operator sees, and
// the table takes its index name before anything that can fail, so the order is right again
// even when the reading in that order cannot be made.
class IndexGuard {
public:
    IndexGuard(TTable* table, const QString& indexName) : m_table(table)
    {
        try {
            table->setIndexName(indexName);
        } catch (...) {
            quietly();
            throw;
        }
    }
    ~IndexGuard() { quietly(); }
    IndexGuard(const IndexGuard&) = delete;
    IndexGuard& operator=(const IndexGuard&) = delete;

    void restore() { std::exchange(m_table, nullptr)->setIndexName(QString()); }

private:
    void quietly() noexcept
    {
        if (TTable* table = std::exchange(m_table, nullptr)) {
            try {
                table->setIndexName(QString());
            } catch (...) {
            }
        }
    }
    TTable* m_table;
};

}
