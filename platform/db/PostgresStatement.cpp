/*
 * Runs one SQL statement over a shared PostgresLink and turns its text-format answers into typed
 * values. The statement's text is numbered and its parameter slots sized at construction; values
 * are then bound as text, the first step() runs the statement, and later ones walk the rows of the
 * result, from which value() and read() take the current row. reset() lets go of the result and
 * the bindings so that the same text can run again. A statement can also hand its text and values
 * to the link to travel with another statement's exchange; a write sent that way is claimed
 * through ranAhead().
 */
#include "platform/db/PostgresStatement.h"

#include "platform/db/Errors.h"
#include "platform/db/PostgresCursor.h"
#include "platform/db/IsoText.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace db {
namespace {

// The layer's '?' marks become $1, $2...; quoted text and names are copied as they are.
QByteArray numbered(const QString& sql, int* count)
{
    // For example, "a = ? AND b = '?'" becomes "a = $1 AND b = '?'" with a count of 1. A doubled
    // quote inside quoted text closes and reopens it, so the state is right again after the pair.
    // Going byte by byte is enough, since no byte of a multi-byte UTF-8 character equals a quote
    // or a question mark.
    QByteArray out;
    const QByteArray in = sql.toUtf8();
    char quote = 0;
    int n = 0;
    for (char c : in) {
        if (quote) {
            if (c == quote)
                quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$' + QByteArray::number(++n);
        } else {
            out += c;
        }
    }
    *count = n;
    return out;
}

QByteArray textOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? "t" : "f";
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isnan(d))
            return "NaN";
        if (std::isinf(d))
            return d > 0 ? "Infinity" : "-Infinity";
        // The shortest text that reads back as the same double.
        char text[32];
        // The longest such text has 24 characters, as in -2.2250738585072014e-308, so the buffer
        // holds it. to_chars writes no terminator, hence the explicit length.
        const auto end = std::to_chars(text, text + sizeof text, d).ptr;
        return QByteArray(text, int(end - text));
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QByteArray::number(v.toLongLong());
    case QMetaType::QDate:
        return isoDateText(v.toDate());
    case QMetaType::QTime:
        return isoTimeText(v.toTime());
    default:
        return v.toString().toUtf8();
    }
}

// Type identities of the server's catalogue.
enum : Oid { Bool = 16, Int8 = 20, Int2 = 21, Int4 = 23, Text = 25, Float4 = 700, Float8 = 701, BpChar = 1042,
             VarChar = 1043, Date = 1082, Time = 1083, Numeric = 1700 };

}

PostgresStatement::PostgresStatement(std::shared_ptr<PostgresLink> link, const QString& sql) : m_link(std::move(link))
{
    // The count must be known before the slots are sized. A parameter nobody binds goes to the
    // server as NULL.
    m_sql = numbered(sql, &m_params);
    m_values.resize(size_t(m_params));
    m_null.assign(size_t(m_params), true);
}

PostgresStatement* PostgresStatement::prepared(std::shared_ptr<PostgresLink> link, const QString& sql)
{
    // The caller owns the statement returned; when preparing fails it is deleted here and the
    // exception goes on.
    auto* s = new PostgresStatement(std::move(link), sql);
    try {
        s->prepare();
    } catch (...) {
        delete s;
        throw;
    }
    return s;
}

PostgresStatement::~PostgresStatement()
{
    // The link may still hold this statement's write, waiting to go with another one.
    if (m_ahead)
        m_link->dropWrite(m_ahead);
    PQclear(m_result);
    PQclear(m_description);
}

void PostgresStatement::returnRowId()
{
    // Asking twice adds the clause once. The link keeps statements by their text, so this makes it
    // a different statement there.
    if (!m_sql.endsWith(" RETURNING rid"))
        m_sql += " RETURNING rid";
}

void PostgresStatement::bind(int index, const QVariant& v)
{
    // Indexes count from 0, so index 0 fills $1.
    if (index < 0 || index >= m_params)
        throw EDBEngineError(QStringLiteral("índice de coluna fora do intervalo"));
    // The flag, not the empty bytes stored beside it, is what tells a NULL from an empty text.
    m_null[size_t(index)] = !v.isValid() || v.isNull();
    m_values[size_t(index)] = m_null[size_t(index)] ? QByteArray() : textOf(v);
}

void PostgresStatement::prepare() { m_link->prepare(m_sql, m_params); }

void PostgresStatement::readAfter(const Statement& read)
{
    // Only a plain statement on the same connection can share the exchange; otherwise nothing is
    // queued. The values are copied now, so the read must be bound before this call.
    const auto* r = dynamic_cast<const PostgresStatement*>(&read);
    if (!r || r->m_link != m_link || dynamic_cast<const PostgresCursor*>(r))
        return;
    m_link->readAfterNext({r->m_sql, r->m_params, r->m_values, r->m_null});
}

void PostgresStatement::readWithNext()
{
    if (!dynamic_cast<const PostgresCursor*>(this))
        m_link->readAfterNext({m_sql, m_params, m_values, m_null});
}

// Matched by text: a waiting read of another statement stays.
void PostgresStatement::withdrawRead() { m_link->dropReadNext(m_sql); }

bool PostgresStatement::writeAfter(Statement& write)
{
    auto* w = dynamic_cast<PostgresStatement*>(&write);
    if (!w || w == this || w->m_link != m_link || dynamic_cast<PostgresCursor*>(w))
        return false;
    // The link and the write share this answer: the link fills it when the write succeeds, and
    // ranAhead() looks there. The write's values are copied here, so later bindings do not reach
    // it.
    auto answer = std::make_shared<PostgresLink::Answer>();
    if (!m_link->writeAfterNext({m_sql, w->m_sql, w->m_params, w->m_values, w->m_null, answer}))
        return false;
    w->m_ahead = std::move(answer);
    return true;
}

bool PostgresStatement::ranAhead()
{
    const std::shared_ptr<PostgresLink::Answer> answer = std::exchange(m_ahead, nullptr);
    if (!answer)
        return false;
    // If the write is still waiting it is withdrawn, so that it cannot go after the caller has
    // been told it did not run.
    m_link->dropWrite(answer);
    // Taking the result out leaves the answer nothing to free; this statement owns it from here.
    PGresult* r = std::exchange(answer->result, nullptr);
    if (!r || PQntuples(r) == 0) {
        PQclear(r);
        return false;
    }
    PQclear(m_result);
    m_result = r;
    // The first row is current already, without a step(); a step() from here moves to the second.
    m_row = 0;
    return true;
}

std::vector<const char*> PostgresStatement::valuePointers() const
{
    std::vector<const char*> values;
    // A null pointer is how libpq is given an SQL NULL. The others point into m_values and hold
    // only until those are bound again.
    for (int i = 0; i < m_params; ++i)
        values.push_back(m_null[size_t(i)] ? nullptr : m_values[size_t(i)].constData());
    return values;
}

void PostgresStatement::run()
{
    const std::vector<const char*> values = valuePointers();
    m_result = m_link->runPrepared(m_sql, m_params, values.data());
}

bool PostgresStatement::step()
{
    // Having a result means the statement has run; it does not run again until reset() frees it.
    if (!m_result) {
        run();
        m_row = 0;
    } else {
        ++m_row;
    }
    if (m_row < PQntuples(m_result))
        return true;
    // The rows at hand are used up. When more() brings others they are counted from 0 again, and
    // may turn out to be none.
    if (!more())
        return false;
    m_row = 0;
    return m_row < PQntuples(m_result);
}

// Rows after the current one, without asking the server: with 10 rows and row 3 current, 6.
int PostgresStatement::rowsAtHand() const { return m_result ? std::max(0, PQntuples(m_result) - m_row - 1) : 0; }

const PGresult* PostgresStatement::described() const
{
    // A result describes its columns even without rows, so the server is asked only before a run.
    // That description is kept until the statement is destroyed, and reset() leaves it.
    if (m_result)
        return m_result;
    if (!m_description)
        m_description = m_link->describePrepared(m_sql, m_params);
    return m_description;
}

int PostgresStatement::columnCount() const { return PQnfields(described()); }

QString PostgresStatement::columnName(int column) const { return QString::fromUtf8(PQfname(described(), column)); }

ColumnType PostgresStatement::declaredType(int column, int* size) const
{
    const PGresult* d = described();
    if (size)
        *size = 0;
    switch (PQftype(d, column)) {
    case Int2:
    case Int4:
    case Int8:
        return ColumnType::Integer;
    case Bool:
        return ColumnType::Boolean;
    case Date:
        return ColumnType::Date;
    case Time:
        return ColumnType::Time;
    case Float4:
    case Float8:
    case Numeric:
        return ColumnType::Money;
    default:
        break;
    }
    const int mod = PQfmod(d, column);
    // The modifier of these types is the declared length plus 4: varchar(40) reports 44 and gives
    // 40. Without a declared length it is -1, and the size is 255, as for other types read as
    // text.
    if (size)
        *size = (PQftype(d, column) == VarChar || PQftype(d, column) == BpChar) && mod > 4 ? mod - 4 : 255;
    return ColumnType::Text;
}

QVariant PostgresStatement::value(int column, ColumnType as) const
{
    if (!m_result || m_row < 0 || m_row >= PQntuples(m_result) || PQgetisnull(m_result, m_row, column))
        return {};
    const char* p = PQgetvalue(m_result, m_row, column);
    const int size = PQgetlength(m_result, m_row, column);
    switch (as) {
    case ColumnType::Integer: {
        qint64 v = 0;
        // Reading stops at the first character that is no digit, so "12.50" gives 12; text that
        // starts with no number leaves 0.
        std::from_chars(p, p + size, v);
        return QVariant(v);
    }
    case ColumnType::Money: {
        double v = 0;
        if (std::from_chars(p, p + size, v).ec != std::errc())
            v = QByteArray(p, size).toDouble();
        return QVariant(v);
    }
    case ColumnType::Boolean:
        return QVariant(*p == 't' || *p == '1');
    case ColumnType::Date:
    {
        const QDate d = isoDate(p, size);
        // Text that makes no valid date reads as null, as does a time below.
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case ColumnType::Time:
    {
        const QTime t = isoTime(p, size);
        return t.isValid() ? QVariant(t) : QVariant();
    }
    case ColumnType::Text:
        break;
    }
    return QVariant(QString::fromUtf8(p, size));
}

// Straight from the row's text into the value, as value() reads it: a list reads one for every
// column of every row.
void PostgresStatement::read(int column, ColumnType as, ColumnValue& out) const
{
    // Null is set first, so each early return below leaves a null. The text of an earlier value is
    // not cleared, so the kind must be looked at before it.
    out.kind = ColumnValue::Null;
    out.bits = 0;
    if (!m_result || m_row < 0 || m_row >= PQntuples(m_result))
        return;
    // A null reads as an empty text.
    const int size = PQgetlength(m_result, m_row, column);
    // Only an empty value needs the second question; one that is not null goes on and becomes an
    // empty string.
    if (size == 0 && PQgetisnull(m_result, m_row, column))
        return;
    const char* p = PQgetvalue(m_result, m_row, column);
    switch (as) {
    case ColumnType::Integer: {
        qint64 v = 0;
        std::from_chars(p, p + size, v);
        out.kind = ColumnValue::Integer;
        out.bits = v;
        return;
    }
    case ColumnType::Money: {
        double v = 0;
        if (std::from_chars(p, p + size, v).ec != std::errc())
            v = QByteArray(p, size).toDouble();
        // The double's bit pattern is copied, not converted to an integer; it has to be copied
        // back the same way.
        std::memcpy(&out.bits, &v, sizeof v);
        out.kind = ColumnValue::Real;
        return;
    }
    case ColumnType::Boolean:
        out.kind = ColumnValue::Boolean;
        out.bits = *p == 't' || *p == '1';
        return;
    case ColumnType::Date: {
        const QDate d = isoDate(p, size);
        if (d.isValid()) {
            out.kind = ColumnValue::Date;
            out.bits = d.toJulianDay();
        }
        return;
    }
    case ColumnType::Time: {
        const QTime t = isoTime(p, size);
        if (t.isValid()) {
            out.kind = ColumnValue::Time;
            // Milliseconds since midnight: 01:00:00 is 3600000.
            out.bits = t.msecsSinceStartOfDay();
        }
        return;
    }
    case ColumnType::Text:
        out.kind = ColumnValue::Text;
        out.text = QString::fromUtf8(p, size);
        return;
    }
}

void PostgresStatement::reset()
{
    if (m_ahead) // a write that did not go is not to go later
        m_link->dropWrite(std::exchange(m_ahead, nullptr));
    PQclear(m_result);
    m_result = nullptr;
    // No row is current until the next step() runs the statement again.
    m_row = -1;
    m_null.assign(size_t(m_params), true);
}

}
