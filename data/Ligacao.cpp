/*
 * Looks up which clients a calling telephone belongs to, what a client has ordered and what lines
 * an order holds. Telephones are compared through the Digitos column, which keeps them reversed,
 * so that a match on the last digits becomes a match on the first ones. Statements are read and
 * reset before the results are returned as plain values.
 */
#include "data/Ligacao.h"

#include "data/Telefone.h"
#include "platform/db/Database.h"
#include "platform/db/Driver.h"

#include <algorithm>

namespace ligacao {

using db::ColumnType;

namespace {

// The digit text just after every text that begins with `prefix`, or empty when the prefix is
// all nines; digits order the same in every collation, so the range holds on both engines.
QString afterPrefix(QString prefix)
{
    // A last 9 has no next digit, so it is dropped and the digit before it raised: 1299 becomes
    // 12, then 13, and the digit texts from 1299 up to 13 are those beginning with 1299. 999
    // becomes empty: no upper bound is needed.
    while (!prefix.isEmpty() && prefix.back() == QLatin1Char('9'))
        prefix.chop(1);
    if (!prefix.isEmpty())
        prefix.back() = QChar(prefix.back().unicode() + 1);
    return prefix;
}

// Appends, so that both searches for a long number fill one list. Values are read by position and
// must follow the order of clienteColumns.
void readClientes(db::Statement& s, QList<Cliente>& into)
{
    while (s.step())
        into.append({s.value(0, ColumnType::Integer).toInt(), s.value(1, ColumnType::Text).toString(),
                     s.value(2, ColumnType::Text).toString(), s.value(3, ColumnType::Text).toString()});
    s.reset();
}

const char* const clienteColumns = "SELECT Codigo, Nome, Endereco, Telefone FROM clientes WHERE ";

}

QList<Cliente> clientesDoTelefone(db::TDatabase& database, const QString& callerDigits)
{
    QList<Cliente> found;
    if (callerDigits.isEmpty())
        return found;
    db::Connection& c = database.connection();
    const QString key = telefone::reversed(callerDigits);
    // Too few digits to match by ending: only the same whole number counts.
    if (key.size() < telefone::minimumDigits) {
        auto s = c.prepare(QString::fromLatin1(clienteColumns) + QStringLiteral("Digitos = ?"));
        s->bind(0, key);
        readClientes(*s, found);
        return found;
    }
    // The stored telephones that end with the caller's number (or are it) begin with its
    // reversed digits...
    const QString after = afterPrefix(key);
    auto longer = c.prepare(QString::fromLatin1(clienteColumns)
                            + (after.isEmpty() ? QStringLiteral("Digitos >= ?") : QStringLiteral("Digitos >= ? AND Digitos < ?")));
    longer->bind(0, key);
    // The second mark is in the statement only when there is an upper bound.
    if (!after.isEmpty())
        longer->bind(1, after);
    readClientes(*longer, found);
    // ...and those the caller's number ends with are its reversed beginnings of 8 digits or more.
    if (key.size() > telefone::minimumDigits) {
        QStringList marks;
        // Stops before the whole key, which the range above already covers, so no client is found
        // twice. With a minimum of 8, an 11-digit key gives its first 8, 9 and 10 digits, bound at
        // 0, 1 and 2.
        for (int n = telefone::minimumDigits; n < key.size(); ++n)
            marks << QStringLiteral("?");
        auto shorter = c.prepare(QString::fromLatin1(clienteColumns) + QStringLiteral("Digitos IN (%1)").arg(marks.join(", ")));
        for (int n = telefone::minimumDigits; n < key.size(); ++n)
            shorter->bind(n - telefone::minimumDigits, key.left(n));
        readClientes(*shorter, found);
    }
    // The two searches come one after the other, so their joined list has to be put in order here.
    std::sort(found.begin(), found.end(), [](const Cliente& a, const Cliente& b) { return a.codigo < b.codigo; });
    return found;
}

Historico historicoDoCliente(db::TDatabase& database, int cliente)
{
    db::Connection& c = database.connection();
    Historico h;
    // The newest orders are those with the highest Numero; Data and Hora play no part.
    auto last = c.prepare(QStringLiteral("SELECT Numero, Data, Hora, Valor, Situacao FROM pedidos WHERE Cliente = ? "
                                         "ORDER BY Numero DESC LIMIT %1").arg(ultimosPedidos));
    last->bind(0, cliente);
    while (last->step())
        h.ultimos.append({last->value(0, ColumnType::Integer).toInt(), last->value(1, ColumnType::Date).toDate(),
                          last->value(2, ColumnType::Time).toTime(), last->value(3, ColumnType::Money).toDouble(),
                          last->value(4, ColumnType::Boolean).toBool()});
    last->reset();
    // Covers all the client's orders, not just those listed above. With none, COUNT still gives a
    // row: 0, and a null MIN.
    auto all = c.prepare(QStringLiteral("SELECT COUNT(*), MIN(Data) FROM pedidos WHERE Cliente = ?"));
    all->bind(0, cliente);
    if (all->step()) {
        h.quantos = all->value(0, ColumnType::Integer).toInt();
        h.primeiro = all->value(1, ColumnType::Date).toDate();
    }
    all->reset();
    return h;
}

QList<Item> itensDoPedido(db::TDatabase& database, int numero)
{
    // The LEFT JOIN keeps a line whose product is gone: p.Codigo is then null, which sets
    // produtoExiste to false. Valor is the price stored in the line, not the product's current
    // one.
    auto s = database.connection().prepare(QStringLiteral(
        "SELECT i.Produto, p.Descricao, p.Codigo, i.Quantidade, i.Valor FROM itens i "
        "LEFT JOIN produtos p ON p.Codigo = i.Produto WHERE i.Numero = ? ORDER BY i.rid"));
    s->bind(0, numero);
    QList<Item> items;
    while (s->step())
        items.append({s->value(0, ColumnType::Integer).toInt(), s->value(1, ColumnType::Text).toString(),
                      s->value(2, ColumnType::Integer).isValid(), s->value(3, ColumnType::Integer).toInt(),
                      s->value(4, ColumnType::Money).toDouble()});
    s->reset();
    return items;
}

}
