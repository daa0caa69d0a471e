// How the order list and an order grow with the orders stored: the list's first screen and its
// whole read with the clients' names, and an order of 5 lines through the data module, at
// 10,000, 100,000, 1,000,000 and 3,000,000 orders, each against the limit in the same run
// (one statement with the name joined in, read by type, with the layer's page cache; the
// statements an order needs with the same two commits), printed as one table.
// usage: vq_bench_growth <database of 10,000 orders> <of 100,000> <of 1,000,000> <of 3,000,000>
#include "bench/Alias.h"
#include "bench/ListLimit.h"
#include "bench/Measure.h"
#include "bench/OrderLimit.h"
#include "bench/OrderList.h"
#include "bench/OrderSteps.h"
#include "data/base.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int screenRuns = 41;
constexpr int wholeRuns = bench::minimumRuns;
// An order's two durable commits wait on the disk, which answers in its own time: more runs
// than the others, so that a few slow flushes decide no cell.
constexpr int orderRuns = 3 * bench::minimumRuns;
constexpr int ordersPerRun = 10;

// The targets, each a ratio to the limit: the first screen's, the whole read's and the order's at 1M.
constexpr double screenTarget = 1.5;
constexpr double wholeTarget = 1.3;
constexpr double orderTarget = 1.3;

struct Sample {
    const char* orders; // as printed
    QString path;
};

struct Figures {
    std::pair<bench::Timing, bench::Timing> screen, whole, order; // the layer, the limit
};

Figures measureList(const QString& path, QTemporaryDir& dir)
{
    bench::useDatabase(dir, path);
    TDados dados;
    db::TQuery* q = bench::listQuery(dados, bench::allOrders);
    bench::RawList limit(path, bench::allNamed, true);
    Figures f;
    f.screen = bench::measurePair(screenRuns, [&] { bench::readList(q, 30); }, [&] { limit.read(30); });
    f.whole = bench::measurePair(wholeRuns, [&] { bench::readList(q, -1); }, [&] { limit.read(-1); });
    return f;
}

// On a copy: the orders taken stay in it. Per order, from runs of ten orders each.
void measureOrder(const QString& sample, QTemporaryDir& dir, Figures& f)
{
    const QString copy = dir.filePath("growth.sqlite");
    QFile::remove(copy);
    if (!QFile::copy(sample, copy)) {
        std::fprintf(stderr, "%s could not be copied into %s\n", qPrintable(sample), qPrintable(dir.path()));
        std::exit(1);
    }
    {
        bench::useDatabase(dir, copy);
        TDados dados;
        Dados = &dados;
        bench::RawOrderLimit limit(copy);
        int client = 0;
        const auto t = bench::measurePair(
            orderRuns,
            [&] {
                for (int i = 0; i < ordersPerRun; ++i)
                    bench::layerOrder(dados, 1 + client++ % 100);
            },
            [&] {
                for (int i = 0; i < ordersPerRun; ++i)
                    limit.takeOrder(1 + client++ % 100);
            });
        Dados = nullptr;
        const auto each = [](bench::Timing x) { return bench::Timing{x.min / ordersPerRun, x.median / ordersPerRun}; };
        f.order = {each(t.first), each(t.second)};
    }
    for (const char* end : {"", "-wal", "-shm"})
        QFile::remove(copy + QLatin1String(end));
}

// A ratio over its target is marked and counted.
void printCell(std::pair<bench::Timing, bench::Timing> t, double target, int width)
{
    const double ratio = t.second.median > 0 ? t.first.median / t.second.median : 0;
    const bool over = ratio > target;
    if (over)
        ++bench::failureCount();
    std::printf("  %*.3f %*.3f %5.2f%s", width, t.first.median, width, t.second.median, ratio, over ? "*" : " ");
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: %s <database of 10,000 orders> <of 100,000> <of 1,000,000> <of 3,000,000>\n", argv[0]);
        return 2;
    }
    std::vector<Sample> samples{{"10,000", {}}, {"100,000", {}}, {"1,000,000", {}}, {"3,000,000", {}}};
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i].path = QFileInfo(QString::fromLocal8Bit(argv[i + 1])).absoluteFilePath();
    QTemporaryDir dir;

    std::printf("growth with the orders stored: the layer against the limit in the same run (medians, ms)\n");
    std::printf("%-10s  %-26s  %-32s  %-26s\n", "", "first 30 rows with names", "whole list read with names",
                "order of 5 lines, per order");
    std::printf("%-10s  %8s %8s %5s   %11s %11s %5s   %8s %8s %5s\n", "orders", "layer", "limit", "ratio", "layer",
                "limit", "ratio", "layer", "limit", "ratio");
    std::fflush(stdout);
    for (const Sample& s : samples) {
        Figures f = measureList(s.path, dir);
        measureOrder(s.path, dir, f);
        std::printf("%-10s", s.orders);
        printCell(f.screen, screenTarget, 8);
        printCell(f.whole, wholeTarget, 11);
        printCell(f.order, orderTarget, 8);
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("%-10s  %8s %8s %5.2f   %11s %11s %5.2f   %8s %8s %5.2f\n", "target", "", "", screenTarget, "", "",
                wholeTarget, "", "", orderTarget);
    std::printf("medians of %d runs (first screen), %d (whole read), %d runs of %d orders (order), the layer and the "
                "limit in turns; * a ratio over its target\n",
                screenRuns, wholeRuns, orderRuns, ordersPerRun);
    return bench::failures() ? 1 : 0;
}
