// Generating a receipt: the page model of an order of 1,000 lines against that of an order of
// 100 lines, in the same run, so that the figure is a ratio: the cost must grow linearly with
// the lines, which it would not if each line re-read the order or re-measured what came before.
// usage: vq_bench_receipt [database paths, unused: the orders are built here]
#include "bench/Args.h"
#include "bench/Measure.h"
#include "bench/ReceiptOrders.h"
#include "data/base.h"
#include "receipt/Cupom.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fprintf(stderr, "usage: %s [database paths, unused: the orders are built here]\n", argv[0]);
        return 2;
    }
    bench::offscreenUnlessAsked();
    QApplication app(argc, argv);

    QTemporaryDir dir;
    bench::useNewDatabase(dir);
    TDados dados;
    Dados = &dados;
    bench::fillReceiptShop(dados, {{1, 100}, {2, 1000}});

    TFmCupom holder;
    FmCupom = &holder;
    const auto generating = [&](int numero) {
        dados.tbPedidos->FindKey({numero});
        holder.generate(); // the first run warms the fonts and the statements
        return bench::measure(9, [&] { holder.generate(); });
    };
    const bench::Timing hundred = generating(1);
    const bench::Timing thousand = generating(2);
    bench::reportRatio("generate the receipt of 1,000 lines against one of 100 lines (linear cost, layer against layer)",
                       thousand, hundred, 12.0);

    FmCupom = nullptr;
    Dados = nullptr;
    return bench::failures() ? 1 : 0;
}
