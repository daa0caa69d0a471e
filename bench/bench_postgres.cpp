// The shop database on a PostgreSQL server, through the database layer against raw libpq doing
// the same reads and writes in the same run: the sample databases copied in and back with
// "--copy", the list's first screen, a 5-line order, the telephone search, and four desks
// taking orders at once against one desk alone.
// usage: vq_bench_postgres <database of 1,000,000 orders> <database of 1,000 orders> <shop database>
//        (the test server's folder in VQ_PG_CLUSTER, its socket's folder and port in that folder's
//        files "host" and "port")
//    or: vq_bench_postgres --desk|--limit-desk <port> <database> <seconds>   (one desk of the desks figure)
//    or: vq_bench_postgres --list|--order <the same databases>   (the list's or the order's figures
//        alone, on the copies an earlier run left on the same server)
#include "bench/Args.h"
#include "bench/Measure.h"
#include "bench/OrderList.h"
#include "bench/OrderSteps.h"
#include "copy/CopyDatabase.h"
#include "data/base.h"
#include "platform/db/PostgresDriver.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <vector>

namespace {

QString host, port;

// Raw libpq as a program of its own would use it: one connection, prepared statements, text
// results read by their type.
struct Raw {
    PGconn* c;
    int names = 0;
    explicit Raw(const QString& database)
    {
        const QByteArray info = "host=" + host.toUtf8() + " user=postgres port=" + port.toLatin1() + " dbname=" + database.toLatin1();
        c = PQconnectdb(info.constData());
        if (PQstatus(c) != CONNECTION_OK) {
            std::fprintf(stderr, "raw: %s", PQerrorMessage(c));
            std::exit(1);
        }
    }
    ~Raw() { PQfinish(c); }
    PGresult* ok(PGresult* r) const
    {
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "raw: %s", PQerrorMessage(c));
            std::exit(1);
        }
        return r;
    }
    void exec(const char* sql) const { PQclear(ok(PQexec(c, sql))); }
    QByteArray prepare(const char* sql)
    {
        const QByteArray name = "r" + QByteArray::number(++names);
        PQclear(ok(PQprepare(c, name.constData(), sql, 0, nullptr)));
        return name;
    }
    PGresult* run(const QByteArray& name, std::initializer_list<QByteArray> params) const
    {
        std::vector<const char*> values;
        for (const QByteArray& p : params)
            values.push_back(p.isNull() ? nullptr : p.constData());
        return ok(PQexecPrepared(c, name.constData(), int(values.size()), values.data(), nullptr, nullptr, 0));
    }
};

qint64 number(const PGresult* r, int row, int column)
{
    qint64 v = 0;
    const char* p = PQgetvalue(r, row, column);
    std::from_chars(p, p + PQgetlength(r, row, column), v);
    return v;
}

// Every column of a row as the layer reads it: numbers parsed, texts made strings.
qint64 readRow(const PGresult* r, int row)
{
    qint64 sum = 0;
    for (int c = 0; c < PQnfields(r); ++c) {
        if (PQgetisnull(r, row, c))
            continue;
        const Oid type = PQftype(r, c);
        if (type == 23 || type == 20)
            sum += number(r, row, c);
        else if (type == 701)
            sum += qint64(QByteArray(PQgetvalue(r, row, c)).toDouble());
        else
            sum += QString::fromUtf8(PQgetvalue(r, row, c), PQgetlength(r, row, c)).size();
    }
    return sum;
}

void useServerDatabase(const QTemporaryDir& dir, const QString& alias, const QString& database, bool append = false)
{
    QFile f(dir.filePath("aliases.ini"));
    f.open(QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate));
    f.write(QString("[%1]\ndriver=postgres\nhost=%2\nport=%3\ndatabase=%4\nuser=postgres\nbusy_timeout_ms=10000\n")
                .arg(alias, host, port, database)
                .toUtf8());
    f.close();
    qputenv("VORQUELL_ALIASES", QFile::encodeName(dir.filePath("aliases.ini")));
}

void addFileAlias(const QTemporaryDir& dir, const QString& alias, const QString& path)
{
    QFile f(dir.filePath("aliases.ini"));
    f.open(QIODevice::WriteOnly | QIODevice::Append);
    f.write(QString("[%1]\ndriver=sqlite\npath=%2\n").arg(alias, path).toUtf8());
}

// The sample databases copied onto the server, and the large one back to a new file.
void copyIn(const bench::Databases& dbs)
{
    Raw admin("postgres");
    admin.exec("DROP DATABASE IF EXISTS big");
    admin.exec("DROP DATABASE IF EXISTS small");
    admin.exec("CREATE DATABASE big");
    admin.exec("CREATE DATABASE small");
    QTemporaryDir dir;
    useServerDatabase(dir, "Grande", "big");
    useServerDatabase(dir, "Pequeno", "small", true);
    addFileAlias(dir, "OrigemGrande", dbs.big);
    addFileAlias(dir, "OrigemPequena", dbs.small);
    addFileAlias(dir, "Volta", dir.filePath("volta.sqlite"));
    const auto copy = [](const char* from, const char* to) {
        QElapsedTimer t;
        t.start();
        const dbcopy::Figures f = dbcopy::copyDatabase(from, to);
        qint64 rows = 0;
        for (const auto& [table, figures] : f)
            rows += figures.rows;
        std::printf("vorquell --copy %s %s: %lld rows, counts and money sums checked, %.1f s\n", from, to, rows,
                    t.elapsed() / 1000.0);
        std::fflush(stdout);
    };
    copy("OrigemPequena", "Pequeno");
    copy("OrigemGrande", "Grande");
    QFile(dir.filePath("volta.sqlite")).remove();
    copy("Grande", "Volta");
    // The copies' statistics, so that both databases are read by the plans of a settled server.
    for (const char* database : {"big", "small"})
        Raw(database).exec("VACUUM ANALYZE");
}

// The raw reading of the same screen: a cursor in a read-only snapshot, its first rows, each
// row's client name looked up.
struct RawList {
    Raw raw;
    QByteArray name;
    explicit RawList(const QString& database) : raw(database)
    {
        name = raw.prepare("SELECT nome FROM clientes WHERE codigo = $1 LIMIT 1");
    }
    qint64 read(int limit)
    {
        raw.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        raw.exec("DECLARE c NO SCROLL CURSOR FOR Select * From Pedidos");
        const QByteArray fetch = "FETCH FORWARD " + QByteArray::number(limit) + " FROM c";
        PGresult* r = raw.ok(PQexec(raw.c, fetch.constData()));
        qint64 sum = 0;
        for (int row = 0; row < PQntuples(r); ++row) {
            sum += readRow(r, row);
            PGresult* n = raw.run(name, {QByteArray(PQgetvalue(r, row, 4))});
            if (PQntuples(n))
                sum += QString::fromUtf8(PQgetvalue(n, 0, 0)).left(20).size();
            PQclear(n);
            sum += *PQgetvalue(r, row, 6) == 't' ? 8 : 9;
        }
        PQclear(r);
        raw.exec("CLOSE c; COMMIT");
        return sum;
    }
};

// The limit of the same screen: one statement with the client's name, its first 30 rows.
struct RawNamedList {
    Raw raw;
    QByteArray name;
    explicit RawNamedList(const QString& database) : raw(database)
    {
        name = raw.prepare("SELECT p.*, (SELECT c.nome FROM clientes c WHERE c.codigo = p.cliente ORDER BY c.codigo NULLS FIRST, "
                           "c.rid LIMIT 1) FROM pedidos p LIMIT 30");
    }
    qint64 read()
    {
        PGresult* r = raw.run(name, {});
        qint64 sum = 0;
        for (int row = 0; row < PQntuples(r); ++row) {
            sum += readRow(r, row);
            sum += QString::fromUtf8(PQgetvalue(r, row, 7)).left(20).size();
            sum += *PQgetvalue(r, row, 6) == 't' ? 8 : 9;
        }
        PQclear(r);
        return sum;
    }
};

// The layer's round trips to the server for one run of `work`.
long roundTripsOf(const std::function<void()>& work)
{
    const long before = db::postgresRoundTrips();
    work();
    return db::postgresRoundTrips() - before;
}

// Each round opens the layer's and the raw programs' connections afresh, so that the server's
// processes serving them start anew: in one round each side may sit for all its runs on a
// quicker or a slower processor of the machine, and the figure is the runs pooled over the
// rounds. The two sizes take turns in every round.
void benchList()
{
    QTemporaryDir dir;
    constexpr int rounds = 6;
    bench::ThreeRuns runs[2];
    long roundTrips[2] = {};
    for (int round = 0; round < rounds; ++round)
        for (int pass = 0; pass < 2; ++pass) {
            const QString database = pass == 0 ? "big" : "small";
            useServerDatabase(dir, "Vorquell", database);
            TDados dados;
            db::TQuery* q = bench::listQuery(dados, "Select * From Pedidos");
            RawList raw(database);
            RawNamedList limit(database);
            // As in the program, the list lets go of its snapshot once the turn that showed it
            // ends. Its first opening connects, as the raw programs did when made.
            const auto turnEnd = [] { QCoreApplication::processEvents(); };
            bench::readList(q, 30);
            turnEnd();
            runs[pass].take(
                9, [&] { bench::readList(q, 30); }, [&] { limit.read(); }, [&] { raw.read(30); }, turnEnd);
            roundTrips[pass] = roundTripsOf([&] { bench::readList(q, 30); });
        }
    bench::Timing first30[2], raw30[2];
    for (int pass = 0; pass < 2; ++pass) {
        const bench::ThreeTimings t = runs[pass].timings();
        first30[pass] = t.layer;
        raw30[pass] = t.limit;
        bench::report(pass == 0 ? "PostgreSQL: open the list, first 30 rows with names, 1,000,000 orders, against one join"
                                : "PostgreSQL: open the list, first 30 rows with names, 1,000 orders, against one join",
                      t.layer, t.limit, 2.0, {0.02, 20});
        bench::reportOverhead(t.layer, t.same);
        std::printf("  round trips: the layer %ld, the join 1\n", roundTrips[pass]);
    }
    bench::reportGrowth("PostgreSQL: open the list, first 30 rows, 1,000,000 against 1,000 orders", first30[0], first30[1],
                        raw30[0], raw30[1], 1.5);
}

constexpr int lines = bench::orderLines;

// The same work on raw libpq, statement for statement: the number drawn and the counters read
// back; the new order's lines shown and its client looked up; the order stored; each line
// stored with its product's price, then the order's lines summed with their current prices and
// the order locked, its client looked up and the whole row stored with its total, as it was
// read; "Confirma" storing the order and the last line again, each locked first, and the total
// once more. Every row is read by its columns' types.
struct RawOrder {
    Raw raw;
    QByteArray draw, counters, client, product, order, lockOrder, storeOrder, countLines, line, lockLine, storeLine, linesOf;
    qint64 sink = 0;
    explicit RawOrder(const QString& database) : raw(database)
    {
        draw = raw.prepare("UPDATE informativo SET pedido = coalesce(pedido, 0) + 1 WHERE rid = (SELECT min(rid) FROM informativo) "
                           "AND coalesce(pedido, 0) < $1 RETURNING rid, pedido");
        counters = raw.prepare("SELECT rid, cliente, produto, pedido FROM informativo ORDER BY rid LIMIT 128");
        client = raw.prepare("SELECT nome, nome, endereco, telefone FROM clientes WHERE codigo = $1 LIMIT 1");
        product = raw.prepare("SELECT descricao, preco_unit FROM produtos WHERE codigo = $1 LIMIT 1");
        order = raw.prepare("INSERT INTO pedidos (numero, data, hora, cliente, valor, situacao) VALUES ($1, $2, $3, $4, $5, $6) RETURNING rid");
        lockOrder = raw.prepare("SELECT rid, numero, data, hora, cliente, valor, situacao FROM pedidos WHERE rid = $1 FOR UPDATE");
        storeOrder = raw.prepare("UPDATE pedidos SET numero = $1, data = $2, hora = $3, cliente = $4, valor = $5, situacao = $6 "
                                 "WHERE rid = $7 AND numero IS NOT DISTINCT FROM $8 AND data IS NOT DISTINCT FROM $9 AND hora IS NOT "
                                 "DISTINCT FROM $10 AND cliente IS NOT DISTINCT FROM $11 AND valor IS NOT DISTINCT FROM $12 AND "
                                 "situacao IS NOT DISTINCT FROM $13");
        countLines = raw.prepare("SELECT COUNT(*) FROM itens WHERE numero = $1");
        line = raw.prepare("INSERT INTO itens (numero, produto, quantidade, valor) VALUES ($1, $2, $3, $4) RETURNING rid");
        lockLine = raw.prepare("SELECT rid, numero, produto, quantidade, valor FROM itens WHERE rid = $1 FOR UPDATE");
        storeLine = raw.prepare("UPDATE itens SET numero = $1, produto = $2, quantidade = $3, valor = $4 WHERE rid = $5 AND numero IS "
                                "NOT DISTINCT FROM $6 AND produto IS NOT DISTINCT FROM $7 AND quantidade IS NOT DISTINCT FROM $8 AND "
                                "valor IS NOT DISTINCT FROM $9");
        linesOf = raw.prepare("SELECT rid, numero, produto, quantidade, valor FROM itens WHERE numero = $1 ORDER BY numero NULLS FIRST, rid LIMIT 128");
    }
    void use(PGresult* r)
    {
        for (int row = 0; row < PQntuples(r); ++row)
            sink += readRow(r, row);
        PQclear(r);
    }
    QByteArray price(int code)
    {
        PGresult* p = raw.run(product, {QByteArray::number(code)});
        const QByteArray text = PQntuples(p) ? QByteArray(PQgetvalue(p, 0, 1)) : QByteArray("0");
        use(p);
        return text;
    }
    // The order's header as stored, and its total as last stored (null before the first line).
    QByteArray numero, date, time, cliente, rid, total;
    void storeHeader(const QByteArray& value)
    {
        use(raw.run(lockOrder, {rid}));
        use(raw.run(client, {cliente}));
        use(raw.run(storeOrder, {numero, date, time, cliente, value, QByteArray(), rid, numero, date, time, cliente, total, QByteArray()}));
        total = value;
    }
    void storeTotal()
    {
        PGresult* all = raw.run(linesOf, {numero});
        double sum = 0;
        for (int r = 0; r < PQntuples(all); ++r)
            sum += number(all, r, 3) * price(int(number(all, r, 2))).toDouble();
        use(all);
        storeHeader(QByteArray::number(sum, 'g', 17));
    }
    void take(int clientCode)
    {
        raw.exec("BEGIN");
        PGresult* d = raw.run(draw, {"2147483647"});
        numero = PQgetvalue(d, 0, 1);
        use(d);
        use(raw.run(counters, {}));
        raw.exec("COMMIT");
        cliente = QByteArray::number(clientCode);
        date = QDate::currentDate().toString(Qt::ISODate).toUtf8();
        time = QTime::currentTime().toString(Qt::ISODateWithMs).toUtf8();
        total = QByteArray();
        use(raw.run(linesOf, {numero}));
        use(raw.run(client, {cliente}));
        raw.exec("BEGIN");
        PGresult* o = raw.run(order, {numero, date, time, cliente, QByteArray(), QByteArray()});
        rid = PQgetvalue(o, 0, 0);
        use(o);
        use(raw.run(countLines, {numero}));
        QByteArray lastLine, lastPrice;
        for (int l = 1; l <= lines; ++l) {
            lastPrice = price(l);
            PGresult* li = raw.run(line, {numero, QByteArray::number(l), QByteArray::number(l), lastPrice});
            lastLine = PQgetvalue(li, 0, 0);
            use(li);
            storeTotal();
        }
        storeHeader(total); // "Confirma"
        use(raw.run(lockLine, {lastLine}));
        price(lines);
        const QByteArray l = QByteArray::number(lines);
        use(raw.run(storeLine, {numero, l, l, lastPrice, lastLine, numero, l, l, lastPrice}));
        storeTotal();
        raw.exec("COMMIT");
    }
};

// The limit of an order: what it needs and nothing more, each statement waiting for its answer.
// The number drawn and stored at once; then in one transaction the client looked up for its
// name, the order stored, each line's price read and the line stored, and the total stored.
struct RawOrderLimit {
    Raw raw;
    QByteArray draw, client, product, order, line, total;
    qint64 sink = 0;
    int statements = 0;
    explicit RawOrderLimit(const QString& database) : raw(database)
    {
        draw = raw.prepare("UPDATE informativo SET pedido = coalesce(pedido, 0) + 1 WHERE rid = (SELECT min(rid) FROM informativo) "
                           "RETURNING pedido");
        client = raw.prepare("SELECT nome, endereco, telefone FROM clientes WHERE codigo = $1 LIMIT 1");
        product = raw.prepare("SELECT descricao, preco_unit FROM produtos WHERE codigo = $1 LIMIT 1");
        order = raw.prepare("INSERT INTO pedidos (numero, data, hora, cliente) VALUES ($1, $2, $3, $4) RETURNING rid");
        line = raw.prepare("INSERT INTO itens (numero, produto, quantidade, valor) VALUES ($1, $2, $3, $4)");
        total = raw.prepare("UPDATE pedidos SET valor = $1 WHERE rid = $2");
    }
    PGresult* run(const QByteArray& name, std::initializer_list<QByteArray> params)
    {
        ++statements;
        return raw.run(name, params);
    }
    void exec(const char* sql)
    {
        ++statements;
        raw.exec(sql);
    }
    void take(int clientCode)
    {
        PGresult* d = run(draw, {});
        const QByteArray numero = PQgetvalue(d, 0, 0);
        PQclear(d);
        exec("BEGIN");
        const QByteArray cliente = QByteArray::number(clientCode);
        PGresult* c = run(client, {cliente});
        for (int r = 0; r < PQntuples(c); ++r)
            sink += readRow(c, r);
        PQclear(c);
        PGresult* o = run(order, {numero, QDate::currentDate().toString(Qt::ISODate).toUtf8(),
                                  QTime::currentTime().toString(Qt::ISODateWithMs).toUtf8(), cliente});
        const QByteArray rid = PQgetvalue(o, 0, 0);
        PQclear(o);
        double sum = 0;
        for (int l = 1; l <= lines; ++l) {
            PGresult* p = run(product, {QByteArray::number(l)});
            const QByteArray price = PQntuples(p) ? QByteArray(PQgetvalue(p, 0, 1)) : QByteArray("0");
            sink += PQntuples(p) ? readRow(p, 0) : 0;
            PQclear(p);
            sum += l * price.toDouble();
            PQclear(run(line, {numero, QByteArray::number(l), QByteArray::number(l), price}));
        }
        PQclear(run(total, {QByteArray::number(sum, 'g', 17), rid}));
        exec("COMMIT");
    }
};

// In rounds, each with fresh connections, as the list's (benchList); every program takes one
// order untimed first, which connects and parses its statements. An order is a few
// milliseconds: enough of them are pooled that the median does not follow a few rounds' luck.
void benchOrder()
{
    QTemporaryDir dir;
    useServerDatabase(dir, "Vorquell", "big");
    QRandomGenerator random(5);
    const auto client = [&] { return int(random.bounded(1, 100000)); };
    bench::ThreeRuns runs;
    long roundTrips = 0;
    int limitStatements = 0;
    for (int round = 0; round < 32; ++round) {
        TDados dados;
        RawOrder raw("big");
        RawOrderLimit limit("big");
        bench::layerOrder(dados, client());
        limit.take(client());
        raw.take(client());
        runs.take(
            15, [&] { bench::layerOrder(dados, client()); }, [&] { limit.take(client()); }, [&] { raw.take(client()); });
        limit.statements = 0;
        limit.take(1);
        limitStatements = limit.statements;
        roundTrips = roundTripsOf([&] { bench::layerOrder(dados, 1); });
    }
    const bench::ThreeTimings t = runs.timings();
    bench::report("PostgreSQL: take a 5-line order, 1,000,000 orders stored, against the statements it needs", t.layer, t.limit,
                  1.5, {0.3, 50});
    bench::reportOverhead(t.layer, t.same);
    std::printf("  round trips per order: the layer %ld, the limit %d\n", roundTrips, limitStatements);
}

void benchTelephone()
{
    QTemporaryDir dir;
    useServerDatabase(dir, "Vorquell", "big");
    TDados dados;
    dados.tbClientes->setIndexName("idxTelefone");
    QRandomGenerator random(7);
    const int searches = 400;
    QList<QByteArray> keys;
    for (int i = 0; i < searches; ++i)
        keys << QByteArray::number(random.bounded(20000000, 99999999));
    Raw raw("big");
    const QByteArray s = raw.prepare("SELECT rid, codigo, nome, endereco, telefone FROM clientes WHERE telefone >= $1 "
                                     "ORDER BY telefone NULLS FIRST, rid LIMIT 1");
    qint64 sink = 0;
    auto [layer, rawTime] = bench::measurePair(
        5,
        [&] {
            for (const QByteArray& k : keys)
                dados.tbClientes->FindNearest({QString::fromLatin1(k)});
        },
        [&] {
            for (const QByteArray& k : keys) {
                PGresult* r = raw.run(s, {k});
                if (PQntuples(r))
                    sink += readRow(r, 0);
                PQclear(r);
            }
        });
    const auto each = [&](bench::Timing t) { return bench::Timing{t.min / searches, t.median / searches}; };
    bench::report("PostgreSQL: telephone search (nearest on idxTelefone), 100,000 clients (per search)", each(layer),
                  each(rawTime), 2.0, {0.01, 2});
}

// Orders per second of `desks` programs taking orders at once for the same `seconds`: each desk
// counts the orders it ended in its window, timed from the moment every desk has its database
// open, so that neither the processes' start nor a desk still finishing after the others had
// stopped is any part of it.
double ordersPerSecond(const QString& self, const char* kind, int desks, double seconds)
{
    std::vector<std::unique_ptr<QProcess>> all;
    for (int i = 0; i < desks; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(self, {QString::fromLatin1(kind), port, "big", QString::number(seconds)});
        all.push_back(std::move(p));
    }
    for (auto& p : all)
        while (!p->canReadLine() && p->waitForReadyRead(60000)) {
        }
    for (auto& p : all)
        p->readLine();
    for (auto& p : all) {
        p->write("go\n");
        p->waitForBytesWritten();
    }
    double total = 0;
    for (auto& p : all) {
        double orders = 0, elapsed = 0;
        if (p->waitForFinished(600000) && p->exitCode() == 0
            && std::sscanf(p->readAllStandardOutput().constData(), "%lf %lf", &orders, &elapsed) == 2 && elapsed > 0)
            total += orders / elapsed;
        else
            std::fprintf(stderr, "a desk failed\n");
    }
    return total;
}

// Orders per second of one desk and of four at once, in turns; held to the medians' ratio.
// The limit's own orders taken the same way show what this machine gives four programs.
void benchDesks(const QString& self)
{
    const double seconds = 1.0;
    std::vector<double> one, four, limitOne, limitFour;
    for (int round = 0; round < bench::minimumRuns; ++round) {
        one.push_back(ordersPerSecond(self, "--desk", 1, seconds));
        four.push_back(ordersPerSecond(self, "--desk", 4, seconds));
        limitOne.push_back(ordersPerSecond(self, "--limit-desk", 1, seconds));
        limitFour.push_back(ordersPerSecond(self, "--limit-desk", 4, seconds));
    }
    const double alone = bench::timingOf(one).median, together = bench::timingOf(four).median;
    const double ratio = together / alone;
    const double limitAlone = bench::timingOf(limitOne).median, limitTogether = bench::timingOf(limitFour).median;
    std::printf("PostgreSQL: four desks taking 5-line orders at once, no pause between orders, %.0f s each\n"
                "  one desk alone %.1f orders/s, four desks %.1f orders/s (medians of %d rounds in turns): %.2fx "
                "(target >= 3.50; %d cores here)",
                seconds, alone, together, bench::minimumRuns, ratio, QThread::idealThreadCount());
    bench::detail::verdict(!(ratio >= 3.5), true); // a desk that failed leaves no ratio, and fails it
    std::printf("  the limit's orders the same way: one program %.1f orders/s, four %.1f orders/s: %.2fx\n", limitAlone,
                limitTogether, limitTogether / limitAlone);
}

// One desk: orders one after another for `seconds` from the word to go, then the number it
// ended and the seconds they took; `limit`: the limit's orders on raw libpq instead.
int desk(const QString& database, double seconds, bool limit)
{
    QTemporaryDir dir;
    useServerDatabase(dir, "Vorquell", database);
    std::unique_ptr<TDados> dados = limit ? nullptr : std::make_unique<TDados>();
    std::unique_ptr<RawOrderLimit> raw = limit ? std::make_unique<RawOrderLimit>(database) : nullptr;
    QRandomGenerator random(QRandomGenerator::global()->generate());
    std::printf("ready\n"); // then waits for the other desks, all starting at one moment
    std::fflush(stdout);
    char go[8];
    if (!std::fgets(go, sizeof go, stdin))
        return 1;
    QElapsedTimer clock;
    clock.start();
    long orders = 0;
    while (clock.nsecsElapsed() < qint64(seconds * 1e9)) {
        const int client = int(random.bounded(1, 100000));
        if (raw)
            raw->take(client);
        else
            bench::layerOrder(*dados, client);
        ++orders;
    }
    std::printf("%ld %.6f\n", orders, clock.nsecsElapsed() / 1e9);
    return 0;
}

QString serverFile(const char* name)
{
    QFile f(qEnvironmentVariable("VQ_PG_CLUSTER") + "/" + name);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no PostgreSQL server for the benchmark: VQ_PG_CLUSTER/%s is missing\n", name);
        std::exit(2);
    }
    return QString::fromLatin1(f.readAll()).trimmed();
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    host = serverFile("host");
    if (argc == 5 && (QByteArray(argv[1]) == "--desk" || QByteArray(argv[1]) == "--limit-desk")) {
        port = QString::fromLatin1(argv[2]);
        return desk(QString::fromLatin1(argv[3]), atof(argv[4]), QByteArray(argv[1]) == "--limit-desk");
    }
    const QByteArray alone = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const std::vector<std::pair<QByteArray, void (*)()>> figures = {{"--list", benchList}, {"--order", benchOrder}};
    const auto figure = std::find_if(figures.begin(), figures.end(), [&](const auto& f) { return f.first == alone; });
    std::vector<char*> args(argv, argv + argc);
    if (figure != figures.end())
        args.erase(args.begin() + 1);
    const bench::Databases databases(int(args.size()), args.data());
    port = serverFile("port");
    try {
        if (figure != figures.end()) {
            figure->second();
            return bench::failures() ? 1 : 0;
        }
        copyIn(databases);
        benchList();
        benchOrder();
        benchTelephone();
        benchDesks(QCoreApplication::applicationFilePath());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return bench::failures() ? 1 : 0;
}
