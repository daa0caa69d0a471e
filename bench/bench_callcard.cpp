// The call card on a shop of 100,000 clients and 1,000,000 orders against one of 1,000 of each:
// a caller ID line read to the card painted with the client and their last five orders, and
// "Repetir Último" of a ten-line order to the order window painted with its lines. The raw
// engine doing the card's reads is shown beside it.
// usage: vq_bench_callcard <database of 1,000,000 orders> <database of 1,000 orders> <shop database>
//        <database of 1,000 clients>
#include "bench/Alias.h"
#include "bench/Args.h"
#include "bench/Measure.h"
#include "bench/Paint.h"
#include "bench/Raw.h"
#include "app/Start.h"
#include "callerid/NcidSource.h"
#include "data/Telefone.h"
#include "data/base.h"
#include "desk/Ligacao.h"
#include "desk/Principal.h"
#include "order/Pedido.h"
#include "platform/ui/Application.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/dbaware/DBGrid.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The telephones of clients drawn at random among those with orders, with an area code before
// them as the line gives it.
QStringList callers(const QString& path, int count)
{
    bench::RawDb db(path);
    sqlite3_stmt* s = db.prepare("SELECT c.Telefone FROM pedidos p JOIN clientes c ON c.Codigo = p.Cliente WHERE p.Numero = ?");
    sqlite3_stmt* n = db.prepare("SELECT MAX(Numero) FROM pedidos");
    sqlite3_step(n);
    const int orders = sqlite3_column_int(n, 0);
    sqlite3_finalize(n);
    QRandomGenerator random(7);
    QStringList result;
    while (result.size() < count) {
        sqlite3_bind_int(s, 1, 1 + int(random.bounded(orders)));
        if (sqlite3_step(s) == SQLITE_ROW)
            result << "11" + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    return result;
}

// The least a program needs for the same card: the clients by the digits' index, the last five
// orders by the orders' index by client, their count and first day, the lines of the newest.
struct RawCard {
    bench::RawDb db;
    sqlite3_stmt* longer = db.prepare("SELECT Codigo, Nome, Endereco, Telefone FROM clientes WHERE Digitos >= ? AND Digitos < ?");
    sqlite3_stmt* last = db.prepare("SELECT Numero, Data, Hora, Valor, Situacao FROM pedidos WHERE Cliente = ? ORDER BY Numero DESC LIMIT 5");
    sqlite3_stmt* all = db.prepare("SELECT COUNT(*), MIN(Data) FROM pedidos WHERE Cliente = ?");
    sqlite3_stmt* lines = db.prepare("SELECT i.Produto, p.Descricao, p.Codigo, i.Quantidade, i.Valor FROM itens i "
                                     "LEFT JOIN produtos p ON p.Codigo = i.Produto WHERE i.Numero = ? ORDER BY i.rid");
    qint64 sink = 0;
    explicit RawCard(const QString& path) : db(path) { db.exec("PRAGMA cache_size=-16384"); }
    ~RawCard()
    {
        for (sqlite3_stmt* s : {longer, last, all, lines})
            sqlite3_finalize(s);
    }
    void card(const QString& number)
    {
        const QByteArray key = telefone::reversed(telefone::digitsOf(number)).toLatin1();
        QByteArray after = key;
        after.back() = char(after.back() + 1); // the benchmark's numbers do not end in 9...9
        sqlite3_bind_text(longer, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(longer, 2, after.constData(), int(after.size()), SQLITE_TRANSIENT);
        int cliente = 0;
        while (sqlite3_step(longer) == SQLITE_ROW) {
            cliente = cliente ? cliente : sqlite3_column_int(longer, 0);
            sink += bench::readColumns(longer);
        }
        sqlite3_reset(longer);
        int newest = 0;
        sqlite3_bind_int(last, 1, cliente);
        while (sqlite3_step(last) == SQLITE_ROW) {
            newest = newest ? newest : sqlite3_column_int(last, 0);
            sink += bench::readColumns(last);
        }
        sqlite3_reset(last);
        sqlite3_bind_int(all, 1, cliente);
        while (sqlite3_step(all) == SQLITE_ROW)
            sink += bench::readColumns(all);
        sqlite3_reset(all);
        sqlite3_bind_int(lines, 1, newest);
        while (sqlite3_step(lines) == SQLITE_ROW)
            sink += bench::readColumns(lines);
        sqlite3_reset(lines);
    }
};

// Each call: the NCID line read, the card filled and painted with the last orders.
bench::LayerAndRaw calls(const QString& path, QTemporaryDir& dir)
{
    bench::useDatabase(dir, path);
    createProgram();
    fmPrincipal->show();
    if (!QTest::qWaitForWindowActive(fmPrincipal))
        std::fprintf(stderr, "the main window did not become active\n");
    bench::PaintWatch watch;
    QTreeWidget* orders = fmLigacao->lvPedidos;
    watch.ready = [orders] { return orders->topLevelItemCount() > 0; };
    RawCard raw(path);
    std::vector<double> layer, rawTimes;
    const QStringList numbers = callers(path, 40);
    for (const QString& number : numbers) {
        const QByteArray line = "CID: *DATE*12312026*TIME*1450*LINE*-*NMBR*" + number.toLatin1() + "*MESG*NONE*NAME*X*";
        orders->clear();
        layer.push_back(bench::total([&] {
            const std::optional<callerid::Call> call = callerid::NcidSource::parseCid(QString::fromLatin1(line));
            fmLigacao->chamada(call->number, call->name, call->noNumber);
            watch.waitOn(orders->viewport());
        }));
        rawTimes.push_back(bench::total([&] { raw.card(number); }));
    }
    fmLigacao->hide();
    destroyProgram();
    return {bench::timingOf(layer), bench::timingOf(rawTimes)};
}

// A client whose last order has ten lines, added to the copy of the shop.
QString clientWithTenLines(const QString& path)
{
    bench::RawDb db(path, false);
    db.exec("BEGIN");
    db.exec("INSERT INTO pedidos (Numero, Data, Hora, Cliente, Valor) SELECT MAX(Numero) + 1, '2026-12-30', '10:00:00', 4242, 100 FROM pedidos");
    db.exec("INSERT INTO itens (Numero, Produto, Quantidade, Valor) SELECT (SELECT MAX(Numero) FROM pedidos), Codigo, 2, Preco_Unit "
            "FROM produtos ORDER BY Codigo LIMIT 10");
    db.exec("UPDATE informativo SET Pedido = (SELECT MAX(Numero) FROM pedidos)");
    db.exec("COMMIT");
    sqlite3_stmt* s = db.prepare("SELECT Telefone FROM clientes WHERE Codigo = 4242");
    sqlite3_step(s);
    const QString telefone = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return telefone;
}

// "Repetir Último" pressed on the card to the order window's grid painted with the ten lines;
// each run is then given up, as "&Desiste" does.
bench::Timing repeats(const QString& path, QTemporaryDir& dir)
{
    const QString telefone = clientWithTenLines(path);
    bench::useDatabase(dir, path);
    createProgram();
    fmPrincipal->show();
    if (!QTest::qWaitForWindowActive(fmPrincipal))
        std::fprintf(stderr, "the main window did not become active\n");
    fmLigacao->chamada(telefone, QString(), QString());
    bench::PaintWatch watch;
    watch.ready = [] { return fmPedidos->isVisible() && fmPedidos->DBGrid1->model()->rowCount() >= 10; };
    fmPedidos->DBGrid1->viewport()->installEventFilter(&watch);
    std::vector<double> times;
    for (int run = 0; run < 9; ++run) {
        QElapsedTimer clock;
        watch.painted = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!watch.painted || !fmPedidos->isVisible())
                return;
            times.push_back(clock.nsecsElapsed() / 1e6);
            watch.painted = false;
            fmPedidos->btDesisteClick();
        });
        poll.start(0);
        clock.start();
        fmLigacao->btRepetirClick();
        poll.stop();
    }
    fmPedidos->DBGrid1->viewport()->removeEventFilter(&watch);
    destroyProgram();
    return bench::timingOf(std::move(times));
}

}

int main(int argc, char** argv)
{
    bench::offscreenUnlessAsked();
    ui::TApplication app(argc, argv);
    const bench::Databases databases(argc, argv);
    QTemporaryDir dir;
    const QString big = dir.filePath("big.sqlite"), small = dir.filePath("small.sqlite");
    QFile::copy(databases.big, big);
    QFile::copy(databases.registers, small);

    const bench::LayerAndRaw large = calls(big, dir);
    const bench::LayerAndRaw little = calls(small, dir);
    bench::reportWithin("call card: a caller ID line read to the card painted with the client and their last 5 orders, "
                        "100,000 clients, 1,000,000 orders",
                        large.layer, 30, large.raw, {0.005, 10});
    bench::reportGrowth("call card: the same at 100,000 / 1,000,000 against 1,000 / 1,000", large.layer, little.layer,
                        large.raw, little.raw, 1.3);
    bench::reportAlone("call card: \"Repetir Último\" of a 10-line order to the order window painted with its lines, "
                       "1,000,000 orders",
                       repeats(big, dir), 50);
    return bench::failures() ? 1 : 0;
}
