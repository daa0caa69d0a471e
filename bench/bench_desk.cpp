// The main window on large histories: scrolling the list to its last row against the raw engine
// and against Qt's own SQL model, and peak memory. (Start-up is timed from outside the program.)
// usage: vq_bench_desk <database of 1,000,000 orders> <database of 1,000 orders> <shop database>
//        <database of 1,000 clients>
#include "bench/Alias.h"
#include "bench/Args.h"
#include "bench/Measure.h"
#include "bench/Paint.h"
#include "bench/Raw.h"
#include "app/Start.h"
#include "data/base.h"
#include "desk/Principal.h"
#include "order/Pedido.h"
#include "platform/ui/Application.h"
#include "platform/ui/dbaware/DBGrid.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

using bench::PaintWatch;

// The raw engine reading what the scroll reads: every row, each column by its type, and the
// names of the last screen of rows, the only ones painted.
double rawReadAll(const QString& path)
{
    bench::RawDb db(path);
    bench::RawNames names(db);
    sqlite3_stmt* s = db.prepare("Select * From Pedidos");
    qint64 sink = 0;
    double ms = bench::total([&] {
        for (int n = 0; sqlite3_step(s) == SQLITE_ROW; ++n) {
            sink += bench::readColumns(s);
            if (n >= 1000000 - 30)
                sink += names.of(sqlite3_column_int64(s, 4));
        }
        sqlite3_reset(s);
    });
    sqlite3_finalize(s);
    return sink ? ms : ms;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

}

int main(int argc, char** argv)
{
    bench::offscreenUnlessAsked();
    ui::TApplication app(argc, argv);
    const bench::Databases databases(argc, argv);
    const QString& big = databases.big;
    QTemporaryDir dir;

    bench::useDatabase(dir, big);
    createProgram();
    fmPrincipal->show();
    fmPrincipal->activateWindow();
    PaintWatch watch;
    watch.ready = [] { return fmPrincipal->QueryPedidos->Active(); };
    watch.waitOn(fmPrincipal->DBGrid1->viewport());
    ui::TDBGrid* grid = fmPrincipal->DBGrid1;
    std::vector<double> scrolls, raws;
    for (int run = 0; run < bench::minimumRuns; ++run) {
        fmPrincipal->refreshList(); // back to the first row, nothing read beyond it
        watch.ready = [] { return fmPrincipal->QueryPedidos->Active(); };
        watch.waitOn(grid->viewport());
        scrolls.push_back(bench::total([&] {
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
            watch.ready = [] { return !fmPrincipal->QueryPedidos->canFetchMore() && fmPrincipal->QueryPedidosNumero->AsInteger() == 1000000; };
            watch.waitOn(grid->viewport());
        }));
        raws.push_back(rawReadAll(big));
    }
    const double memory = peakMegabytes();
    const bench::Timing scroll = bench::timingOf(scrolls);
    destroyProgram();
    bench::report("scroll the list from the first to the last row, 1,000,000 orders, against raw reading", scroll,
                  bench::timingOf(raws), 2.0, {150, 900});

    auto sql = QSqlDatabase::addDatabase("QSQLITE", "bench");
    sql.setDatabaseName(big);
    sql.open();
    double qtModel = bench::total([&] {
        QSqlQueryModel model;
        model.setQuery(QSqlQuery("Select * From Pedidos", sql));
        QTableView view;
        view.setModel(&model);
        view.show();
        while (model.canFetchMore())
            model.fetchMore();
        view.scrollToBottom();
        QCoreApplication::processEvents();
    });
    std::printf("the same scroll with QSqlQueryModel on QTableView, for comparison\n  %.3f ms (the list is %.1fx faster)\n",
                qtModel, qtModel / scroll.median);
    bench::reportAlone("peak memory after reaching the last row, 1,000,000 orders", {memory, memory}, 120, "MB");
    return bench::failures() ? 1 : 0;
}
