// The registers on a shop of 100,000 clients and 10,000 products against one of 1,000 each: a
// keystroke of the telephone search to the grid painted on the client found, and opening each
// register window to its first screen painted; the raw engine doing the same reads is shown.
// usage: vq_bench_registers <database of 1,000,000 orders> <database of 1,000 orders> <shop database>
//        <database of 1,000 clients>
#include "bench/Alias.h"
#include "bench/Args.h"
#include "bench/Measure.h"
#include "bench/Paint.h"
#include "bench/Raw.h"
#include "app/Start.h"
#include "data/base.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/dbaware/DBGrid.h"
#include "registers/BuscaCliente.h"
#include "registers/Clientes.h"
#include "registers/Produtos.h"

#include <QHeaderView>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

int visibleRows(ui::TDBGrid* grid)
{
    return grid->viewport()->height() / std::max(1, grid->verticalHeader()->defaultSectionSize()) + 1;
}

// Telephones of clients drawn at random, the texts the operator types.
QStringList telephones(const QString& path, int count)
{
    bench::RawDb db(path);
    sqlite3_stmt* s = db.prepare("SELECT Telefone FROM clientes WHERE Codigo = ?");
    sqlite3_stmt* n = db.prepare("SELECT COUNT(*) FROM clientes");
    sqlite3_step(n);
    const int clients = sqlite3_column_int(n, 0);
    sqlite3_finalize(n);
    QRandomGenerator random(11);
    QStringList result;
    for (int i = 0; i < count; ++i) {
        sqlite3_bind_int(s, 1, 1 + int(random.bounded(clients)));
        if (sqlite3_step(s) == SQLITE_ROW)
            result << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    return result;
}

// The raw engine doing a keystroke's reads: the nearest client in telephone order, the count of
// the clients before it (the grid's place in its scroll bar), and the screen of rows from it,
// every column by its type.
struct RawSearch {
    bench::RawDb db;
    sqlite3_stmt* nearest = db.prepare("SELECT rid, Codigo, Nome, Endereco, Telefone FROM clientes "
                                       "WHERE Telefone >= ? ORDER BY Telefone, rid LIMIT 1");
    sqlite3_stmt* before = db.prepare("SELECT (SELECT COUNT(*) FROM clientes WHERE (Telefone, rid) < (?, ?)) "
                                      "+ (SELECT COUNT(*) FROM clientes WHERE Telefone IS NULL)");
    sqlite3_stmt* screen = db.prepare("SELECT rid, Codigo, Nome, Endereco, Telefone FROM clientes "
                                      "WHERE (Telefone, rid) >= (?, ?) ORDER BY Telefone, rid LIMIT ?");
    qint64 sink = 0;

    explicit RawSearch(const QString& path) : db(path) {}
    ~RawSearch()
    {
        for (sqlite3_stmt* s : {nearest, before, screen})
            sqlite3_finalize(s);
    }
    void run(sqlite3_stmt* s)
    {
        while (sqlite3_step(s) == SQLITE_ROW)
            sink += bench::readColumns(s);
        sqlite3_reset(s);
    }
    void key(const QString& text, int rows)
    {
        const QByteArray u = text.toUtf8();
        sqlite3_bind_text(nearest, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(nearest) != SQLITE_ROW) {
            sqlite3_reset(nearest);
            return;
        }
        const sqlite3_int64 rid = sqlite3_column_int64(nearest, 0);
        const QByteArray telefone(reinterpret_cast<const char*>(sqlite3_column_text(nearest, 4)),
                                  sqlite3_column_bytes(nearest, 4));
        sink += bench::readColumns(nearest);
        sqlite3_reset(nearest);
        for (sqlite3_stmt* s : {before, screen}) {
            sqlite3_bind_text(s, 1, telefone.constData(), int(telefone.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 2, rid);
        }
        run(before);
        sqlite3_bind_int(screen, 3, rows);
        run(screen);
    }
};

// Each run types a client's telephone from an empty text, one key at a time, each key timed
// to the grid painted on the client found; the raw reads of the same texts follow each run.
bench::LayerAndRaw searchKeystrokes(const QString& path, QTemporaryDir& dir)
{
    bench::useDatabase(dir, path);
    createProgram();
    Dados->tbClientes->setIndexName(QStringLiteral("idxTelefone"));
    FmBuscaCli->show();
    FmBuscaCli->activateWindow();
    if (!QTest::qWaitForWindowActive(FmBuscaCli))
        std::fprintf(stderr, "the client search did not become active\n");
    ui::TDBGrid* grid = FmBuscaCli->DBGrid1;
    bench::PaintWatch watch;
    watch.waitOn(grid->viewport());
    const int rows = visibleRows(grid);
    RawSearch raw(path);
    std::vector<double> layer, rawTimes;
    for (const QString& telefone : telephones(path, 7)) {
        FmBuscaCli->Edit1->clear();
        watch.waitOn(grid->viewport());
        for (int i = 0; i < telefone.size(); ++i) {
            layer.push_back(bench::total([&] {
                QTest::keyClick(FmBuscaCli->Edit1, telefone[i].toLatin1());
                watch.waitOn(grid->viewport());
            }));
            rawTimes.push_back(bench::total([&] { raw.key(telefone.left(i + 1), rows); }));
        }
        if (Dados->tbClientesTelefone->AsString() != telefone)
            std::fprintf(stderr, "the search stands on %s, not on %s\n", qPrintable(Dados->tbClientesTelefone->AsString()),
                         qPrintable(telefone));
    }
    FmBuscaCli->hide();
    Dados->tbClientes->setIndexName(QString());
    destroyProgram();
    return {bench::timingOf(layer), bench::timingOf(rawTimes)};
}

// A register window shown on a program just started, to its grid painted with the first rows.
enum class Register { Clientes, Produtos };

bench::Timing opening(const QString& path, QTemporaryDir& dir, Register which)
{
    bench::useDatabase(dir, path);
    std::vector<double> times;
    for (int run = 0; run < bench::minimumRuns; ++run) {
        createProgram();
        TCadastro* window = which == Register::Clientes ? static_cast<TCadastro*>(fmClientes) : fmProdutos;
        db::TDataSet* table = which == Register::Clientes ? static_cast<db::TDataSet*>(Dados->tbClientes) : Dados->tbProdutos;
        times.push_back(bench::total([&] {
            window->show();
            window->activateWindow();
            bench::PaintWatch watch;
            watch.ready = [&] { return window->DBGrid1->model() && window->DBGrid1->model()->rowCount() > 0 && table->Active(); };
            watch.waitOn(window->DBGrid1->viewport());
        }));
        window->hide();
        destroyProgram();
    }
    return bench::timingOf(std::move(times));
}

// The raw engine reading a register's first screen: the count and the first rows in code order,
// each run on a connection opened just before, as the window reads on a program just started.
bench::Timing rawOpening(const QString& path, const char* table, const char* columns, int rows)
{
    const QByteArray count = QByteArray("SELECT COUNT(*) FROM ") + table;
    const QByteArray first = QByteArray("SELECT ") + columns + " FROM " + table + " ORDER BY Codigo, rid LIMIT "
                           + QByteArray::number(rows);
    qint64 sink = 0;
    std::vector<double> times;
    for (int run = 0; run < bench::minimumRuns; ++run) {
        bench::RawDb db(path);
        sqlite3_stmt* c = db.prepare(count.constData());
        sqlite3_stmt* s = db.prepare(first.constData());
        times.push_back(bench::total([&] {
            for (sqlite3_stmt* each : {c, s}) {
                while (sqlite3_step(each) == SQLITE_ROW)
                    sink += bench::readColumns(each);
                sqlite3_reset(each);
            }
        }));
        sqlite3_finalize(c);
        sqlite3_finalize(s);
    }
    return sink ? bench::timingOf(std::move(times)) : bench::Timing{};
}


}

int main(int argc, char** argv)
{
    bench::offscreenUnlessAsked();
    ui::TApplication app(argc, argv);
    const bench::Databases databases(argc, argv);
    QTemporaryDir dir;
    const QString shop = dir.filePath("shop.sqlite"), registers = dir.filePath("registers.sqlite");
    QFile::copy(databases.shop, shop);
    QFile::copy(databases.registers, registers);

    const bench::LayerAndRaw big = searchKeystrokes(shop, dir);
    const bench::LayerAndRaw small = searchKeystrokes(registers, dir);
    bench::reportWithin("client search: a keystroke to the grid painted on the client found, 100,000 clients", big.layer,
                        50, big.raw, {0.01, 20});
    bench::reportGrowth("client search: the same at 100,000 against 1,000 clients", big.layer, small.layer, big.raw,
                        small.raw, 1.3);

    const bench::Timing clientsBig = opening(shop, dir, Register::Clientes);
    const bench::Timing clientsSmall = opening(registers, dir, Register::Clientes);
    bench::reportGrowth("client register opened to its first screen painted, 100,000 against 1,000 clients", clientsBig,
                        clientsSmall, rawOpening(shop, "clientes", "rid, Codigo, Nome, Endereco, Telefone", 20),
                        rawOpening(registers, "clientes", "rid, Codigo, Nome, Endereco, Telefone", 20), 1.3);

    const bench::Timing productsBig = opening(shop, dir, Register::Produtos);
    const bench::Timing productsSmall = opening(registers, dir, Register::Produtos);
    bench::reportGrowth("product register opened to its first screen painted, 10,000 against 1,000 products",
                        productsBig, productsSmall, rawOpening(shop, "produtos", "rid, Codigo, Descricao, Preco_Unit", 20),
                        rawOpening(registers, "produtos", "rid, Codigo, Descricao, Preco_Unit", 20), 1.3);
    return bench::failures() ? 1 : 0;
}
