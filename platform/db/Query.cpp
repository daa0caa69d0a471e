#include "platform/db/Query.h"

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/SqlNames.h"
#include "platform/db/StatementRun.h"

#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace db {
namespace {

// The rows whose lookups the statement reads: a screen or a day of orders. Past them a long
// reading names the same clients again and again, and the plan, whose answers are kept by key,
// costs less than a search in the engine for every row.
constexpr int rowsWithLookupsRead = 1024;

// A text the layer can read as a subquery of a statement of its own: one SELECT, and none that
// orders its rows (SQL keeps no subquery's order for the statement around it).
bool wrappable(const QString& sql)
{
    static const QRegularExpression ordered(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    return isOneSelect(sql) && !ordered.match(sql).hasMatch();
}

// The table of a text that reads one table's rows, whole or filtered, each once: empty for any
// other text.
QString tableRead(const QString& sql)
{
    static const QRegularExpression oneTable(QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+([A-Za-z_][A-Za-z0-9_]*)(\\s+where\\s[\\s\\S]*)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression more(QStringLiteral("\\b(union|intersect|except|group|having|distinct|limit|offset|join|for)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = oneTable.match(sql.trimmed());
    return m.hasMatch() && !more.match(sql).hasMatch() ? m.captured(1).toLower() : QString();
}

int columnNamed(const Statement& stmt, const QString& name)
{
    for (int c = 0; c < stmt.columnCount(); ++c)
        if (stmt.columnName(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

const QRegularExpression& plainName()
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain;
}

}

void TStrings::Clear()
{
    m_lines.clear();
    changed();
}

void TStrings::Add(const QString& line)
{
    m_lines << line;
    changed();
}

void TStrings::setText(const QString& text)
{
    m_lines = text.split(QLatin1Char('\n'));
    changed();
}

void TStrings::changed()
{
    if (OnChange)
        OnChange();
}

TQuery::TQuery(QObject* parent, const QString& name) : TDataSet(parent, name)
{
    SQL.OnChange = [this] { textChanged(); };
}

TQuery::~TQuery() = default;

// A new text closes the query and names its parameters anew; a value set for a name the new
// text still uses is kept.
void TQuery::textChanged()
{
    Close();
    std::vector<std::unique_ptr<TParam>> old = std::move(m_params);
    m_params.clear();
    m_paramOrder.clear();
    m_engineSql.clear();
    const QString text = SQL.Text();
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            m_engineSql += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            m_engineSql += c;
        } else if (c == ':' && i + 1 < text.size() && (text[i + 1].isLetter() || text[i + 1] == '_')) {
            int j = i + 1;
            while (j < text.size() && (text[j].isLetterOrNumber() || text[j] == '_'))
                ++j;
            QString name = text.mid(i + 1, j - i - 1);
            m_paramOrder << name;
            if (!ParamByName(name)) {
                auto p = std::make_unique<TParam>(name);
                for (auto& o : old)
                    if (o->Name.compare(name, Qt::CaseInsensitive) == 0)
                        p->Value = o->Value;
                m_params.push_back(std::move(p));
            }
            m_engineSql += QLatin1Char('?');
            i = j - 1;
        } else {
            m_engineSql += c;
        }
    }
    m_wrappable = wrappable(m_engineSql);
}

TParam* TQuery::ParamByName(const QString& name)
{
    for (auto& p : m_params)
        if (p->Name.compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

void TQuery::openCursor()
{
    if (m_engineSql.trimmed().isEmpty())
        error(QStringLiteral("No SQL statement available"));
    if (m_readers.size() > 16) // a few filters in turn, not every text ever read
        m_readers.clear();
    std::vector<ReadLookup> lookups;
    const TDatabase* database = TDatabase::find(DatabaseName);
    // The key depends on the text and the database's schema alone.
    if (m_keyFrom != m_engineSql || m_keyDatabase != database) {
        m_key = keyOf(database);
        m_keyFrom = m_engineSql;
        m_keyDatabase = database;
        m_alone = m_key.isEmpty() ? m_engineSql : plainRows() + QStringLiteral(" ORDER BY ") + m_key;
    }
    m_readingSql = readingText(database, lookups);
    m_rowsWithLookups = lookups.empty() ? 0 : rowsWithLookupsRead;
    Reader& r = reader(m_readingSql);
    StatementRun stmt(bound(*r.statement));
    if (Fields().empty())
        createFieldsFor(*stmt);
    if (r.mappedFields != Fields())
        mapColumns(r, *stmt, lookups);
    m_keyColumn = m_key.isEmpty() ? -1 : r.keyColumn;
    m_lastKey = std::numeric_limits<qint64>::min();
    m_columns = r.columns;
    m_storedColumns.assign(r.columns.begin(), r.columns.end() - qsizetype(lookups.size()));
    m_columnNames = r.columnNames;
    m_stmt = &stmt.keep();
    m_columnsChecked = false;
    m_stmtWithLookups = !lookups.empty();
    m_store.reset(fieldCount());
    m_cur = -1;
    m_done = false;
    m_aheadFrom = 0;
}

// A lookup that the statement can answer itself is read with the rows: one statement in place
// of one per row (or per block of rows), and on a server one exchange for a screen with its
// names. The rows' text becomes a subquery, its key column named as the engine describes it.
QString TQuery::readingText(const TDatabase* database, std::vector<ReadLookup>& lookups)
{
    forgetReadLookups();
    const bool anyLookup = std::any_of(Fields().begin(), Fields().end(), [](const TField* f) {
        return f->FieldKind == TFieldKind::fkLookup && f->LookupDataSet;
    });
    if (!anyLookup || !m_wrappable)
        return m_alone;
    const std::vector<Described>& columns = described(m_engineSql);
    lookups = readableLookups(database, [&](const TField& key) -> QString {
        const Described* found = nullptr;
        int count = 0;
        const QString name = key.FieldName();
        for (const Described& c : columns)
            if (c.name.size() == name.size() && c.name.compare(name, Qt::CaseInsensitive) == 0) {
                found = &c;
                ++count;
            }
        return count == 1 ? found->reference : QString();
    });
    if (lookups.empty())
        return m_alone;
    const auto same = [](const ReadLookup& a, const ReadLookup& b) { return a.field == b.field && a.sql == b.sql; };
    if (m_fusedFrom != m_engineSql || m_fusedKey != m_key
        || !std::equal(lookups.begin(), lookups.end(), m_fusedLookups.begin(), m_fusedLookups.end(), same)) {
        QStringList select{QStringLiteral("vq_rows.*")};
        for (size_t i = 0; i < lookups.size(); ++i)
            select << QStringLiteral("%1 AS vq_lookup%2").arg(lookups[i].sql).arg(i + 1);
        m_fused = QStringLiteral("SELECT %1 FROM (%2\n) AS vq_rows").arg(select.join(QLatin1String(", ")), m_engineSql);
        m_fusedOrdered = m_key.isEmpty() ? m_fused : m_fused + QStringLiteral(" ORDER BY ") + m_key;
        m_fusedFrom = m_engineSql;
        m_fusedKey = m_key;
        m_fusedLookups = lookups;
    }
    return m_fusedOrdered;
}

QString TQuery::plainRows() const { return QStringLiteral("SELECT * FROM (%1\n) AS vq_rows").arg(m_engineSql); }

// One of the database's own tables, whose every row the schema gives an identity of its own.
QString TQuery::keyOf(const TDatabase* database) const
{
    if (!m_wrappable || !database)
        return {};
    const QString table = tableRead(m_engineSql);
    if (table.isEmpty())
        return {};
    const QStringList columns = columnsOf(database->NewDatabaseSchema, table);
    const bool identified = std::any_of(columns.begin(), columns.end(), [](const QString& column) {
        return column.compare(QLatin1String("rid"), Qt::CaseInsensitive) == 0;
    });
    return identified ? QStringLiteral("vq_rows.rid") : QString();
}

// The columns of a text, as its first reading describes them.
const std::vector<TQuery::Described>& TQuery::described(const QString& sql)
{
    if (auto it = m_described.constFind(sql); it != m_described.cend())
        return *it;
    Reader& r = reader(sql);
    StatementRun run(bound(*r.statement));
    std::vector<Described> columns;
    for (int c = 0; c < run->columnCount(); ++c) {
        Described d{run->columnName(c), run->declaredType(c, nullptr), {}};
        if (d.type == ColumnType::Integer && plainName().match(d.name).hasMatch())
            d.reference = QStringLiteral("vq_rows.\"%1\"").arg(d.name);
        columns.push_back(std::move(d));
    }
    run.end();
    return *m_described.insert(sql, std::move(columns));
}

// Which column of the statement each stored field and each lookup it reads comes from; kept
// while the statement and the fields are the same.
void TQuery::mapColumns(Reader& r, const Statement& stmt, const std::vector<ReadLookup>& lookups)
{
    r.mappedFields.clear();
    r.columns.clear();
    r.columnNames.clear();
    m_derivedFields.clear();
    for (TField* f : Fields()) {
        if (!f->isStored()) {
            m_derivedFields.push_back(f->index());
            continue;
        }
        const int found = columnNamed(stmt, f->FieldName());
        if (found < 0)
            error(QStringLiteral("Field '%1' not found").arg(f->FieldName()));
        r.columns.push_back({f->index(), found, f->columnType(), f->FieldName()});
        r.columnNames << f->FieldName();
    }
    for (size_t i = 0; i < lookups.size(); ++i) {
        const QString name = QStringLiteral("vq_lookup%1").arg(i + 1);
        const TField* f = Fields()[size_t(lookups[i].field)];
        r.columns.push_back({f->index(), columnNamed(stmt, name), ColumnType::Text, f->FieldName()});
        r.columnNames << name;
    }
    r.keyColumn = columnNamed(stmt, QStringLiteral("rid"));
    r.mappedFields = Fields();
}

void TQuery::closeCursor()
{
    endStatement();
    m_store.reset(fieldCount());
    m_cur = -1;
}

TQuery::Reader& TQuery::reader(const QString& sql)
{
    TDatabase* database = TDatabase::find(DatabaseName);
    if (m_preparedConnection != database->connectionNumber()) {
        m_readers.clear();
        m_described.clear();
        m_preparedConnection = database->connectionNumber();
    }
    auto it = m_readers.find(sql);
    if (it == m_readers.end()) {
        auto r = std::make_shared<Reader>();
        r->statement = database->connection().prepareReader(sql);
        it = m_readers.insert(sql, std::move(r));
    }
    return **it;
}

Statement& TQuery::bound(Statement& statement)
{
    StatementRun run(statement);
    for (int i = 0; i < m_paramOrder.size(); ++i)
        run->bind(i, ParamByName(m_paramOrder[i])->Value);
    return run.keep();
}

// The text read on after the rows already kept, with its lookups or alone: after the last
// identity kept, or else past as many rows as are kept.
Statement& TQuery::restStatement(bool withLookups)
{
    if (!m_key.isEmpty()) {
        const QString rows = withLookups ? m_fused : plainRows();
        Statement& rest = bound(*reader(QStringLiteral("%1 WHERE %2 > ? ORDER BY %2").arg(rows, m_key)).statement);
        rest.bind(int(m_paramOrder.size()), QVariant(m_lastKey));
        return rest;
    }
    const QString& text = withLookups ? m_readingSql : m_engineSql;
    Statement& rest =
        bound(*reader(QStringLiteral("SELECT * FROM (%1) AS rest LIMIT 9223372036854775807 OFFSET ?").arg(text)).statement);
    rest.bind(int(m_paramOrder.size()), QVariant(qint64(m_store.size())));
    return rest;
}

// Resetting the statement ends its read and so releases the engine's snapshot.
void TQuery::endStatement()
{
    if (m_stmt)
        m_stmt->reset();
    m_stmt = nullptr;
    m_done = true;
}

void TQuery::releaseSnapshot()
{
    m_releaseQueued = false;
    if (m_stmt) {
        keepLastKey(*m_stmt);
        m_stmt->reset();
    }
    m_stmt = nullptr;
}

// A statement given up while it has rows left stands on the last row kept: the next reads on
// after its key.
void TQuery::keepLastKey(const Statement& statement)
{
    if (m_keyColumn < 0 || m_store.size() == 0)
        return;
    ColumnValue key;
    statement.read(m_keyColumn, ColumnType::Integer, key);
    m_lastKey = key.bits;
}

bool TQuery::fetchOne()
{
    if (m_done)
        return false;
    const bool withLookups = m_store.size() < m_rowsWithLookups;
    // The statement that reads on alone begins before the one with the lookups ends, so that
    // both read one snapshot.
    Statement* ending = nullptr;
    if (m_stmt && m_stmtWithLookups && !withLookups)
        ending = std::exchange(m_stmt, nullptr);
    const auto endEnding = [&] {
        if (Statement* e = std::exchange(ending, nullptr))
            e->reset();
    };
    try {
        if (ending)
            keepLastKey(*ending);
        if (!m_stmt) {
            m_stmt = &restStatement(withLookups);
            m_stmtWithLookups = withLookups;
            m_columnsChecked = false;
        }
    } catch (...) {
        endEnding();
        endStatement();
        throw;
    }
    if (!m_releaseQueued) {
        m_releaseQueued = true;
        QTimer::singleShot(0, this, [this] { releaseSnapshot(); });
    }
    bool row;
    try {
        row = m_stmt->step();
        endEnding();
    } catch (...) {
        endEnding();
        endStatement();
        throw;
    }
    if (!row) {
        endStatement();
        return false;
    }
    try {
        if (!std::exchange(m_columnsChecked, true))
            followColumns(*m_stmt);
        m_store.appendFrom(*m_stmt, m_stmtWithLookups ? m_columns : m_storedColumns, m_stmtWithLookups);
    } catch (...) {
        endStatement();
        throw;
    }
    return true;
}

// The places of the fields' columns, checked by name at a statement's first row: one made again
// after its table's columns changed (a newer program's upgrade of the schema) may give them
// elsewhere, and each is then found again by its name.
void TQuery::followColumns(const Statement& stmt)
{
    std::vector<RowStore::Column>& read = m_stmtWithLookups ? m_columns : m_storedColumns;
    const auto placed = [&](size_t i) {
        const int c = read[i].column;
        return c >= 0 && c < stmt.columnCount() && stmt.columnName(c).compare(m_columnNames[i], Qt::CaseInsensitive) == 0;
    };
    bool same = true;
    for (size_t i = 0; same && i < read.size(); ++i)
        same = placed(i);
    if (same)
        return;
    for (size_t i = 0; i < read.size(); ++i) {
        read[i].column = columnNamed(stmt, m_columnNames[i]);
        if (read[i].column < 0)
            error(QStringLiteral("Field '%1' not found").arg(m_columnNames[i]));
    }
    if (m_stmtWithLookups)
        m_storedColumns.assign(m_columns.begin(), m_columns.begin() + qsizetype(m_storedColumns.size()));
    if (m_keyColumn >= 0)
        m_keyColumn = columnNamed(stmt, QStringLiteral("rid"));
}

// The rows at hand ahead of the cursor (a server's block already received, the next rows of an
// engine in the program) are stored, so that the lookups of those rows go to the engine together.
void TQuery::cursorValuesAhead(int field, int most, std::vector<QVariant>& values)
{
    const int until = m_aheadFrom + most;
    while (m_store.size() < until && m_stmt && m_stmt->rowsAtHand() > 0 && fetchOne()) {
    }
    for (; m_aheadFrom < std::min(m_store.size(), until); ++m_aheadFrom)
        m_store.readValue(m_aheadFrom, field, values.emplace_back());
}

// A grid's next rows: up to 256, but once a row came, none that would ask a server again: the
// screen an opening received fills the grid without another exchange.
void TQuery::fetchMore()
{
    for (int i = 0; i < 256 && (i == 0 || (m_stmt && m_stmt->rowsAtHand() > 0)) && fetchOne(); ++i) {
    }
}

bool TQuery::cursorFirst()
{
    if (m_store.size() == 0)
        fetchOne();
    m_cur = m_store.size() > 0 ? 0 : -1;
    return m_cur >= 0;
}

bool TQuery::cursorLast()
{
    while (fetchOne()) {
    }
    m_cur = m_store.size() - 1;
    return m_cur >= 0;
}

bool TQuery::cursorNext()
{
    if (m_cur < 0)
        return false;
    if (m_cur + 1 >= m_store.size() && !fetchOne())
        return false;
    ++m_cur;
    return true;
}

bool TQuery::cursorPrior()
{
    if (m_cur <= 0)
        return false;
    --m_cur;
    return true;
}

bool TQuery::cursorMoveTo(int position)
{
    while (position >= m_store.size() && fetchOne()) {
    }
    if (position < 0 || position >= m_store.size())
        return false;
    m_cur = position;
    return true;
}

bool TQuery::cursorRowAt(int position, Row& out)
{
    while (position >= m_store.size() && fetchOne()) {
    }
    if (position < 0 || position >= m_store.size())
        return false;
    m_store.read(position, out);
    return true;
}

}
