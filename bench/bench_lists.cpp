// The order window's two lists on a shop of 100,000 clients and 10,000 products: keystrokes
// of the name list's typed search (against one indexed statement, and against themselves on
// 1,000 clients), and opening the item grid's product drop-down against one raw statement.
// usage: vq_bench_lists <database of 1,000,000 orders> <database of 1,000 orders> <shop database>
//        <database of 1,000 clients>
#include "bench/Alias.h"
#include "bench/Args.h"
#include "bench/Measure.h"
#include "bench/Raw.h"
#include "app/Start.h"
#include "data/base.h"
#include "order/Pedido.h"
#include "platform/db/SqliteFunctions.h"
#include "platform/ui/Application.h"
#include "platform/ui/dbaware/DBEdit.h"
#include "platform/ui/dbaware/DBGrid.h"
#include "platform/ui/dbaware/DBLookupComboBox.h"

#include <QTemporaryDir>
#include <QKeyEvent>
#include <QTest>

#include <functional>

namespace {

void handled() { QCoreApplication::processEvents(); }

// One typed character, accented ones too (Qt's key codes of Latin-1 letters are their capitals).
void type(QWidget* widget, QChar c)
{
    const auto key = Qt::Key(c.toUpper().unicode());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
    handled();
}

// A new order in the order window, as "Novo Pedido" leaves it.
void openOrderWindow()
{
    createProgram();
    Dados->nextCode(Dados->tbInformativoPedido);
    Dados->BancodeDados->StartTransaction();
    Dados->tbPedidos->Append();
    Dados->tbPedidosNumero->setAsInteger(Dados->tbInformativoPedido->AsInteger());
    fmPedidos->show();
    fmPedidos->activateWindow();
    if (!QTest::qWaitForWindowActive(fmPedidos))
        std::fprintf(stderr, "the order window did not become active\n");
}

// The order window's name list, with the focus, its search told the time by `now`.
ui::TDBLookupComboBox* nameList(const qint64& now)
{
    openOrderWindow();
    ui::TDBLookupComboBox* names = fmPedidos->DBLookupComboBox1;
    names->setSearchClock([&now] { return now; });
    names->setFocus();
    handled();
    return names;
}

void closeOrderWindow()
{
    Dados->tbPedidos->Cancel();
    Dados->BancodeDados->Rollback();
    destroyProgram();
}

// The limit of a typed search: one statement on the index of folded names for the first client
// in code order whose name begins with the text, by the comparison the layer's connection carries.
struct RawSearch {
    bench::RawDb db;
    sqlite3_stmt* s;
    explicit RawSearch(const QString& path) : db(path)
    {
        db::addSqliteFunctions(db.h);
        s = db.prepare("SELECT Codigo FROM clientes WHERE vq_fold(Nome) >= vq_fold(?1) AND vq_fold(Nome) < vq_fold(?1) || "
                       "char(1114111) AND vq_starts_with(Nome, ?1) ORDER BY Codigo, rid LIMIT 1");
    }
    ~RawSearch() { sqlite3_finalize(s); }
    qint64 find(const QString& prefix)
    {
        const QByteArray u = prefix.toUtf8();
        sqlite3_bind_text(s, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        qint64 code = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_reset(s);
        return code;
    }
};

// The generator's name of client `code`.
QString nameOf(int code)
{
    static const char* first[] = {"Ana", "Bruno", "Carla", "Diego", "Elisa", "Fábio", "Gisele", "Hugo", "Iara", "João"};
    static const char* last[] = {"Silva", "Souza", "Oliveira", "Santos", "Pereira", "Lima", "Costa", "Ribeiro"};
    return QString("%1 %2 %3").arg(QString::fromUtf8(first[code % 10]), QString::fromUtf8(last[(code / 10) % 8])).arg(code);
}

// The latest client whose name begins no other's and whose last key moves the list off the
// client its other keys chose: on every size the key then chooses a client, shows its name and
// repaints, as the key of a name typed to its end does. (The next to last of 1,000 clients,
// "João Santos 999", is already chosen by "João Santos 99": its last key would change nothing.)
int lateClient(int clients)
{
    QStringList names;
    for (int code = 1; code <= clients; ++code)
        names << nameOf(code);
    const auto firstBeginning = [&](const QString& prefix, int skip) {
        for (int code = 1; code <= clients; ++code)
            if (code != skip && names[code - 1].startsWith(prefix, Qt::CaseInsensitive))
                return code;
        return 0;
    };
    for (int code = clients - 1; code > 1; --code) {
        const QString name = names[code - 1];
        if (!firstBeginning(name, code) && firstBeginning(name.chopped(1), 0) != code)
            return code;
    }
    return clients - 1;
}

// The runs of one figure on one size, the layer's and the raw statement's, pooled over the
// rounds in which the two sizes take turns: a slow moment of the machine falls on both sizes.
struct Runs {
    std::vector<double> layer, raw;
};

struct SearchRuns {
    Runs none, late;
};

// A key that matches no name, and the last key of a late client's name, each beside the limit.
void benchNameSearch(const QString& shop, int clients, SearchRuns& runs)
{
    qint64 now = 0;
    ui::TDBLookupComboBox* names = nameList(now);
    RawSearch raw(shop);

    const QString none = QStringLiteral("Z"); // no name begins with it
    for (int run = 0; run < 11; ++run) {
        runs.none.layer.push_back(bench::total([&] {
            now += 3000; // a new search
            type(names, none[0]);
        }));
        runs.none.raw.push_back(bench::total([&] { raw.find(none); }));
    }

    const int lateCode = lateClient(clients);
    const QString late = nameOf(lateCode);
    for (int run = 0; run < 7; ++run) {
        now += 3000;
        for (int i = 0; i + 1 < late.size(); ++i) {
            now += 100;
            type(names, late[i]);
        }
        now += 100;
        runs.late.layer.push_back(bench::total([&] { type(names, late.back()); }));
        runs.late.raw.push_back(bench::total([&] { raw.find(late); }));
    }
    if (Dados->tbPedidosCliente->AsInteger() != lateCode)
        std::fprintf(stderr, "the typed name chose client %d\n", Dados->tbPedidosCliente->AsInteger());
    closeOrderWindow();
}

// A figure of one size against one indexed statement; its layer timing for the sizes' ratio.
bench::Timing reportSearch(const QString& what, const Runs& runs)
{
    const bench::Expected rawRange{0.001, 5};
    const bench::Timing layer = bench::timingOf(runs.layer), raw = bench::timingOf(runs.raw);
    bench::reportWithin(what.toUtf8().constData(), layer, 2, raw, rawRange);
    bench::report("  the same against one indexed statement", layer, raw, 10, rawRange);
    return layer;
}

// The last hundred clients renamed into one prefix (a street added last), once for each size.
void renameLateClients(const QString& shop, int clients)
{
    bench::RawDb renaming(shop, false);
    db::addSqliteFunctions(renaming.h); // the index of folded names is kept through them
    sqlite3_stmt* s = renaming.prepare("UPDATE clientes SET Nome = 'Zé ' || Nome WHERE Codigo > ?");
    sqlite3_bind_int(s, 1, clients - 100);
    if (sqlite3_step(s) != SQLITE_DONE)
        std::fprintf(stderr, "the late clients were not renamed: %s\n", sqlite3_errmsg(renaming.h));
    sqlite3_finalize(s);
}

// The first key of a prefix of a hundred names, all of the last clients: more names than the
// search first counts, late in the table's order. The key before it, "A", moves the order to
// another client, so that every run chooses a client anew.
void benchLateNames(const QString& shop, int clients, Runs& runs)
{
    qint64 now = 0;
    ui::TDBLookupComboBox* names = nameList(now);
    RawSearch raw(shop);
    for (int run = 0; run < 11; ++run) {
        now += 3000;
        type(names, QLatin1Char('A'));
        now += 3000;
        runs.layer.push_back(bench::total([&] { type(names, QLatin1Char('Z')); }));
        runs.raw.push_back(bench::total([&] { raw.find(QStringLiteral("Z")); }));
    }
    if (Dados->tbPedidosCliente->AsInteger() != clients - 99)
        std::fprintf(stderr, "the key chose client %d\n", Dados->tbPedidosCliente->AsInteger());
    closeOrderWindow();
}

void benchProductList(const QString& shop)
{
    openOrderWindow();
    fmPedidos->DBEdit1->setFocus();
    QTest::keyClick(fmPedidos->DBEdit1, Qt::Key_Tab);
    handled();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // leaving the header gives the grid the focus
    handled();
    ui::TDBGrid* grid = fmPedidos->DBGrid1;
    if (QApplication::focusWidget() != grid)
        std::fprintf(stderr, "the item grid has not got the focus\n");
    bench::RawDb raw(shop);
    sqlite3_stmt* s = raw.prepare("SELECT Codigo, Descricao FROM produtos ORDER BY Codigo, rid");
    qint64 sink = 0;
    std::vector<double> opening, reading;
    for (int run = 0; run < 11; ++run) {
        opening.push_back(bench::total([&] {
            QTest::keyClick(grid, Qt::Key_Down, Qt::AltModifier);
            handled();
        }));
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            std::fprintf(stderr, "the product list did not open\n");
        else
            QTest::keyClick(popup, Qt::Key_Escape);
        handled();
        reading.push_back(bench::total([&] {
            while (sqlite3_step(s) == SQLITE_ROW)
                sink += sqlite3_column_int64(s, 0)
                      + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), sqlite3_column_bytes(s, 1))
                            .size();
            sqlite3_reset(s);
        }));
    }
    const bench::Timing layer = bench::timingOf(opening), rawTime = bench::timingOf(reading);
    sqlite3_finalize(s);
    closeOrderWindow();
    bench::reportWithin("product drop-down of the item grid opened, 10,000 products", layer, 10, rawTime, {0.3, 8});
}

}

int main(int argc, char** argv)
{
    bench::offscreenUnlessAsked();
    ui::TApplication app(argc, argv);
    const bench::Databases databases(argc, argv);
    QTemporaryDir dir;
    // The orders are rolled back, but their counters are drawn for good: copies.
    const QString few = dir.filePath("registers.sqlite");
    QFile::copy(databases.registers, few);
    const QString copy = dir.filePath("shop.sqlite");
    QFile::copy(databases.shop, copy);
    // The two sizes in turns, nine rounds of each: a keystroke is a tenth of a millisecond, and
    // with three rounds the sizes' medians moved apart and back by half from one run to the next.
    const auto inTurns = [&](const std::function<void(const QString&, int)>& measure) {
        for (int round = 0; round < 9; ++round) {
            bench::useDatabase(dir, few);
            measure(few, 1000);
            bench::useDatabase(dir, copy);
            measure(copy, 100000);
        }
    };
    SearchRuns small, large;
    inTurns([&](const QString& shop, int clients) { benchNameSearch(shop, clients, clients == 1000 ? small : large); });
    const bench::Timing smallNone = reportSearch("name list: a key that matches no name, 1,000 clients", small.none);
    const bench::Timing smallLate = reportSearch("name list: the last key of a late name, 1,000 clients", small.late);
    const bench::Timing largeNone = reportSearch("name list: a key that matches no name, 100,000 clients", large.none);
    const bench::Timing largeLate = reportSearch("name list: the last key of a late name, 100,000 clients", large.late);
    bench::reportRatio("name list: a key that matches no name, 100,000 against 1,000 clients", largeNone, smallNone, 1.5);
    bench::reportRatio("name list: the last key of a late name, 100,000 against 1,000 clients", largeLate, smallLate, 1.5);
    renameLateClients(few, 1000);
    renameLateClients(copy, 100000);
    Runs fewLate, manyLate;
    inTurns([&](const QString& shop, int clients) { benchLateNames(shop, clients, clients == 1000 ? fewLate : manyLate); });
    const bench::Timing fewNames = reportSearch("name list: a key of a hundred names of the last clients, 1,000 clients", fewLate);
    const bench::Timing manyNames =
        reportSearch("name list: a key of a hundred names of the last clients, 100,000 clients", manyLate);
    bench::reportRatio("name list: a key of a hundred names of the last clients, 100,000 against 1,000 clients", manyNames,
                       fewNames, 1.5);
    benchProductList(copy);
    return bench::failures() ? 1 : 0;
}
