// Building a thermal printer's job from the receipt, as the preview's print button does: the
// page model generated afresh, then the ESC/POS bytes, whole, before anything is sent. A receipt
// of 30 lines is held to a time of its own, as the operator waits for it; one of 1,000 lines
// against one of 100 in the same run, so that the cost is seen to grow with the lines alone.
// usage: vq_bench_thermal [database paths, unused: the orders are built here]
#include "bench/Args.h"
#include "bench/Measure.h"
#include "bench/ReceiptOrders.h"
#include "data/base.h"
#include "platform/report/escpos/Jobs.h"
#include "receipt/Cupom.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    bench::offscreenUnlessAsked();
    QApplication app(argc, argv);

    QTemporaryDir dir;
    bench::useNewDatabase(dir);
    TDados dados;
    Dados = &dados;
    bench::fillReceiptShop(dados, {{1, 30}, {2, 100}, {3, 1000}});

    TFmCupom holder;
    FmCupom = &holder;
    for (const escpos::Mode mode : {escpos::Mode::Image, escpos::Mode::Text}) {
        escpos::PrinterSettings printer;
        printer.mode = mode;
        const char* name = mode == escpos::Mode::Image ? "image" : "text";
        const auto building = [&](int numero, int runs) {
            dados.tbPedidos->FindKey({numero});
            const auto build = [&] { escpos::buildJob(holder.generate(), printer, {QStringLiteral("QRDBText5")}); };
            build(); // the first run warms the fonts and the statements
            return bench::measure(runs, build);
        };
        const bench::Timing thirty = building(1, 15);
        const bench::Timing hundred = building(2, 9);
        const bench::Timing thousand = building(3, 5);
        bench::reportAlone(qPrintable(QStringLiteral("build the %1 job of a receipt of 30 lines (generated afresh)").arg(name)),
                           thirty, 20.0);
        bench::reportRatio(
            qPrintable(QStringLiteral("build the %1 job of a receipt of 1,000 lines against one of 100 lines (linear cost)")
                           .arg(name)),
            thousand, hundred, 12.0);
    }

    FmCupom = nullptr;
    Dados = nullptr;
    return bench::failures() ? 1 : 0;
}
