#include "data/Telefone.h"

#include <algorithm>

namespace telefone {

QString digitsOf(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

QString reversed(const QString& digits)
{
    QString r = digits;
    std::reverse(r.begin(), r.end());
    return r;
}

namespace {

// SQLite has no regular expressions of its own, and a function of ours would be missing for
// any other program writing the file: the digits are picked out one position at a time, last
// first. A telephone holds 20 characters; a longer text written behind the program's back
// keeps the digits of its first 32.
QString sqliteReversedDigits(const QString& column)
{
    constexpr int positions = 32;
    QStringList picks;
    for (int i = positions; i >= 1; --i)
        picks << QStringLiteral("CASE WHEN substr(%1,%2,1) GLOB '[0-9]' THEN substr(%1,%2,1) ELSE '' END").arg(column).arg(i);
    return picks.join(QLatin1String(" || "));
}

}

// Triggers rather than a field handler of the data module: the register's windows, the copy
// between engines, a restore and rows written by another program all store clients, and the
// engine sees every one of them. On SQLite the row is set right after its write (its own
// UPDATE does not fire the trigger again: recursive triggers are off).
QStringList digitsColumnSchema()
{
    const QString sqliteSet = QStringLiteral("UPDATE clientes SET Digitos = %1 WHERE rid = NEW.rid;").arg(sqliteReversedDigits(QStringLiteral("NEW.Telefone")));
    return {
        QStringLiteral("ALTER TABLE clientes ADD COLUMN Digitos VARCHAR(32)"),
        QStringLiteral("{sqlite} CREATE TRIGGER clientesDigitosInsert AFTER INSERT ON clientes BEGIN %1 END").arg(sqliteSet),
        QStringLiteral("{sqlite} CREATE TRIGGER clientesDigitosUpdate AFTER UPDATE OF Telefone, Digitos ON clientes BEGIN %1 END").arg(sqliteSet),
        QStringLiteral("{postgres} CREATE FUNCTION clientes_digitos() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "NEW.Digitos := reverse(regexp_replace(coalesce(NEW.Telefone, ''), '[^0-9]', '', 'g')); RETURN NEW; END $$"),
        QStringLiteral("{postgres} CREATE TRIGGER clientesDigitos BEFORE INSERT OR UPDATE ON clientes FOR EACH ROW EXECUTE FUNCTION clientes_digitos()"),
        QStringLiteral("UPDATE clientes SET Telefone = Telefone"),
        QStringLiteral("CREATE INDEX idxDigitos ON clientes (Digitos)"),
    };
}

}
