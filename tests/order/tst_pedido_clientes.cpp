// Picking the order's client from the order window: by telephone through the search, or a new
// client made on the spot inside the order's transaction.
#include "app/Global.h"
#include "platform/ui/Edit.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/dbaware/DBEdit.h"
#include "platform/ui/dbaware/DBLookupComboBox.h"
#include "platform/ui/dbaware/DBText.h"
#include "tests/support/Modal.h"
#include "tests/support/Operator.h"
#include "tests/support/Program.h"
#include "tests/support/Shop.h"
#include "tests/support/UiTestMain.h"

#include <QPushButton>
#include <QtTest>

using namespace vqtest;

namespace {

void shop(db::Connection& c)
{
    c.exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1, 'Pão', 2.5)");
    c.exec("INSERT INTO clientes (Codigo, Nome, Endereco, Telefone) VALUES (1, 'Ana', 'Rua A', '555-0101'), "
           "(2, 'Bruno', 'Rua B', '333-0202'), (3, 'Carla', 'Rua C', '777-0303')");
    c.exec("INSERT INTO informativo (Cliente, Produto, Pedido) VALUES (3, 1, 0)");
}

// A new order from the main window, with the operator's steps in the order window.
void newOrder(const std::function<void()>& steps)
{
    answerNextModal([steps](QWidget* w) {
        QCOMPARE(w, static_cast<QWidget*>(fmPedidos));
        steps();
    });
    fmPrincipal->DBGrid1->setFocus();
    alt('n');
    QVERIFY(waitUntil([] { return !fmPedidos->isVisible(); }));
}

// The search button, and the operator's steps in the search window.
void searchButton(const std::function<void()>& steps)
{
    answerNextModal([steps](QWidget* w) {
        QCOMPARE(w, static_cast<QWidget*>(FmBuscaCli));
        steps();
        if (FmBuscaCli->isVisible())
            alt('f');
    });
    click(fmPedidos->SpeedButton3);
    QVERIFY(waitUntil([] { return !FmBuscaCli->isVisible(); }));
    vqtest::settle();
}

// "&Novo Cliente" and the client typed in the register, ended with `ending`.
void newClient(const QString& name, char ending)
{
    answerNextModal([name, ending](QWidget* w) {
        QCOMPARE(w, static_cast<QWidget*>(fmClientes));
        type(name);
        alt(ending);
    });
    alt('n');
    QVERIFY(waitUntil([] { return !fmClientes->isVisible(); }));
    vqtest::settle();
}

bool showsClient(const QString& name, const QString& telephone)
{
    return fmPedidos->DBLookupComboBox1->text() == name && fmPedidos->DBText1->text() == telephone;
}

}

class TstPedidoClientes : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY(takeModalLeftovers().isEmpty()); }

    // Closed without a move, the search gives the client the clients table stood on.
    void searchWithoutMoving()
    {
        Program program(shop);
        program.showMain();
        newOrder([] {
            type("2");
            key(Qt::Key_Tab); // the name list moves the clients table to client 2
            searchButton([] {});
            QCOMPARE(Dados->tbPedidosCliente->AsInteger(), 2);
            QVERIFY(showsClient("Bruno", "333-0202"));
            alt('c');
        });
        QCOMPARE(number("SELECT Cliente FROM pedidos"), 2.0);
    }

    // Part of a telephone finds the caller, whose name and telephone show at once; the name list
    // is in code order again afterwards (Up from Carla is Bruno, not Ana as by telephone).
    void searchByPartOfTheTelephone()
    {
        Program program(shop);
        program.showMain();
        newOrder([] {
            searchButton([] {
                click(FmBuscaCli->Edit1);
                type("77");
                key(Qt::Key_Return);
            });
            QCOMPARE(Dados->tbPedidosCliente->AsInteger(), 3);
            QVERIFY(showsClient("Carla", "777-0303"));
            QCOMPARE(Dados->tbClientes->IndexName(), QString());
            fmPedidos->DBLookupComboBox1->setFocus();
            key(Qt::Key_Up);
            QVERIFY(showsClient("Bruno", "333-0202"));
            alt('c');
        });
        QCOMPARE(number("SELECT Cliente FROM pedidos"), 2.0);
    }

    // A client made with "&Novo Cliente" becomes the order's client at once and stays only if
    // the order is confirmed; given up, the client and its code go with the order, so the next
    // client made gets the same code.
    void newClientGoesWithTheOrder_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<double>("clients");
        QTest::addColumn<double>("counter");
        QTest::newRow("confirmed") << "c" << 4.0 << 4.0;
        QTest::newRow("given up") << "d" << 3.0 << 3.0;
        QTest::newRow("close box") << "x" << 3.0 << 3.0;
    }
    void newClientGoesWithTheOrder()
    {
        QFETCH(QString, ending);
        QFETCH(double, clients);
        QFETCH(double, counter);
        Program program(shop);
        program.showMain();
        newOrder([ending] {
            newClient("Dora", 'c');
            QCOMPARE(Chamada, QString("CONFIRMOU"));
            QCOMPARE(Dados->tbPedidosCliente->AsInteger(), 4);
            QVERIFY(showsClient("Dora", ""));
            QCOMPARE(focused(), static_cast<QWidget*>(fmPedidos->DBGrid1));
            QCOMPARE(number("SELECT COUNT(*) FROM clientes WHERE Codigo = 4"), 1.0); // stored, uncommitted
            if (ending == "x")
                fmPedidos->close();
            else
                alt(ending[0].toLatin1());
        });
        QVERIFY(!Dados->BancodeDados->InTransaction());
        QCOMPARE(number("SELECT COUNT(*) FROM clientes"), clients);
        QCOMPARE(number("SELECT Cliente FROM informativo"), counter);
        if (ending != "c") {
            QCOMPARE(number("SELECT COUNT(*) FROM pedidos"), 0.0);
            newOrder([] {
                newClient("Edu", 'c');
                QCOMPARE(Dados->tbPedidosCliente->AsInteger(), 4);
                alt('c');
            });
            QCOMPARE(number("SELECT Codigo FROM clientes WHERE Nome = 'Edu'"), 4.0);
        } else {
            QCOMPARE(number("SELECT Cliente FROM pedidos"), 4.0);
        }
    }

    // An order given up with the client made for it: the search, shown for the first time
    // afterwards, lists the clients the database holds, no row left of the one given up.
    void clientGivenUpWithTheOrderNotShown()
    {
        Program program(shop);
        program.showMain();
        newOrder([] {
            newClient("Dora", 'c');
            alt('d');
        });
        QCOMPARE(number("SELECT COUNT(*) FROM clientes"), 3.0);
        newOrder([] {
            searchButton([] {
                QCOMPARE(Program::column(FmBuscaCli->DBGrid1, "Telefone"), QStringList({"333-0202", "555-0101", "777-0303"}));
            });
            alt('d');
        });
    }

    // "&Novo Cliente" given up in the register leaves the order as it was.
    void newClientGivenUp()
    {
        Program program(shop);
        program.showMain();
        newOrder([] {
            type("1");
            key(Qt::Key_Tab);
            newClient("Dora", 'd');
            QCOMPARE(Chamada, QString("DESISTIU"));
            QCOMPARE(Dados->tbPedidosCliente->AsInteger(), 1);
            QVERIFY(showsClient("Ana", "555-0101"));
            alt('c');
        });
        QCOMPARE(number("SELECT COUNT(*) FROM clientes"), 3.0);
        QCOMPARE(number("SELECT Cliente FROM pedidos"), 1.0);
    }
};

VQ_UI_TEST_MAIN(TstPedidoClientes)
#include "tst_pedido_clientes.moc"
