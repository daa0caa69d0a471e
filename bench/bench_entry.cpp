// Taking an order through the data module, as "Novo Pedido" and the order window do, against
// the limit (the statements an order needs, with the same two commits) and against the raw engine
// doing the layer's own reads, lookups and writes (its overhead), at 1,000,000 and at 1,000
// orders stored.
// usage: vq_bench_entry <database of 1,000,000 orders> <database of 1,000 orders> <shop database>
//        <database of 1,000 clients>
#include "bench/Alias.h"
#include "bench/Args.h"
#include "bench/Measure.h"
#include "bench/OrderLimit.h"
#include "bench/OrderSteps.h"
#include "bench/Raw.h"
#include "data/base.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <QTime>

namespace {

// Orders taken in one timed run; the times are divided by it before they are reported.
constexpr int ordersPerRun = 10;
constexpr int lines = bench::orderLines;

// The same work on the raw engine: the counter re-read and stored, the order stored, each line
// stored with its product's price, the order's total summed over its lines with their current
// prices and stored with the order re-read; "Confirma" stores both again.
struct RawOrder {
    // Must stay the first member: the statements below are prepared from it in their initializers,
    // and members are initialized in the order they are declared.
    bench::RawDb db;
    sqlite3_stmt* counter = db.prepare("SELECT rid, Cliente, Produto, Pedido FROM informativo");
    sqlite3_stmt* storeCounter = db.prepare("UPDATE informativo SET Pedido = ? WHERE rid = ?");
    sqlite3_stmt* client = db.prepare("SELECT Nome, Nome, Endereco, Telefone FROM clientes WHERE Codigo = ? LIMIT 1");
    sqlite3_stmt* product = db.prepare("SELECT Descricao, Preco_Unit FROM produtos WHERE Codigo = ? LIMIT 1");
    sqlite3_stmt* order = db.prepare("INSERT INTO pedidos (Numero, Data, Hora, Cliente, Valor, Situacao) VALUES (?, ?, ?, ?, NULL, NULL)");
    sqlite3_stmt* rereadOrder = db.prepare("SELECT rid, Numero, Data, Hora, Cliente, Valor, Situacao FROM pedidos WHERE rid = ?");
    sqlite3_stmt* storeOrder = db.prepare("UPDATE pedidos SET Numero = ?, Data = ?, Hora = ?, Cliente = ?, Valor = ?, Situacao = ? WHERE rid = ?");
    sqlite3_stmt* line = db.prepare("INSERT INTO itens (Numero, Produto, Quantidade, Valor) VALUES (?, ?, ?, ?)");
    sqlite3_stmt* rereadLine = db.prepare("SELECT rid, Numero, Produto, Quantidade, Valor FROM itens WHERE rid = ?");
    sqlite3_stmt* storeLine = db.prepare("UPDATE itens SET Numero = ?, Produto = ?, Quantidade = ?, Valor = ? WHERE rid = ?");
    // The price comes from produtos, not from the Valor stored in the line, so a total follows the
    // product's current price. The left join keeps a line whose product is gone; its null price
    // reads as 0.
    sqlite3_stmt* sum = db.prepare("SELECT i.Quantidade, p.Preco_Unit FROM itens i LEFT JOIN produtos p ON p.Codigo = i.Produto "
                                   "WHERE i.Numero = ? ORDER BY i.Numero, i.rid");
    qint64 sink = 0;

    // With synchronous=FULL SQLite syncs to disk at each commit, so the two commits of an order
    // are part of the time measured.
    explicit RawOrder(const QString& path) : db(path, false) { db.exec("PRAGMA synchronous=FULL"); }
    // The body runs before the members are destroyed, so the statements are finalized while db
    // still exists. A statement added above has to be added to this list too.
    ~RawOrder()
    {
        for (sqlite3_stmt* s : {counter, storeCounter, client, product, order, rereadOrder, storeOrder, line, rereadLine, storeLine, sum})
            sqlite3_finalize(s);
    }
    // Serves reads and writes alike: a SELECT has every row's columns read into sink, an INSERT or
    // UPDATE here gives no row and is done in one step. The reset leaves the statement ready for
    // new bindings.
    void run(sqlite3_stmt* s)
    {
        while (sqlite3_step(s) == SQLITE_ROW)
            sink += bench::readColumns(s);
        sqlite3_reset(s);
    }
    void lookup(sqlite3_stmt* s, int key)
    {
        sqlite3_bind_int(s, 1, key);
        run(s);
    }
    void reread(sqlite3_stmt* s, sqlite3_int64 rid)
    {
        sqlite3_bind_int64(s, 1, rid);
        run(s);
    }
    // Sums quantity times current price over the lines stored so far. As takeOrder stores product
    // l with quantity l, prices of 10 and 4 for products 1 and 2 give 1 * 10 + 2 * 4 = 18 after
    // the second line.
    double total(int numero)
    {
        double t = 0;
        sqlite3_bind_int(sum, 1, numero);
        while (sqlite3_step(sum) == SQLITE_ROW)
            t += sqlite3_column_int(sum, 0) * sqlite3_column_double(sum, 1);
        sqlite3_reset(sum);
        return t;
    }
    // Repeats the whole cycle of one total: sum the lines, read the order again, look its client
    // up and write all its columns back. It runs after each line and twice more on confirming, so
    // 7 times for an order of 5 lines.
    void storeTotal(sqlite3_int64 rid, int numero, const QByteArray& d, const QByteArray& t, int cliente)
    {
        const double value = total(numero);
        reread(rereadOrder, rid);
        lookup(client, cliente);
        sqlite3_bind_int(storeOrder, 1, numero);
        sqlite3_bind_text(storeOrder, 2, d.constData(), int(d.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(storeOrder, 3, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(storeOrder, 4, cliente);
        sqlite3_bind_double(storeOrder, 5, value);
        sqlite3_bind_null(storeOrder, 6);
        sqlite3_bind_int64(storeOrder, 7, rid);
        run(storeOrder);
    }
    // produto is bound as the quantity as well, which matches the lines takeOrder inserts, where
    // both are the line's number.
    void storeLineAgain(sqlite3_int64 rid, int numero, int produto, double price)
    {
        sqlite3_bind_int(storeLine, 1, numero);
        sqlite3_bind_int(storeLine, 2, produto);
        sqlite3_bind_int(storeLine, 3, produto);
        sqlite3_bind_double(storeLine, 4, price);
        sqlite3_bind_int64(storeLine, 5, rid);
        run(storeLine);
    }

    // Takes one order from counter to commit. Expects an informativo row to exist and no
    // transaction to be open on this connection, since it begins its own.
    void takeOrder(int cliente)
    {
        sqlite3_step(counter);
        const sqlite3_int64 counterRid = sqlite3_column_int64(counter, 0);
        // The stored counter is the last number given out, so 1000000 makes this order 1000001. It
        // is read afresh for each order because other connections write to the same file between
        // runs.
        const int numero = sqlite3_column_int(counter, 3) + 1;
        sqlite3_reset(counter);
        sqlite3_bind_int(storeCounter, 1, numero);
        sqlite3_bind_int64(storeCounter, 2, counterRid);
        // Still outside any transaction, so this update commits by itself: the first of the two
        // commits. The order and its lines share the second.
        run(storeCounter);
        db.exec("BEGIN IMMEDIATE");
        const QByteArray d = QDate::currentDate().toString(Qt::ISODate).toUtf8();
        const QByteArray t = QTime::currentTime().toString(Qt::ISODate).toUtf8();
        lookup(client, cliente);
        sqlite3_bind_int(order, 1, numero);
        sqlite3_bind_text(order, 2, d.constData(), int(d.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(order, 3, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(order, 4, cliente);
        run(order);
        // Taken before the lines go in, as each later insert on this connection replaces the last
        // rowid.
        const sqlite3_int64 orderRid = sqlite3_last_insert_rowid(db.h);
        sqlite3_int64 lineRid = 0;
        double price = 0;
        for (int l = 1; l <= lines; ++l) {
            sqlite3_bind_int(product, 1, l);
            if (sqlite3_step(product) == SQLITE_ROW)
                price = sqlite3_column_double(product, 1);
            sqlite3_reset(product);
            sqlite3_bind_int(line, 1, numero);
            sqlite3_bind_int(line, 2, l);
            sqlite3_bind_int(line, 3, l);
            sqlite3_bind_double(line, 4, price);
            run(line);
            lineRid = sqlite3_last_insert_rowid(db.h);
            // The total is stored after every line, so the sum reads one row more each time: 1 + 2
            // + 3 + 4 + 5 = 15 rows for five lines.
            storeTotal(orderRid, numero, d, t, cliente);
        }
        reread(rereadOrder, orderRid); // "Confirma"
        lookup(client, cliente);
        storeTotal(orderRid, numero, d, t, cliente);
        // lineRid and price still hold the values of the last line from the loop, so only that
        // line is read and stored again.
        reread(rereadLine, lineRid);
        lookup(product, lines);
        storeLineAgain(lineRid, numero, lines, price);
        storeTotal(orderRid, numero, d, t, cliente);
        db.exec("COMMIT");
    }
};

// Times per order, not per run: layer for the data module, limit for the statements needed, same
// for RawOrder.
struct OrderTimes {
    bench::Timing layer, limit, same;
};

// Per order: the median and the fastest of runs of ten orders each, the three in turns.
OrderTimes takeOrders(const QString& sample, QTemporaryDir& dir)
{
    const QString copy = dir.filePath("entry.sqlite");
    // QFile::copy does not overwrite, so the copy left by the previous call has to go first.
    // Working on a copy keeps the sample as it was, since every run adds orders.
    QFile::remove(copy);
    QFile::copy(sample, copy);
    bench::useDatabase(dir, copy);
    TDados dados;
    // The global points at a local object, so it is set back to null below before dados goes out
    // of scope.
    Dados = &dados;
    RawOrder raw(copy);
    bench::RawOrderLimit limit(copy);
    // Shared by the three lambdas, so successive orders go to successive clients whoever takes
    // them: 0 gives client 1, 99 gives 100, and 100 starts again at 1.
    int client = 0;
    const auto t = bench::measureThree(
        7,
        [&] {
            for (int i = 0; i < ordersPerRun; ++i)
                bench::layerOrder(dados, 1 + client++ % 100);
        },
        [&] {
            for (int i = 0; i < ordersPerRun; ++i)
                limit.takeOrder(1 + client++ % 100);
        },
        [&] {
            for (int i = 0; i < ordersPerRun; ++i)
                raw.takeOrder(1 + client++ % 100);
        });
    Dados = nullptr;
    const auto each = [](bench::Timing x) { return bench::Timing{x.min / ordersPerRun, x.median / ordersPerRun}; };
    return {each(t.layer), each(t.limit), each(t.same)};
}

}

// Both sizes go through the same steps one after the other, and the exit code is taken after the
// last report so that it covers them all.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bench::Databases databases(argc, argv);
    QTemporaryDir dir;
    const OrderTimes big = takeOrders(databases.big, dir);
    const OrderTimes small = takeOrders(databases.small, dir);
    bench::report("take an order of 5 lines through the data module, 1,000,000 orders (per order), against the statements "
                  "it needs with the same two commits",
                  big.layer, big.limit, 1.3, {0.1, 5});
    bench::reportOverhead(big.layer, big.same);
    bench::report("take an order of 5 lines through the data module, 1,000 orders (per order), against the same",
                  small.layer, small.limit, 1.3, {0.1, 5});
    bench::reportOverhead(small.layer, small.same);
    bench::reportGrowth("the same at 1,000,000 against 1,000 orders", big.layer, small.layer, big.limit, small.limit, 1.1);
    return bench::failures() ? 1 : 0;
}
