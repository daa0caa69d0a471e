#include "platform/db/SqlNames.h"

#include "platform/db/Errors.h"

#include <QRegularExpression>

namespace db {

QString sqlIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw EDatabaseError(QStringLiteral("Invalid name: '%1'").arg(name));
    return name.toLower();
}

QString tableNameFromFile(const QString& fileName)
{
    QString base = fileName;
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

QString forEngine(const QString& statement, const QString& engine)
{
    if (!statement.startsWith(QLatin1Char('{')))
        return statement;
    const qsizetype close = statement.indexOf(QLatin1Char('}'));
    const QStringView mark = QStringView(statement).mid(1, close - 1);
    if (mark != QLatin1String("sqlite") && mark != QLatin1String("postgres"))
        return statement; // "{rowid}" and the like belong to the statement itself
    return mark == engine ? statement.mid(close + 1).trimmed() : QString();
}

}
