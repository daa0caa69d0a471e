#include "platform/db/Query.h"

#include "platform/db/Database.h"
#include "platform/db/Errors.h"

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
    auto stmt = prepared(m_engineSql);
    if (Fields().empty())
        createFieldsFor(*stmt);
    m_columns.clear();
    for (TField* f : Fields()) {
        if (!f->isStored())
            continue;
        int found = -1;
        for (int c = 0; c < stmt->columnCount() && found < 0; ++c)
            if (stmt->columnName(c).compare(f->FieldName(), Qt::CaseInsensitive) == 0)
                found = c;
        if (found < 0)
            error(QStringLiteral("Field '%1' not found").arg(f->FieldName()));
        m_columns.emplace_back(f->index(), found);
    }
    m_stmt = std::move(stmt);
    m_store.reset(fieldCount());
    m_cur = -1;
    m_done = false;
}

void TQuery::closeCursor()
{
    m_stmt.reset();
    m_store.reset(fieldCount());
    m_cur = -1;
    m_done = true;
}

std::unique_ptr<Statement> TQuery::prepared(const QString& sql) const
{
    auto stmt = TDatabase::find(DatabaseName)->connection().prepareReader(sql);
    for (int i = 0; i < m_paramOrder.size(); ++i)
        stmt->bind(i, const_cast<TQuery*>(this)->ParamByName(m_paramOrder[i])->Value);
    return stmt;
}

void TQuery::releaseSnapshot()
{
    m_releaseQueued = false;
    if (!m_done)
        m_stmt.reset();
}

bool TQuery::fetchOne()
{
    if (m_done)
        return false;
    if (!m_stmt) {
        // The same text read on after the rows already kept.
        auto stmt = prepared(QStringLiteral("SELECT * FROM (%1) AS rest LIMIT 9223372036854775807 OFFSET ?").arg(m_engineSql));
        stmt->bind(int(m_paramOrder.size()), QVariant(qint64(m_store.size())));
        m_stmt = std::move(stmt);
    }
    if (!m_releaseQueued) {
        m_releaseQueued = true;
        QTimer::singleShot(0, this, [this] { releaseSnapshot(); });
    }
    bool row;
    try {
        row = m_stmt->step();
    } catch (...) {
        m_done = true;
        m_stmt.reset();
        throw;
    }
    if (!row) {
        // Ending the statement at once releases the engine's read snapshot.
        m_done = true;
        m_stmt.reset();
        return false;
    }
    if (m_scratch.values.size() != size_t(fieldCount()))
        m_scratch = emptyRow();
    for (auto [field, column] : m_columns)
        m_scratch.values[size_t(field)] = m_stmt->value(column, Fields()[size_t(field)]->columnType());
    m_store.append(m_scratch);
    return true;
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
