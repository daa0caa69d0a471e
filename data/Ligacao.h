#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

namespace db {
class TDatabase;
}

// What the call card reads: the clients of a telephone, their last orders and an order's lines.
// Each is one indexed statement, read to its end at once, so that the card holds no statement
// open and the list, the registers and the order window go on as before.
namespace ligacao {

struct Cliente {
    int codigo = 0;
    QString nome, endereco, telefone;
};

struct Pedido {
    int numero = 0;
    QDate data;
    QTime hora;
    double valor = 0;
    bool liberado = false;
};

struct Item {
    int produto = 0;
    QString descricao; // empty when the product is no longer in the register
    bool produtoExiste = false;
    int quantidade = 0;
    double valor = 0;
};

struct Historico {
    QList<Pedido> ultimos; // newest first, at most `ultimosPedidos`
    int quantos = 0;
    QDate primeiro;
};

constexpr int ultimosPedidos = 5;

// The clients whose telephone matches the caller's digits (the number rule), by code.
QList<Cliente> clientesDoTelefone(db::TDatabase& database, const QString& callerDigits);
Historico historicoDoCliente(db::TDatabase& database, int cliente);
QList<Item> itensDoPedido(db::TDatabase& database, int numero);

}
