// Takes orders through the data module as a desk does, beside other programs on the same
// database: draws order numbers, sometimes a product code (a product registered on its own)
// and a client code inside the order (a client created from the order window), stores the
// order with three lines, pauses at random and sometimes gives the order up. Tells each step:
//   pedido N | produto N | committed N C | gaveup N C | error TEXT   (C: client code or 0)
// Arguments: orders to take, random seed.
#include "data/base.h"

#include <QCoreApplication>
#include <QDate>
#include <QRandomGenerator>
#include <QThread>
#include <QTime>
#include <cstdio>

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

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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
            if (bd->InTransaction())
                bd->Rollback();
            dados.tbPedidos->Cancel();
            dados.tbItens->Cancel();
            dados.tbClientes->Cancel();
            dados.tbProdutos->Cancel();
        }
        pause(random, 8);
    }
    return 0;
}
