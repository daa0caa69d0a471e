// The telephone search as the operator types in it, shown as its callers show it: the clients
// in telephone order, the client the table stands on when it closes being the result.
#include "order/Pedido.h"
#include "platform/ui/Edit.h"
#include "platform/ui/SpeedButton.h"
#include "tests/registers/Texts.h"
#include "tests/support/Modal.h"
#include "tests/support/Operator.h"
#include "tests/support/Program.h"
#include "tests/support/Shop.h"
#include "tests/support/UiTestMain.h"

#include <QPushButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>

using namespace vqtest;

namespace {

void clients(db::Connection& c)
{
    c.exec("INSERT INTO clientes (Codigo, Nome, Telefone) VALUES (1, 'Ana', '555'), (2, 'Bruno', '333'), "
           "(3, 'Carla', '777'), (4, 'Davi', '12345678901234567890'), (5, 'ELISA', 'AB-1')");
}

QString current() { return Dados->tbClientesNome->AsString(); }

// Shows the search over the clients in telephone order and runs the operator's steps in it.
void search(const std::function<void()>& steps)
{
    Dados->tbClientes->setIndexName(QStringLiteral("idxTelefone"));
    answerNextModal([steps](QWidget* w) {
        QCOMPARE(w, static_cast<QWidget*>(FmBuscaCli));
        steps();
        if (FmBuscaCli->isVisible())
            click(FmBuscaCli->BitBtn1);
    });
    FmBuscaCli->showModal();
    Dados->tbClientes->setIndexName(QString());
}

}

class TstBuscaCli : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY(takeModalLeftovers().isEmpty()); }

    // Each character moves to the nearest telephone; the text is cut to the telephone's 20
    // characters; letters appear in upper case.
    void nearestAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("client");
        QTest::newRow("exact") << "555" << "555" << "Ana";
        QTest::newRow("between") << "6" << "6" << "Carla";
        QTest::newRow("prefix") << "1" << "1" << "Davi";
        QTest::newRow("past every telephone") << "9" << "9" << "ELISA";
        QTest::newRow("letters upper-cased") << "ab" << "AB" << "ELISA";
        QTest::newRow("longer than the field") << "1234567890123456789099" << "1234567890123456789099" << "Davi";
    }
    void nearestAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, client);
        Program program(clients);
        program.showMain();
        search([&] {
            click(FmBuscaCli->Edit1);
            type(typed);
            QCOMPARE(FmBuscaCli->Edit1->text(), shown);
            QCOMPARE(current(), client);
            QCOMPARE(Program::column(FmBuscaCli->DBGrid1, "Telefone"),
                     QStringList({"12345678901234567890", "333", "555", "777", "AB-1"}));
        });
        QCOMPARE(current(), client);
    }

    // Up and Down step through the neighbours and stop at the ends; an empty text goes back to
    // the first client.
    void arrowsStopAtTheEnds()
    {
        Program program(clients);
        program.showMain();
        search([] {
            click(FmBuscaCli->Edit1);
            type("7");
            key(Qt::Key_Down);
            QCOMPARE(current(), QString("ELISA"));
            key(Qt::Key_Down);
            QCOMPARE(current(), QString("ELISA"));
            key(Qt::Key_Backspace);
            QCOMPARE(current(), QString("Davi"));
            key(Qt::Key_Up);
            QCOMPARE(current(), QString("Davi"));
            key(Qt::Key_Down);
            QCOMPARE(current(), QString("Bruno"));
        });
    }

    // At the first showing the focus is in the edit. In the grid Enter does not close the
    // window; Esc does nothing. Enter in the edit presses "&Fechar"; the next showing has the
    // text typed before, selected, and the focus in the edit again.
    void closingAndShowingAgain()
    {
        Program program(clients);
        program.showMain();
        search([] {
            QCOMPARE(focused(), static_cast<QWidget*>(FmBuscaCli->Edit1));
            FmBuscaCli->DBGrid1->setFocus(Qt::MouseFocusReason);
            key(Qt::Key_Return);
            key(Qt::Key_Escape);
            key(Qt::Key_Escape);
            QVERIFY(FmBuscaCli->isVisible());
            click(FmBuscaCli->Edit1);
            type("333");
            key(Qt::Key_Escape);
            QVERIFY(FmBuscaCli->isVisible());
            key(Qt::Key_Return);
            QVERIFY(waitUntil([] { return !FmBuscaCli->isVisible(); }));
        });
        QCOMPARE(current(), QString("Bruno"));
        Dados->tbClientes->First(); // in code order
        search([] {
            QCOMPARE(focused(), static_cast<QWidget*>(FmBuscaCli->Edit1));
            QCOMPARE(FmBuscaCli->Edit1->text(), QString("333"));
            QCOMPARE(current(), QString("Ana")); // not searched again until it changes
            type("5"); // the text from before is selected: typing replaces it
            QCOMPARE(FmBuscaCli->Edit1->text(), QString("5"));
            QCOMPARE(current(), QString("Ana"));
            alt('f');
            QVERIFY(waitUntil([] { return !FmBuscaCli->isVisible(); }));
        });
        QCOMPARE(current(), QString("Ana"));
    }

    // The grid can be typed in once clicked into: the change to the client the table stood on
    // (the first in code order) is stored when the operator moves to another row.
    void gridEditsTheClient()
    {
        Program program(clients);
        program.showMain();
        search([] {
            FmBuscaCli->DBGrid1->setFocus(Qt::MouseFocusReason);
            key(Qt::Key_Right);
            type("Ze");
            key(Qt::Key_Return);
            key(Qt::Key_Down);
        });
        QCOMPARE(text("SELECT Nome FROM clientes WHERE Codigo = 1"), QString("Ze"));
    }

    // A telephone typed as soon as the search shows goes into the edit, at every showing and
    // from either caller, even after "&Fechar" was last clicked with the mouse: no client's
    // telephone is overwritten through the grid.
    void typedAtOnceGoesToTheEdit_data()
    {
        QTest::addColumn<bool>("fromOrder");
        QTest::addColumn<bool>("shownBefore");
        QTest::newRow("order window, first showing") << true << false;
        QTest::newRow("order window, after a mouse close") << true << true;
        QTest::newRow("client register, first showing") << false << false;
        QTest::newRow("client register, after a mouse close") << false << true;
    }
    void typedAtOnceGoesToTheEdit()
    {
        QFETCH(bool, fromOrder);
        QFETCH(bool, shownBefore);
        Program program(clients);
        program.showMain();
        if (shownBefore)
            search([] { click(FmBuscaCli->BitBtn1); });
        const auto typeAtOnce = [] {
            type("55512345");
            QCOMPARE(FmBuscaCli->Edit1->text(), QString("55512345"));
            alt('f');
        };
        std::shared_ptr<const SeenModal> searched;
        // The caller's window, its search button, then the caller's own way out.
        const auto inCaller = [&](QWidget* caller, const std::function<void()>& openSearch, char leave) {
            answerNextModal([&, caller, openSearch, leave](QWidget* w) {
                QCOMPARE(w, caller);
                searched = answerNextModal([&](QWidget*) { typeAtOnce(); });
                openSearch();
                QVERIFY(waitUntil([&] { return searched->seen && !FmBuscaCli->isVisible(); }));
                vqtest::settle();
                alt(leave);
            });
        };
        if (fromOrder) {
            inCaller(fmPedidos, [] { click(fmPedidos->SpeedButton3); }, 'c');
            fmPrincipal->DBGrid1->setFocus();
            alt('n');
            QVERIFY(waitUntil([] { return !fmPedidos->isVisible() && !fmClientes->isVisible(); }));
            QCOMPARE(number("SELECT Cliente FROM pedidos"), 3.0); // the nearest telephone's, Carla's
        } else {
            inCaller(fmClientes, [] { alt('p'); }, 's');
            click(fmPrincipal->btClientes);
            QVERIFY(waitUntil([] { return !fmClientes->isVisible(); }));
        }
        QVERIFY(searched && searched->seen);
        QCOMPARE(text("SELECT group_concat(Telefone) FROM (SELECT Telefone FROM clientes ORDER BY Codigo)"),
                 QString("555,333,777,12345678901234567890,AB-1"));
    }

    // With more clients than the window shows (a vertical scroll bar), the columns still fit
    // the window: no horizontal scroll bar, and a click into a name leaves every telephone
    // shown from its first digit.
    void columnsFitWithManyClients()
    {
        Program program([](db::Connection& c) {
            c.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                   "INSERT INTO clientes (Codigo, Nome, Telefone) SELECT i, 'Cliente ' || i, '999-' || (1000 + i) FROM n");
        });
        program.showMain();
        search([] {
            ui::TDBGrid* grid = FmBuscaCli->DBGrid1;
            QVERIFY(waitUntil([grid] { return grid->verticalScrollBar()->isVisible(); }));
            QVERIFY(!grid->horizontalScrollBar()->isVisible());
            const QModelIndex name = grid->model()->index(2, 1);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(name).center());
            QCOMPARE(Dados->tbClientesNome->AsString(), QString("Cliente 3"));
            QCOMPARE(grid->horizontalScrollBar()->value(), 0);
            QCOMPARE(grid->visualRect(grid->model()->index(2, 0)).left(), 0);
            QCOMPARE(grid->cellText(grid->model()->index(2, 0)).text, QString("999-1003"));
        });
    }
};

VQ_UI_TEST_MAIN(TstBuscaCli)
#include "tst_buscacli.moc"
