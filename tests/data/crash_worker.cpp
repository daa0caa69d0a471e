// Works the data module without end until it is killed, telling each step it took: by default
// it takes orders, telling each drawn and committed number; with "deletes" it stores large
// orders and deletes each again as "&Elimina  Pedido" does, telling each one stored, each
// deletion begun and each one done.
#include "data/ExclusaoPedido.h"
#include "data/base.h"
#include "tests/support/WorkerArgs.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

namespace {

constexpr int linesPerOrder = 2000;

void say(const char* what, int numero)
{
    std::printf("%s %d\n", what, numero);
    std::fflush(stdout);
}

[[noreturn]] void takeOrders(TDados& dados)
{
    for (;;) {
        int numero = dados.nextCode(dados.tbInformativoPedido);
        say("drawn", numero);
        dados.BancodeDados->StartTransaction();
        dados.tbPedidos->Append();
        dados.tbPedidosNumero->setAsInteger(numero);
        dados.tbPedidosCliente->setAsInteger(1);
        dados.tbPedidos->Post();
        for (int q = 1; q <= 5; ++q) {
            dados.tbItens->Append();
            dados.tbItensProduto->setAsInteger(1);
            dados.tbItensQuantidade->setAsInteger(q);
            dados.tbItens->Post();
        }
        dados.BancodeDados->Commit();
        say("committed", numero);
    }
}

// The order is stored in one statement per row: how it came to be is not what is tried here.
void storeLargeOrder(TDados& dados, int numero)
{
    db::Connection& c = dados.BancodeDados->connection();
    c.begin();
    auto order = c.prepare(QStringLiteral("INSERT INTO pedidos (Numero, Cliente, Valor) VALUES (?, 1, ?)"));
    order->bind(0, numero);
    order->bind(1, 2.0 * linesPerOrder);
    order->step();
    order->reset();
    auto line = c.prepare(QStringLiteral("INSERT INTO itens (Numero, Produto, Quantidade, Valor) VALUES (?, 1, 1, 2)"));
    for (int i = 0; i < linesPerOrder; ++i) {
        line->bind(0, numero);
        line->step();
        line->reset();
    }
    c.commit();
}

[[noreturn]] void deleteOrders(TDados& dados)
{
    for (;;) {
        int numero = dados.nextCode(dados.tbInformativoPedido);
        storeLargeOrder(dados, numero);
        say("stored", numero);
        dados.tbPedidos->FindKey({numero});
        say("deleting", numero);
        excluirPedido();
        say("deleted", numero);
    }
}

}

int main(int argc, char** argv)
{
    vqtest::requireAliasFile(argc, argv,
                             "VORQUELL_ALIASES=<alias file> vq_crash_worker [deletes]\n"
                             "Takes orders into the database of alias Vorquell until it is killed; with deletes,\n"
                             "stores large orders and deletes each again.");
    QCoreApplication app(argc, argv);
    TDados dados;
    Dados = &dados;
    if (argc > 1 && std::strcmp(argv[1], "deletes") == 0)
        deleteOrders(dados);
    takeOrders(dados);
}
