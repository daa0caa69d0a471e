// Taking an order in its window: the time from the keystroke that stores an item line to the
// order total shown, on an order of 50 lines, with 1,000,000 and with 1,000 orders stored.
// usage: vq_bench_order <database of 1,000,000 orders> <database of 1,000 orders> <shop database>
//        <database of 1,000 clients>
#include "bench/Alias.h"
#include "bench/Args.h"
#include "bench/Measure.h"
#include "app/Start.h"
#include "data/base.h"
#include "desk/Principal.h"
#include "order/Pedido.h"
#include "platform/ui/Application.h"
#include "platform/ui/dbaware/DBEdit.h"
#include "platform/ui/dbaware/DBGrid.h"
#include "platform/ui/dbaware/DBText.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {


// Each key is handled as the message loop would, before the next one comes.
void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mods);
    QCoreApplication::processEvents();
}

// Latency of storing lines 41 to 50 of a new order, added to `times`; all is rolled back
// afterwards.
void storeLatency(std::vector<double>& times)
{
    createProgram();
    Dados->nextCode(Dados->tbInformativoPedido);
    Dados->BancodeDados->StartTransaction();
    Dados->tbPedidos->Append();
    Dados->tbPedidosNumero->setAsInteger(Dados->tbInformativoPedido->AsInteger());
    Dados->tbPedidosCliente->setAsInteger(1);
    fmPedidos->show();
    fmPedidos->activateWindow();
    if (!QTest::qWaitForWindowActive(fmPedidos))
        std::fprintf(stderr, "the order window did not become active\n");
    fmPedidos->DBEdit1->setFocus();
    key(Qt::Key_Tab);
    key(Qt::Key_Tab); // leaving the header stores the order and gives the grid the focus
    while (QApplication::focusWidget() != fmPedidos->DBGrid1)
        QCoreApplication::processEvents();
    for (int line = 1; line <= 50; ++line) {
        key(Qt::Key_Down, Qt::AltModifier);
        key(Qt::Key_P);
        key(Qt::Key_Return);
        key(Qt::Key_Tab);
        key(Qt::Key_2);
        key(Qt::Key_Return);
        const QString before = fmPedidos->DBText2->text();
        double ms = bench::total([&] {
            key(Qt::Key_Down); // stores the line and begins the next
            while (fmPedidos->DBText2->text() == before)
                QCoreApplication::processEvents();
            QCoreApplication::processEvents(); // the total painted
        });
        if (line > 40)
            times.push_back(ms);
        key(Qt::Key_Home);
    }
    Dados->tbPedidos->Cancel();
    Dados->BancodeDados->Rollback();
    destroyProgram();
}

}

int main(int argc, char** argv)
{
    bench::offscreenUnlessAsked();
    ui::TApplication app(argc, argv);
    const bench::Databases databases(argc, argv);
    QTemporaryDir dir;
    // The two databases in turns, so that a slow moment of the machine falls on both alike.
    std::vector<double> bigTimes, smallTimes;
    for (int round = 0; round < bench::minimumRuns; ++round) {
        bench::useDatabase(dir, databases.big);
        storeLatency(bigTimes);
        bench::useDatabase(dir, databases.small);
        storeLatency(smallTimes);
    }
    const bench::Timing big = bench::timingOf(bigTimes), small = bench::timingOf(smallTimes);
    bench::reportAlone("order window: store a line of a 50-line order to its total shown, 1,000,000 orders", big, 50);
    bench::reportRatio("the same at 1,000,000 against 1,000 orders (layer against layer)", big, small, 1.3);
    return bench::failures() ? 1 : 0;
}
