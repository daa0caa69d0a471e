/*
 * Checks and reads the names in SQL texts by pattern, without a full parser. Names bound for a
 * statement pass through sqlIdentifier, which throws on a bad one; the schema readers instead skip
 * statements they do not recognise. Their patterns are anchored at the start, so a statement still
 * carrying an engine mark in front is not seen by them.
 */
#include "platform/db/SqlNames.h"

#include "platform/db/Errors.h"

#include <QRegularExpression>

namespace db {

QString sqlIdentifier(const QString& name)
{
    // ASCII only, unlike QChar::isLetter, so an accented letter is refused. "Itens_2" becomes
    // "itens_2", while "2itens" and an empty name throw.
    const auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; };
    bool plain = !name.isEmpty() && letter(name.front().unicode());
    for (qsizetype i = 1; plain && i < name.size(); ++i)
        plain = letter(name[i].unicode()) || (name[i] >= u'0' && name[i] <= u'9');
    if (!plain)
        throw EDatabaseError(QStringLiteral("Nome inválido: '%1'").arg(name));
    return name.toLower();
}

QString tableNameFromFile(const QString& fileName)
{
    QString base = fileName;
    // Only this ending is removed, in either case: "Pedidos.DB" gives pedidos. A folder or another
    // dot left in the name makes sqlIdentifier throw.
    if (base.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        base.chop(3);
    return sqlIdentifier(base);
}

QStringList splitFieldNames(const QString& names)
{
    QStringList result;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        result << n.trimmed();
    return result;
}

QStringList tablesOf(const QStringList& schema)
{
    static const QRegularExpression create(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (const QString& statement : schema)
        if (const QRegularExpressionMatch m = create.match(statement); m.hasMatch())
            tables << m.captured(1).toLower();
    return tables;
}

namespace {
const QRegularExpression& foldedMark()
{
    static const QRegularExpression mark(QStringLiteral("\\{folded:(\\w+)\\}"));
    return mark;
}
}

QString replaceFolded(QString statement, const QString& form)
{
    QRegularExpressionMatch m;
    // Each round replaces the first mark left and searches again from the start, because the
    // replacement shifts later positions. `form` must not itself produce a mark, or the loop would
    // not end. With "vq_fold(%1)", "{folded:Nome}" becomes "vq_fold(Nome)".
    while ((m = foldedMark().match(statement)).hasMatch())
        statement.replace(m.capturedStart(), m.capturedLength(), form.arg(m.captured(1)));
    return statement;
}

QStringList foldedIndexesOf(const QStringList& schema)
{
    // The mark must be the index's first column; one further along the list is not reported. An
    // index on Clientes ({folded:Nome}) gives "clientes.nome".
    static const QRegularExpression index(QStringLiteral("^\\s*CREATE\\s+INDEX\\s+\\w+\\s+ON\\s+(\\w+)\\s*\\(\\s*\\{folded:(\\w+)\\}"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList pairs;
    for (const QString& statement : schema)
        if (const QRegularExpressionMatch m = index.match(statement); m.hasMatch())
            pairs << (m.captured(1) + QLatin1Char('.') + m.captured(2)).toLower();
    return pairs;
}

QStringList columnsOf(const QStringList& schema, const QString& table)
{
    // The greedy body runs to the statement's last parenthesis, past those of the column types and
    // across line breaks.
    static const QRegularExpression create(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\\w+)\\s*\\((.*)\\)\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression column(QStringLiteral("^\\s*(\\w+)"));
    static const QRegularExpression added(QStringLiteral("^\\s*ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+(?:COLUMN\\s+)?(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList columns;
    for (const QString& statement : schema) {
        // A column added later is appended where its statement stands, so the schema must list the
        // table's CREATE before its ALTERs to keep the order.
        if (const QRegularExpressionMatch a = added.match(statement);
            a.hasMatch() && a.captured(1).compare(table, Qt::CaseInsensitive) == 0) {
            columns << a.captured(2);
            continue;
        }
        const QRegularExpressionMatch m = create.match(statement);
        if (!m.hasMatch() || m.captured(1).compare(table, Qt::CaseInsensitive) != 0)
            continue;
        // A column's type holds no comma at the top level: VARCHAR(50), DOUBLE PRECISION.
        int depth = 0, start = 0;
        // The extra comma ends the last column like the others. In "Id INT,Valor NUMERIC(10,2),"
        // the comma at 6 ends Id, the one at 23 is skipped at depth 1, and the added one at 26
        // ends Valor.
        const QString body = m.captured(2) + QLatin1Char(',');
        for (int i = 0; i < body.size(); ++i) {
            if (body[i] == QLatin1Char('('))
                ++depth;
            else if (body[i] == QLatin1Char(')'))
                --depth;
            else if (body[i] == QLatin1Char(',') && depth == 0) {
                if (const QRegularExpressionMatch c = column.match(body.mid(start, i - start)); c.hasMatch())
                    columns << c.captured(1);
                start = i + 1;
            }
        }
    }
    return columns;
}

bool isOneSelect(const QString& sql)
{
    // A semicolon is refused wherever it stands, even at the end or inside a quoted text, and a
    // query that begins with WITH does not pass.
    static const QRegularExpression select(QStringLiteral("^\\s*select\\s"), QRegularExpression::CaseInsensitiveOption);
    return !sql.contains(QLatin1Char(';')) && select.match(sql).hasMatch();
}

QString forEngine(const QString& statement, const QString& engine)
{
    if (!statement.startsWith(QLatin1Char('{')))
        return statement;
    const qsizetype close = statement.indexOf(QLatin1Char('}'));
    const QStringView mark = QStringView(statement).mid(1, close - 1);
    if (mark != QLatin1String("sqlite") && mark != QLatin1String("postgres"))
        return statement; // "{rowid}" and the like belong to the statement itself
    // `engine` must be spelled exactly as in the mark. The mark is cut off, so the result can go
    // straight to the engine; callers must skip an empty one.
    return mark == engine ? statement.mid(close + 1).trimmed() : QString();
}

}
