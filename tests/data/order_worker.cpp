// Takes orders through the data module as a desk does, beside other programs on the same
// database: draws order numbers, sometimes a product code (a product registered on its own)
// and a client code inside the order (a client created from the order window), stores the
// order with three lines, pauses at random and sometimes gives the order up. Tells each step:
//   pedido N | produto N | committed N C | gaveup N C | error TEXT   (C: client code or 0)
// Arguments: orders to take, random seed.
// Or: hold NUMERO MS: alters order NUMERO as the order window does (its client becomes 77),
// tells "holding", keeps it open MS milliseconds, confirms and tells "committed NUMERO 77".
#include "data/base.h"
#include "tests/support/WorkerArgs.h"

#include <QCoreApplication>
#include <QDate>
#include <QRandomGenerator>
#include <QThread>
#include <QTime>
#include <cstdio>
#include <stdexcept>

namespace {

void tell(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void pause(QRandomGenerator& random, int upToMs)
{
    QThread::usleep(random.bounded(upToMs * 1000 + 1));
}

}

int hold(int numero, int ms)
{
    TDados dados;
    Dados = &dados;
    try {
        dados.BancodeDados->StartTransaction();
        if (!dados.tbPedidos->FindKey({numero}))
            throw std::runtime_error("no such order");
        dados.tbPedidos->Edit();
        dados.tbPedidosCliente->setAsInteger(77);
        dados.tbPedidos->Post();
        tell("holding");
        QThread::msleep(ms);
        dados.BancodeDados->Commit();
        tell(QString("committed %1 77").arg(numero));
    } catch (const std::exception& e) {
        tell(QString("error %1").arg(QString::fromUtf8(e.what())));
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    vqtest::requireAliasFile(argc, argv,
                             "VORQUELL_ALIASES=<alias file> vq_order_worker [orders [seed]]\n"
                             "       VORQUELL_ALIASES=<alias file> vq_order_worker hold NUMERO MS");
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "hold")
        return hold(atoi(argv[2]), atoi(argv[3]));
    const int orders = argc > 1 ? atoi(argv[1]) : 100;
    QRandomGenerator random(argc > 2 ? quint32(atoi(argv[2])) : 1);
    TDados dados;
    Dados = &dados;
    db::TDatabase* bd = dados.BancodeDados;
    for (int i = 0; i < orders; ++i) {
        try {
            if (random.bounded(5) == 0) {
                const int produto = dados.nextCode(dados.tbInformativoProduto);
                tell(QString("produto %1").arg(produto));
                bd->StartTransaction();
                dados.tbProdutos->Append();
                dados.tbProdutosCodigo->setAsInteger(produto);
                dados.tbProdutosDescricao->setAsString(QString("Produto %1").arg(produto));
                dados.tbProdutosPreco_Unit->setAsFloat(1);
                dados.tbProdutos->Post();
                bd->Commit();
            }
            const int numero = dados.nextCode(dados.tbInformativoPedido);
            tell(QString("pedido %1").arg(numero));
            pause(random, 3);
            bd->StartTransaction();
            dados.tbPedidos->Append();
            dados.tbPedidosNumero->setAsInteger(numero);
            dados.tbPedidosData->setAsDate(QDate::currentDate());
            dados.tbPedidosHora->setAsTime(QTime::currentTime());
            int cliente = 0;
            if (random.bounded(3) == 0) {
                cliente = dados.nextCode(dados.tbInformativoCliente);
                dados.tbClientes->Append();
                dados.tbClientesCodigo->setAsInteger(cliente);
                dados.tbClientesNome->setAsString(QString("Cliente %1").arg(cliente));
                dados.tbClientes->Post();
                dados.tbPedidosCliente->setAsInteger(cliente);
            }
            dados.tbPedidos->Post();
            for (int q = 1; q <= 3; ++q) {
                dados.tbItens->Append();
                dados.tbItensProduto->setAsInteger(1000000); // the shop's one product, priced 2
                dados.tbItensQuantidade->setAsInteger(q);
                dados.tbItens->Post();
                pause(random, 1);
            }
            if (random.bounded(5) == 0) {
                dados.tbPedidos->Edit();
                dados.tbPedidos->Cancel();
                bd->Rollback();
                tell(QString("gaveup %1 %2").arg(numero).arg(cliente));
            } else {
                bd->Commit();
                tell(QString("committed %1 %2").arg(numero).arg(cliente));
            }
        } catch (const std::exception& e) {
            tell(QString("error %1").arg(QString::fromUtf8(e.what())));
            // Giving up may fail as well while the server is away: the desk tries again later.
            try {
                if (bd->InTransaction())
                    bd->Rollback();
                dados.tbPedidos->Cancel();
                dados.tbItens->Cancel();
                dados.tbClientes->Cancel();
                dados.tbProdutos->Cancel();
            } catch (const std::exception& again) {
                tell(QString("error %1").arg(QString::fromUtf8(again.what())));
                QThread::msleep(100);
            }
        }
        pause(random, 8);
    }
    return 0;
}
