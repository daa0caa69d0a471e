// Takes orders through the data module without end, telling each drawn and committed number,
// until it is killed.
#include "data/base.h"
#include "tests/support/WorkerArgs.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    vqtest::requireAliasFile(argc, argv,
                             "VORQUELL_ALIASES=<alias file> vq_crash_worker\n"
                             "Takes orders into the database of alias Vorquell until it is killed.");
    QCoreApplication app(argc, argv);
    TDados dados;
    Dados = &dados;
    for (;;) {
        int numero = dados.nextCode(dados.tbInformativoPedido);
        std::printf("drawn %d\n", numero);
        std::fflush(stdout);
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
        std::printf("committed %d\n", numero);
        std::fflush(stdout);
    }
}
