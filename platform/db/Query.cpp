#include "platform/db/Query.h"

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/StatementRun.h"

#include <QTimer>

namespace db {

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
    m_text.reset();
    m_rest.reset();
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
    StatementRun stmt(prepared(m_text, m_engineSql));
    if (Fields().empty())
        createFieldsFor(*stmt);
    if (m_mappedFields != Fields())
        mapColumns(*stmt);
    m_stmt = &stmt.keep();
    m_store.reset(fieldCount());
    m_cur = -1;
    m_done = false;
    m_aheadFrom = 0;
}

// Which column of the statement each stored field reads; kept while the statement and the
// fields are the same.
void TQuery::mapColumns(const Statement& stmt)
{
    m_mappedFields.clear();
    m_columns.clear();
    m_derivedFields.clear();
    for (TField* f : Fields()) {
        if (!f->isStored()) {
            m_derivedFields.push_back(f->index());
            continue;
        }
        int found = -1;
        for (int c = 0; c < stmt.columnCount() && found < 0; ++c)
            if (stmt.columnName(c).compare(f->FieldName(), Qt::CaseInsensitive) == 0)
                found = c;
        if (found < 0)
            error(QStringLiteral("Field '%1' not found").arg(f->FieldName()));
        m_columns.push_back({f->index(), found, f->columnType(), f->FieldName()});
    }
    m_mappedFields = Fields();
}

void TQuery::closeCursor()
{
    endStatement();
    m_store.reset(fieldCount());
    m_cur = -1;
}

Statement& TQuery::prepared(std::unique_ptr<Statement>& slot, const QString& sql)
{
    TDatabase* database = TDatabase::find(DatabaseName);
    Connection& connection = database->connection();
    if (m_preparedConnection != database->connectionNumber()) {
        m_text.reset();
        m_rest.reset();
        m_preparedConnection = database->connectionNumber();
    }
    if (!slot) {
        slot = connection.prepareReader(sql);
        m_mappedFields.clear(); // a statement prepared anew is mapped anew
    }
    StatementRun run(*slot);
    for (int i = 0; i < m_paramOrder.size(); ++i)
        run->bind(i, ParamByName(m_paramOrder[i])->Value);
    return run.keep();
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
    if (m_stmt)
        m_stmt->reset();
    m_stmt = nullptr;
}

bool TQuery::fetchOne()
{
    if (m_done)
        return false;
    if (!m_stmt) {
        // The same text read on after the rows already kept.
        Statement& rest = prepared(m_rest, QStringLiteral("SELECT * FROM (%1) AS rest LIMIT 9223372036854775807 OFFSET ?").arg(m_engineSql));
        rest.bind(int(m_paramOrder.size()), QVariant(qint64(m_store.size())));
        m_stmt = &rest;
    }
    if (!m_releaseQueued) {
        m_releaseQueued = true;
        QTimer::singleShot(0, this, [this] { releaseSnapshot(); });
    }
    bool row;
    try {
        row = m_stmt->step();
    } catch (...) {
        endStatement();
        throw;
    }
    if (!row) {
        endStatement();
        return false;
    }
    try {
        m_store.appendFrom(*m_stmt, m_columns);
    } catch (...) {
        endStatement();
        throw;
    }
    return true;
}

// A server sends a cursor's rows in blocks: those already received are stored without asking it
// again, so that the lookups of a screen of rows go to it together.
void TQuery::cursorValuesAhead(int field, int most, std::vector<QVariant>& values)
{
    const int until = m_aheadFrom + most;
    while (m_store.size() < until && m_stmt && m_stmt->rowsAtHand() > 0 && fetchOne()) {
    }
    Row row;
    for (; m_aheadFrom < std::min(m_store.size(), until); ++m_aheadFrom) {
        m_store.read(m_aheadFrom, row);
        values.push_back(row.values[size_t(field)]);
    }
}

void TQuery::fetchMore()
{
    for (int i = 0; i < 256 && fetchOne(); ++i) {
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
