// The order list read through the database layer against the limit (one statement with the
// client's name joined in, read by type, with the layer's page cache) and against a raw copy of
// the layer's own steps (its overhead), in one run: opening it, reading it whole, the open
// orders of a shop and the orders of one day, and the nearest search of the client search.
// usage: vq_bench_db <database of 1,000,000 orders> <database of 1,000 orders> <shop database>
//        <database of 1,000 clients>
#include "bench/Alias.h"
#include "bench/Args.h"
#include "bench/Measure.h"
#include "bench/OrderList.h"
#include "bench/ListLimit.h"
#include "bench/Raw.h"
#include "data/base.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// Runs the same list on the large and then the small database, keeping the first-30-row times of
// both passes so that growth can be reported once the loop has ended.
void benchList(const bench::Databases& dbs, QTemporaryDir& dir)
{
    // Index 0 holds the 1,000,000-order pass and index 1 the 1,000-order pass; the growth report
    // below relies on that order.
    bench::Timing first30[2], limit30s[2];
    for (int pass = 0; pass < 2; ++pass) {
        const QString path = pass == 0 ? dbs.big : dbs.small;
        bench::useDatabase(dir, path);
        TDados dados;
        db::TQuery* q = bench::listQuery(dados, bench::allOrders);
        // limit gets the client's name from its own joined statement, while same runs the very SQL
        // given to the layer's query, so the first sets the target and the second shows what the
        // layer adds.
        bench::RawList limit(path, bench::allNamed, true), same(path, bench::allOrders);
        const auto t = bench::measureThree(41, [&] { bench::readList(q, 30); }, [&] { limit.read(30); },
                                           [&] { same.read(30); });
        first30[pass] = t.layer;
        limit30s[pass] = t.limit;
        bench::report(pass == 0 ? "open the list, first 30 rows with names, 1,000,000 orders, against one statement"
                                : "open the list, first 30 rows with names, 1,000 orders, against one statement",
                      t.layer, t.limit, 1.5, {0.005, 1.0});
        bench::reportOverhead(t.layer, t.same);
        // A row count of -1 reads to the end of the list. Only the large database is read whole,
        // in 7 rounds instead of 41.
        if (pass == 0) {
            const auto all = bench::measureThree(7, [&] { bench::readList(q, -1); }, [&] { limit.read(-1); },
                                                 [&] { same.read(-1); });
            bench::report("read every row of the list with its client name, 1,000,000 orders, against one statement",
                          all.layer, all.limit, 1.3, {500, 6000});
            bench::reportOverhead(all.layer, all.same);
        }
    }
    bench::reportGrowth("open the list, first 30 rows, 1,000,000 against 1,000 orders", first30[0], first30[1],
                        limit30s[0], limit30s[1], 1.5);
}

// Times the pending-orders filter where nearly every stored order fails it: of 1,000,000 only the
// last 100 are still open, so a read that walked the released ones would show up here.
void benchOpenOrders(const bench::Databases& dbs, QTemporaryDir& dir)
{
    bench::useDatabase(dir, dbs.shop);
    TDados dados;
    db::TQuery* q = bench::listQuery(dados, bench::openOrders);
    bench::readList(q, 30); // a file of an earlier release is brought up to date on the first open
    // Made after the untimed read above, so both raw lists open the file as that read left it.
    bench::RawList limit(dbs.shop, bench::openNamed, true), same(dbs.shop, bench::openOrders);
    const auto t = bench::measureThree(21, [&] { bench::readList(q, 30); }, [&] { limit.read(30); },
                                       [&] { same.read(30); });
    bench::report("\"Pedidos Pendentes\", first 30 rows, a shop of 1,000,000 orders all released but the last 100",
                  t.layer, t.limit, 1.5, {0.01, 5});
    bench::reportOverhead(t.layer, t.same);
}

// The date reaches the two sides differently: the layer's query takes a typed QDate parameter, the
// raw lists take the ISO text 2021-03-15, built once outside the timed part.
void benchDay(const bench::Databases& dbs, QTemporaryDir& dir)
{
    bench::useDatabase(dir, dbs.big);
    TDados dados;
    db::TQuery* q = bench::listQuery(dados, bench::dayOrders);
    const QDate day(2021, 3, 15); // about 274 orders a day over ten years
    q->ParamByName("DataPedido")->setAsDate(day);
    bench::RawList limit(dbs.big, bench::dayNamed, true), same(dbs.big, bench::dayOrders);
    const QByteArray iso = day.toString(Qt::ISODate).toUtf8();
    const auto t = bench::measureThree(21, [&] { bench::readList(q, -1); }, [&] { limit.read(-1, iso); },
                                       [&] { same.read(-1, iso); });
    bench::report("\"Todos Pedidos do Dia\", every order of one day with names, 1,000,000 orders, against one statement",
                  t.layer, t.limit, 1.5, {0.05, 10});
    bench::reportOverhead(t.layer, t.same);
}

// Looks up the same 400 keys through the table's index and through one prepared statement; both
// times cover the whole batch and are divided afterwards.
void benchNearest(const bench::Databases& dbs, QTemporaryDir& dir)
{
    bench::useDatabase(dir, dbs.big);
    TDados dados;
    dados.tbClientes->setIndexName("idxTelefone");
    // A fixed seed gives the same keys on every run, so results can be compared between runs.
    QRandomGenerator random(7);
    const int searches = 400;
    QStringList keys;
    // The upper bound is excluded, so keys run from 20000000 to 99999998. All have eight digits,
    // which makes their text order the same as their numeric order.
    for (int i = 0; i < searches; ++i)
        keys << QString::number(random.bounded(20000000, 99999999));
    bench::RawDb raw(dbs.big);
    // The first telephone not below the key, with rid settling ties: for key 20000005 and stored
    // 20000001 and 20000010, it gives 20000010. A key above the last telephone gives no row.
    sqlite3_stmt* s = raw.prepare(
        "SELECT rid, Codigo, Nome, Endereco, Telefone FROM clientes WHERE Telefone >= ? ORDER BY Telefone, rid LIMIT 1");
    qint64 sink = 0;
    auto [layer, rawTime] = bench::measurePair(
        5,
        [&] {
            for (const QString& k : keys)
                dados.tbClientes->FindNearest({k});
        },
        [&] {
            for (const QString& k : keys) {
                const QByteArray u = k.toUtf8();
                sqlite3_bind_text(s, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
                if (sqlite3_step(s) == SQLITE_ROW)
                    for (int c = 0; c < 5; ++c)
                        sink += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c))).size();
                // SQLite refuses new bindings on a statement that has been stepped and not reset,
                // so this must come before the next key.
                sqlite3_reset(s);
            }
        });
    sqlite3_finalize(s);
    // Turns a batch time into a time per search: 0.8 ms for 400 searches becomes 0.002 ms.
    const auto each = [&](bench::Timing t) { return bench::Timing{t.min / searches, t.median / searches}; };
    bench::report("nearest search on idxTelefone, 100,000 clients (per search)", each(layer), each(rawTime), 2.0,
                  {0.002, 0.2});
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bench::Databases databases(argc, argv);
    QTemporaryDir dir;
    benchList(databases, dir);
    benchOpenOrders(databases, dir);
    benchDay(databases, dir);
    benchNearest(databases, dir);
    return bench::failures() ? 1 : 0;
}
