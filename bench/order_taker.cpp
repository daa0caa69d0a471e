// Takes orders through the data module as a desk does, one after another, until it is killed.
// After each order it tells when the order ended and its longest step (drawing the number,
// storing the order, each of its five lines, the commit), each a moment the operator waits:
//   <end, CLOCK_MONOTONIC nanoseconds> <longest step, microseconds>
#include "bench/Alias.h"
#include "data/base.h"

#include <QCoreApplication>
#include <QDate>
#include <QTime>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

qint64 now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}

int main(int argc, char** argv)
{
    bench::requireAliasFile(argc, argv,
                            "VORQUELL_ALIASES=<alias file> vq_order_taker\n"
                            "Takes orders into the database of alias Vorquell until it is killed.");
    QCoreApplication app(argc, argv);
    TDados dados;
    Dados = &dados;
    db::TDatabase* bd = dados.BancodeDados;
    for (;;) {
        qint64 longest = 0;
        const auto step = [&](const std::function<void()>& work) {
            const qint64 start = now();
            work();
            longest = std::max(longest, now() - start);
        };
        int numero = 0;
        step([&] { numero = dados.nextCode(dados.tbInformativoPedido); });
        step([&] {
            bd->StartTransaction();
            dados.tbPedidos->Append();
            dados.tbPedidosNumero->setAsInteger(numero);
            dados.tbPedidosData->setAsDate(QDate::currentDate());
            dados.tbPedidosHora->setAsTime(QTime::currentTime());
            dados.tbPedidosCliente->setAsInteger(1 + numero % 1000);
            dados.tbPedidos->Post();
        });
        for (int q = 1; q <= 5; ++q)
            step([&] {
                dados.tbItens->Append();
                dados.tbItensProduto->setAsInteger(1 + q);
                dados.tbItensQuantidade->setAsInteger(q);
                dados.tbItens->Post();
            });
        step([&] { bd->Commit(); });
        std::printf("%lld %lld\n", static_cast<long long>(now()), static_cast<long long>(longest / 1000));
        std::fflush(stdout);
    }
}
