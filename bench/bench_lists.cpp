// The order window's two lists on a shop of 100,000 clients and 10,000 products: a keystroke
// of the name list's typed search, and opening the item grid's product drop-down, each against
// one raw statement doing the same search or read.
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

void closeOrderWindow()
{
    Dados->tbPedidos->Cancel();
    Dados->BancodeDados->Rollback();
    destroyProgram();
}

// The raw engine's one statement for a typed search: the first client in code order whose
// name begins with the text, by the same comparison the layer's engine connection carries.
struct RawSearch {
    bench::RawDb db;
    sqlite3_stmt* s;
    explicit RawSearch(const QString& path) : db(path)
    {
        db::addSqliteFunctions(db.h);
        s = db.prepare("SELECT Codigo FROM clientes WHERE vq_starts_with(Nome, ?) ORDER BY Codigo, rid LIMIT 1");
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

void benchNameSearch(const QString& shop)
{
    openOrderWindow();
    ui::TDBLookupComboBox* names = fmPedidos->DBLookupComboBox1;
    qint64 now = 0;
    names->setSearchClock([&] { return now; });
    names->setFocus();
    handled();
    RawSearch raw(shop);

    const QString none = QStringLiteral("Z"); // no name begins with it
    auto [noneLayer, noneRaw] = bench::measurePair(
        11,
        [&] {
            now += 3000; // a new search
            type(names, none[0]);
        },
        [&] { raw.find(none); });

    const QString late = QStringLiteral("João Ribeiro 99999"); // client 99,999; "João Ribeiro 9999" is 9,999
    std::vector<double> lastKey;
    for (int run = 0; run < 7; ++run) {
        now += 3000;
        for (int i = 0; i + 1 < late.size(); ++i) {
            now += 100;
            type(names, late[i]);
        }
        now += 100;
        lastKey.push_back(bench::total([&] { type(names, late.back()); }));
    }
    if (Dados->tbPedidosCliente->AsInteger() != 99999)
        std::fprintf(stderr, "the typed name chose client %d\n", Dados->tbPedidosCliente->AsInteger());
    const bench::Timing lateLayer = bench::timingOf(lastKey);
    const bench::Timing lateRaw = bench::measure(7, [&] { raw.find(late); });
    closeOrderWindow();

    const bench::Expected rawRange{0.5, 30};
    bench::reportWithin("name list: a key that matches no name, 100,000 clients", noneLayer, 20, noneRaw, rawRange);
    bench::report("name list: a key that matches no name, against one raw statement", noneLayer, noneRaw, 1.5, rawRange);
    bench::reportWithin("name list: the last key of a late name, 100,000 clients", lateLayer, 20, lateRaw, rawRange);
    bench::report("name list: the last key of a late name, against one raw statement", lateLayer, lateRaw, 1.5, rawRange);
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
    const QString copy = dir.filePath("shop.sqlite");
    QFile::copy(databases.shop, copy); // the order is rolled back, but the counter is drawn for good
    bench::useDatabase(dir, copy);
    benchNameSearch(copy);
    benchProductList(copy);
    return bench::failures() ? 1 : 0;
}
