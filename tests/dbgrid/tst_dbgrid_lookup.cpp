// The item grid's lookup column: products chosen from its drop-down list.
#include "tests/dbgrid/OrderEntry.h"
#include "tests/support/UiTestMain.h"
#include "tests/support/Wait.h"

using namespace dbgrid;
using db::TDataSetState;

// Opens the product cell's drop-down list with simulated keys and clicks, and checks the list, the
// order line's fields and the dataset's state. Every test builds its own OrderEntry, gives it
// lines where it needs them (product code first), and shows the window before sending input. Keys
// go to whatever has the focus, so the product cell has to be current before Alt+Down is pressed.
// The expected values rest on the fixture's products: code 1 is Pão at 2.5 and code 4 is Arroz at
// 5.
class TstGridLookup : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, so a dialog left behind is
    // reported against the run that left it.
    void cleanup()
    {
        const QStringList left = vqtest::takeModalLeftovers();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
    }

    void lookupListOpens_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Alt+Down") << "Alt+Down";
        QTest::newRow("F4") << "F4";
        QTest::newRow("the cell's button") << "button";
    }
    // The products' descriptions in the table's order, seven at a time, the line's own
    // product highlighted.
    void lookupListOpens()
    {
        QFETCH(QString, how);
        OrderEntry e;
        e.lines({{2, 1}});
        QVERIFY(e.show());
        click(*e.grid, 0, Produto);
        if (how == "button") {
            const QRect r = cellRect(*e.grid, 0, Produto);
            // Four pixels inside the cell's right edge, which is where its drop-down button takes
            // the click.
            QTest::mouseClick(e.grid->viewport(), Qt::LeftButton, Qt::NoModifier, {r.right() - 4, r.center().y()});
        } else {
            pressAll(QKeySequence(how));
        }
        QListView* list = lookupList();
        QVERIFY(list);
        QStringList shown;
        for (int i = 0; i < list->model()->rowCount(); ++i)
            shown << list->model()->index(i, 0).data().toString();
        QCOMPARE(shown, QString("Pão Queijo Quiabo Arroz Feijão Leite Café Açúcar Sal Óleo").split(' '));
        QCOMPARE(lookupCurrent(), "Queijo");
        // Opening on Queijo may have scrolled the list, so it goes back to the top before the rows
        // are measured: index 6, the seventh, must end inside the viewport and index 7 must start
        // below it.
        list->scrollToTop();
        const int height = list->viewport()->height();
        QVERIFY(list->visualRect(list->model()->index(6, 0)).bottom() < height);
        QVERIFY(list->visualRect(list->model()->index(7, 0)).top() >= height);
        press(Qt::Key_Escape);
        QVERIFY(!lookupList());
        // Opening the list and leaving it with Esc must not put the line into editing.
        QCOMPARE(e.state(), TDataSetState::dsBrowse);
    }

    // On an empty order: the list is searched by typing and Enter takes the product, which
    // begins the line with the product's code and price.
    void choosingAProductBeginsTheLine()
    {
        OrderEntry e;
        QVERIFY(e.show());
        press(Qt::Key_Down, Qt::AltModifier);
        QVERIFY(lookupList());
        // Letters add up to a prefix compared without regard to case: "QU" stops at Queijo, the
        // first match in table order, and the added "i" makes "QUi", which fits Quiabo alone.
        type("QU");
        QCOMPARE(lookupCurrent(), "Queijo");
        type("i");
        QCOMPARE(lookupCurrent(), "Quiabo");
        type("f"); // continues no description: searched anew
        QCOMPARE(lookupCurrent(), "Feijão");
        press(Qt::Key_Backspace);
        type("ar");
        QCOMPARE(lookupCurrent(), "Arroz");
        press(Qt::Key_Return);
        QVERIFY(!lookupList());
        QCOMPARE(QApplication::focusWidget(), e.grid);
        // The new line is begun but not posted yet; its price came from the product, not from
        // typing.
        QCOMPARE(e.state(), TDataSetState::dsInsert);
        QCOMPARE(e.d->tbItensProduto->AsInteger(), 4);
        QCOMPARE(e.d->tbItensValor->AsFloat(), 5.0);
        QCOMPARE(cell(*e.grid, 0, Produto), "Arroz");
        QCOMPARE(cell(*e.grid, 0, Preco), money(5));
    }

    void choosingTheSameProductCopiesThePriceAgain_data()
    {
        QTest::addColumn<bool>("byClick");
        QTest::newRow("Enter") << false;
        QTest::newRow("click") << true;
    }
    void choosingTheSameProductCopiesThePriceAgain()
    {
        QFETCH(bool, byClick);
        OrderEntry e;
        e.lines({{1, 2}});
        QVERIFY(e.show());
        click(*e.grid, 0, Preco);
        // A price of 9 differs from the product's 2.5, so the copy made by choosing Pão again can
        // be seen.
        type("9");
        press(Qt::Key_Return);
        QCOMPARE(e.d->tbItensValor->AsFloat(), 9.0);
        click(*e.grid, 0, Produto);
        press(Qt::Key_Down, Qt::AltModifier);
        QListView* list = lookupList();
        QVERIFY(list);
        QCOMPARE(lookupCurrent(), "Pão");
        if (byClick)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(list->model()->index(0, 0)).center());
        else
            press(Qt::Key_Return);
        QVERIFY(!lookupList());
        QCOMPARE(e.d->tbItensProduto->AsInteger(), 1);
        QCOMPARE(e.d->tbItensValor->AsFloat(), 2.5);
        // Choosing the product the line already has still counts as an edit, and the line stays
        // unposted.
        QCOMPARE(e.state(), TDataSetState::dsEdit);
    }

    void lookupListClosesWithoutChange_data()
    {
        QTest::addColumn<bool>("byClick");
        QTest::newRow("Esc") << false;
        QTest::newRow("a click elsewhere") << true;
    }
    void lookupListClosesWithoutChange()
    {
        QFETCH(bool, byClick);
        OrderEntry e;
        e.lines({{1, 2}});
        QVERIFY(e.show());
        click(*e.grid, 0, Produto);
        press(Qt::Key_Down, Qt::AltModifier);
        QVERIFY(lookupList());
        // Moves the highlight off the line's own product, so closing the list has something to
        // discard.
        type("qu");
        if (byClick) // the list has the mouse while it is up: the window system hands the click to it
            QTest::mouseClick(e.window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              e.grid->viewport()->mapTo(&e.window, cellRect(*e.grid, 0, Total).center()));
        else
            press(Qt::Key_Escape);
        // The list may close only after further events have run, hence the wait before the fields
        // are read.
        QVERIFY(vqtest::waitUntil([] { return !lookupList(); }));
        QCOMPARE(e.d->tbItensProduto->AsInteger(), 1);
        QCOMPARE(e.d->tbItensValor->AsFloat(), 2.5);
        QCOMPARE(e.state(), TDataSetState::dsBrowse);
    }
};

VQ_UI_TEST_MAIN(TstGridLookup)
#include "tst_dbgrid_lookup.moc"
