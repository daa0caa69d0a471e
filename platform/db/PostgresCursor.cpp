#include "platform/db/PostgresCursor.h"

#include "platform/db/Errors.h"
#include "platform/db/SqlNames.h"

#include <algorithm>

namespace db {
namespace {

constexpr int screenRows = 32; // a screen of the list

std::function<int(PGconn*)> command(const QByteArray& sql)
{
    return [sql](PGconn* c) { return PQsendQueryParams(c, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0); };
}

}

PostgresCursor::PostgresCursor(std::shared_ptr<PostgresLink> link, const QString& sql) : PostgresStatement(std::move(link), sql)
{
    if (isOneSelect(QString::fromUtf8(m_sql)))
        m_screenSql = "SELECT * FROM (" + m_sql + "\n) AS vq_screen LIMIT " + QByteArray::number(screenRows);
}

PostgresCursor::~PostgresCursor()
{
    try {
        close();
    } catch (...) {
        // A lost connection took the cursor with it.
    }
}

int PostgresCursor::columnCount() const
{
    // The first rows bring the description with them: one exchange instead of two.
    if (!m_result)
        const_cast<PostgresCursor*>(this)->run();
    return PostgresStatement::columnCount();
}

// The read transaction's start and the first rows go to the server together: one exchange.
void PostgresCursor::run()
{
    if (m_open)
        return;
    const bool begins = m_link->readers == 0;
    PostgresLink::Sends sends;
    if (begins)
        sends = {command("BEGIN")}; // repeatable read and read only, as the connection's are
    PQclear(m_result);
    m_result = nullptr;
    // Inside a read transaction begun before, a kept plan found stale would end it for the
    // other reads in it: a cursor's declaration is planned afresh and never is.
    if (m_screenSql.isEmpty() || !begins) {
        declare(screenRows, sends);
    } else {
        const std::vector<const char*> values = valuePointers();
        m_result = m_link->runTogetherKept(sends, m_screenSql, m_params, values.data(), {}, true);
        m_done = PQntuples(m_result) < screenRows;
    }
    ++m_link->readers;
    m_open = true;
    m_session = m_link->session();
    m_chunk = screenRows * 4;
    m_row = -1;
}

// The cursor's declaration is kept by name on the connection, so it is not parsed again; it
// goes with its first `rows` and whatever is to go ahead of it.
void PostgresCursor::declare(int rows, PostgresLink::Sends sends)
{
    if (m_cursor.isEmpty())
        m_cursor = "c" + m_link->newStatementName();
    const std::vector<const char*> values = valuePointers();
    const QByteArray fetch = "FETCH FORWARD " + QByteArray::number(rows) + " FROM " + m_cursor;
    m_result = m_link->runTogetherKept(sends, "DECLARE " + m_cursor + " NO SCROLL CURSOR FOR " + m_sql, m_params,
                                       values.data(), command(fetch), !sends.empty());
    m_declared = true;
    m_done = PQntuples(m_result) < rows;
}

bool PostgresCursor::more()
{
    if (!m_open || m_done)
        return false;
    if (m_session != m_link->session() || m_link->readers == 0)
        throw EConnectionLost(QStringLiteral("A leitura foi interrompida pela perda da conexão; leia a lista de novo"));
    if (!m_declared) {
        for (int row = 0; row < PQntuples(m_result); ++row)
            ++m_shown[rowText(row)];
        PQclear(m_result);
        m_result = nullptr;
        declare(screenRows + m_chunk, {});
    } else {
        PQclear(m_result);
        m_result = nullptr;
        const QByteArray fetch = "FETCH FORWARD " + QByteArray::number(m_chunk) + " FROM " + m_cursor;
        m_result = m_link->await(PQsendQuery(m_link->handle(), fetch.constData()));
        m_done = PQntuples(m_result) < m_chunk;
    }
    m_chunk = std::min(m_chunk * 4, 4096);
    return PQntuples(m_result) > 0;
}

bool PostgresCursor::step()
{
    while (PostgresStatement::step())
        if (m_shown.isEmpty() || !passedOver())
            return true;
    return false;
}

bool PostgresCursor::passedOver()
{
    const auto it = m_shown.find(rowText(m_row));
    if (it == m_shown.end())
        return false;
    if (--*it == 0)
        m_shown.erase(it);
    return true;
}

// Every column's value, each with its length so that no two rows' texts run together.
QByteArray PostgresCursor::rowText(int row) const
{
    QByteArray text;
    for (int c = 0; c < PQnfields(m_result); ++c) {
        const bool null = PQgetisnull(m_result, row, c);
        const int size = PQgetlength(m_result, row, c);
        text += null ? QByteArray("n") : QByteArray::number(size) + ':' + QByteArray(PQgetvalue(m_result, row, c), size);
    }
    return text;
}

void PostgresCursor::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_shown.clear();
    const bool declared = std::exchange(m_declared, false);
    if (m_session != m_link->session() || m_link->readers == 0)
        return;
    // The read transaction's end ends its cursors too, and frees its snapshot at once; its
    // answer waits for the next exchange.
    if (--m_link->readers == 0)
        m_link->sendUnanswered("COMMIT");
    else if (declared)
        m_link->exec("CLOSE " + m_cursor);
}

void PostgresCursor::reset()
{
    close();
    PostgresStatement::reset();
}

}
