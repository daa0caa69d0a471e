#pragma once
#include "platform/db/PostgresStatement.h"

#include <QHash>

namespace db {

// A read that may stay half-read for long, in a read-only transaction of the reading
// connection; the transaction ends when its last read closes.
//
// A SELECT's first screen is a kept statement of its own, whose plan the server keeps: a
// server cursor is planned anew at each declaration. Only a read that goes past that screen
// declares the cursor, in the same snapshot, and fetches a chunk at a time from the start; the
// screen's rows are passed over where the cursor gives them, so every row comes once even
// where the cursor's plan gives the rows in another order. Any other text is a cursor from
// the start.
class PostgresCursor final : public PostgresStatement {
public:
    PostgresCursor(std::shared_ptr<PostgresLink> link, const QString& sql);
    ~PostgresCursor() override;
    bool step() override;
    int columnCount() const override;
    void reset() override;

private:
    void run() override;
    bool more() override;
    void declare(int rows, PostgresLink::Sends sends);
    bool passedOver(); // the row at hand is one the screen gave already
    QByteArray rowText(int row) const;
    void close();
    QByteArray m_screenSql; // empty for a text that cannot be read as a subquery
    QByteArray m_cursor;
    bool m_open = false;     // in the read transaction
    bool m_declared = false; // on the server
    bool m_done = false;
    int m_session = -1;
    int m_chunk = 0;
    QHash<QByteArray, int> m_shown; // the screen's rows the cursor has yet to give, by their text
};

}
