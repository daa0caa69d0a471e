#pragma once
// A shop's few days of orders, written down once: inserted into a fresh database, and summed
// here by the tests themselves, apart from the engine's queries.
#include "tests/support/Shop.h"

#include <QDate>
#include <QTime>
#include <cmath>
#include <optional>
#include <vector>

namespace vqtest {

struct FixtureLine {
    int produto;
    std::optional<int> quantidade;
    double preco;
};

struct FixtureOrder {
    int numero;
    QDate data;
    std::optional<QTime> hora;
    std::optional<bool> situacao;
    std::vector<FixtureLine> linhas;
    bool semValor = false; // Valor left null

    double valor() const
    {
        double v = 0;
        for (const FixtureLine& l : linhas)
            v += l.quantidade.value_or(0) * l.preco;
        return v;
    }
};

inline const QDate fixtureDay(2024, 5, 17);

// 17 May: released, open and unknown orders over four hours; an order without lines and one
// whose only line has no quantity; a product (7) deleted since its lines were taken. 16 and 19
// May: an order each; 18 May: none.
inline std::vector<FixtureOrder> fixtureOrders()
{
    const QDate d = fixtureDay;
    return {
        {90, d.addDays(-1), QTime(10, 0), true, {{2, 3, 32.9}}},
        {101, d, QTime(8, 15), true, {{1, 10, 0.75}, {2, 1, 32.9}}},
        {102, d, QTime(9, 40), false, {{3, 2, 18.5}}},
        {103, d, QTime(9, 5), std::nullopt, {{7, 3, 4.99}}},
        {104, d, QTime(14, 30), true, {}, true},
        {105, d, QTime(14, 59, 30), false, {{1, std::nullopt, 0.75}}},
        {106, d, QTime(20, 0), true, {{2, 2, 32.9}, {1, 4, 0.75}, {3, 1, 18.5}}},
        {107, d, std::nullopt, true, {{3, 1, 18.5}}},
        {120, d.addDays(2), QTime(11, 11), false, {{1, 2, 0.75}}},
    };
}

inline QString sqlValue(const std::optional<bool>& b) { return b ? (*b ? "TRUE" : "FALSE") : "NULL"; }

inline void insertFixture(db::Connection& c)
{
    const auto exec = [&c](const QString& sql) { c.exec(sql); };
    exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1, 'Pão francês', 0.75), "
              "(2, 'Queijo minas', 32.9), (3, 'Café \"torrado\"; 500g', 18.5), (7, 'Bolo de fubá', 4.99)");
    for (const FixtureOrder& o : fixtureOrders()) {
        exec(QStringLiteral("INSERT INTO pedidos (Numero, Data, Hora, Cliente, Valor, Situacao) VALUES (%1, '%2', %3, 1, %4, %5)")
                      .arg(o.numero)
                      .arg(o.data.toString(Qt::ISODate), o.hora ? "'" + o.hora->toString(Qt::ISODate) + "'" : QString("NULL"),
                           o.semValor ? QString("NULL") : QString::number(o.valor(), 'g', 17), sqlValue(o.situacao)));
        for (const FixtureLine& l : o.linhas)
            exec(QStringLiteral("INSERT INTO itens (Numero, Produto, Quantidade, Valor) VALUES (%1, %2, %3, %4)")
                          .arg(o.numero)
                          .arg(l.produto)
                          .arg(l.quantidade ? QString::number(*l.quantidade) : QString("NULL"), QString::number(l.preco, 'g', 17)));
    }
    exec("INSERT INTO clientes (Codigo, Nome, Endereco, Telefone) VALUES (1, 'Ana Souza', 'Rua das Flores, 120', '(11) 5555-0101')");
    exec("DELETE FROM produtos WHERE Codigo = 7");
}

inline qint64 cents(double v) { return std::llround(v * 100); }

}
