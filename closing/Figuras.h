#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <vector>

namespace db {
class Connection;
}

// The figures of the closing report for the orders dated from `de` to `ate`, both included.
// Money is in whole cents, each order's and each line's amount rounded to the cent before it is
// summed, so both engines give the same exact figure.
struct Figuras {
    QDate de;
    QDate ate;

    int pedidos = 0;
    int liberados = 0;
    int abertos = 0;
    QList<int> numerosAbertos;   // the first of them, in number order
    int abertosAlem = 0;         // how many more are open than numerosAbertos holds
    int semItens = 0;            // orders with no lines, whatever their value
    int valorZero = 0;           // orders with lines whose value is 0 (or none)
    int comValor = 0;            // orders whose value is not 0: the average is theirs
    qint64 total = 0;            // sum of the orders' Valor
    int maiorNumero = 0;         // the largest order (0: none)
    qint64 maiorValor = 0;

    struct Produto {
        int codigo = 0;
        QString descricao; // empty when the product is no longer registered
        qint64 quantidade = 0;
        qint64 valor = 0; // sum of the lines' quantity × unit price
    };
    std::vector<Produto> produtos; // by value, the largest first
    qint64 totalProdutos = 0;      // sum of the lines, the base of each product's share

    struct Faixa {
        int hora = -1; // the hour of the day, 0 to 23; -1 for orders with no time
        QDate dia;     // by day: the day
        int pedidos = 0;
        qint64 valor = 0;
    };
    std::vector<Faixa> porHora; // the hours that had orders, in order; orders without a time last
    std::vector<Faixa> porDia;  // every day of a range, those without orders too; empty for one day

    bool umDia() const { return de == ate; }
    qint64 media() const { return comValor ? (total + comValor / 2) / comValor : 0; }
    qint64 mediaPorDia() const { return porDia.empty() ? 0 : total / qint64(porDia.size()); }
};

// How many open orders' numbers the report lists.
inline constexpr int numerosAbertosListados = 60;

// One grouped query for each part, all read at one moment of the database.
Figuras calcularFiguras(db::Connection& connection, const QDate& de, const QDate& ate);
