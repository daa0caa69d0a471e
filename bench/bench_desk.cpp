// The main window on large histories: start-up to the first painted screen, scrolling the list
// to its last row against the raw engine and against Qt's own SQL model, and peak memory.
// usage: vq_bench_desk <database of 1,000,000 orders> <database of 1,000 orders>
#include "bench/Alias.h"
#include "bench/Args.h"
#include "bench/Measure.h"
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


// Runs the event loop until `widget` has painted after `ready` holds.
struct PaintWatch : QObject {
    bool painted = false;
    std::function<bool()> ready;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && ready())
            painted = true;
        return false;
    }
    void waitOn(QWidget* widget)
    {
        painted = false;
        widget->installEventFilter(this);
        widget->update();
        while (!painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        widget->removeEventFilter(this);
    }
};

double startUp()
{
    return bench::total([] {
        createProgram();
        fmPrincipal->show();
        fmPrincipal->activateWindow();
        PaintWatch watch;
        watch.ready = [] { return fmPrincipal->QueryPedidos->Active(); };
        watch.waitOn(fmPrincipal->DBGrid1->viewport());
    });
}

double rawReadAll(const QString& path)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    qint64 sink = 0;
    double ms = bench::total([&] {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, "Select * From Pedidos", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                sink += sqlite3_column_bytes(s, c) + sqlite3_column_int(s, c);
        sqlite3_finalize(s);
    });
    sqlite3_close(h);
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
    const QString& small = databases.small;
    QTemporaryDir dir;

    double startSmall = 0, startBig = 0;
    for (int run = 0; run < 3; ++run) {
        bench::useDatabase(dir, small);
        double s = startUp();
        destroyProgram();
        bench::useDatabase(dir, big);
        double b = startUp();
        destroyProgram();
        startSmall = run == 0 ? s : std::min(startSmall, s);
        startBig = run == 0 ? b : std::min(startBig, b);
    }
    bench::report("start-up to the first painted list, 1,000,000 against 1,000 orders", startBig, startSmall, 1.3);

    bench::useDatabase(dir, big);
    createProgram();
    fmPrincipal->show();
    fmPrincipal->activateWindow();
    PaintWatch watch;
    watch.ready = [] { return fmPrincipal->QueryPedidos->Active(); };
    watch.waitOn(fmPrincipal->DBGrid1->viewport());
    ui::TDBGrid* grid = fmPrincipal->DBGrid1;
    double scroll = bench::total([&] {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        watch.ready = [] { return !fmPrincipal->QueryPedidos->canFetchMore() && fmPrincipal->QueryPedidosNumero->AsInteger() == 1000000; };
        watch.waitOn(grid->viewport());
    });
    const double memory = peakMegabytes();
    destroyProgram();
    const double raw = rawReadAll(big);
    bench::report("scroll the list from the first to the last row, 1,000,000 orders, against raw reading", scroll, raw, 2.0);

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
    std::printf("%-75s %10.3f ms  (the list is %.1fx faster)\n", "the same scroll with QSqlQueryModel on QTableView", qtModel,
                qtModel / scroll);
    bench::report("peak memory after reaching the last row, 1,000,000 orders, against 200 MB", memory, 200, 1.0, "MB");
    return bench::failures() ? 1 : 0;
}
