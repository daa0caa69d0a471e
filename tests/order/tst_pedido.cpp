// Taking and altering orders with the keyboard, as the operator does, checked in the database.
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/dbaware/DBEdit.h"
#include "platform/ui/dbaware/DBLookupComboBox.h"
#include "platform/ui/dbaware/DBText.h"
#include "tests/support/ItemLine.h"
#include "tests/support/Modal.h"
#include "tests/support/Operator.h"
#include "tests/support/Program.h"
#include "tests/support/Shop.h"
#include "tests/support/UiTestMain.h"

#include <QMessageBox>
#include <QtTest>

namespace {

using vqtest::alt;
using vqtest::key;
using vqtest::line;
using vqtest::type;

// Each product begins with a different letter, so a test picks one by typing P, Q or L, and the
// prices differ enough for a total to show which one was taken. The counters table stays empty
// here, so the first order drawn gets number 1.
void catalogue(db::Connection& c)
{
    c.exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1, 'Pão', 2.5), (2, 'Queijo', 10), (3, 'Leite', 4)");
    c.exec("INSERT INTO clientes (Codigo, Nome, Endereco, Telefone) VALUES (1, 'Ana', 'Rua A', '555-1'), (2, 'Bruno', 'Rua B', '555-2')");
}

// Order 5 is the released one, Situacao 1, and order 6 is still open with NULL. Their stored
// totals agree with their lines: 2 x 10 + 2 x 2.5 = 25 for order 5 and 1 x 4 = 4 for order 6. A
// test that expects 25 relies on both the header and the lines.
void withOrders(db::Connection& c)
{
    catalogue(c);
    c.exec("INSERT INTO pedidos (Numero, Data, Hora, Cliente, Valor, Situacao) VALUES (5, '2024-05-17', '10:00:00', 1, 25, 1), "
           "(6, '2024-05-17', '11:00:00', 2, 4, NULL)");
    c.exec("INSERT INTO itens (Numero, Produto, Quantidade, Valor) VALUES (5, 2, 2, 10), (5, 1, 2, 2.5), (6, 3, 1, 4)");
    // The counters hold the highest client, product and order inserted above, so they stay in step
    // with the rows; change them together.
    c.exec("INSERT INTO informativo (Cliente, Produto, Pedido) VALUES (2, 3, 6)");
}


// Down leaves the row, which stores it, and Home goes back to the first column. Without Home the
// grid would keep its column and the next product letter would land in the wrong cell.
void nextLine()
{
    key(Qt::Key_Down);
    key(Qt::Key_Home);
}

// Leaves the header for the grid, which stores the order row.
void leaveHeader()
{
    // Starting from the client code makes the two Tabs end in the grid wherever the focus was
    // before, so this can be called again from the grid itself.
    fmPedidos->DBEdit1->setFocus();
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
}

using vqtest::number;

// Opens the order window from the main window with `command` and runs the operator's steps in it.
void command(char letter, const std::function<void()>& steps)
{
    // The answer is armed before the key is sent, because the window is modal and the steps run
    // while it is open. The steps are captured by value and have to end by closing the window, by
    // Alt+C, Alt+D or close(), or the wait below fails.
    vqtest::answerNextModal([steps](QWidget* w) {
        QCOMPARE(w, static_cast<QWidget*>(fmPedidos));
        steps();
    });
    fmPrincipal->DBGrid1->setFocus();
    alt(letter);
    // Waiting for the window to go means the database checks that follow a command see the order
    // confirmed or given up, not half done.
    QVERIFY(vqtest::waitUntil([] { return !fmPedidos->isVisible(); }));
}

}

// Every test function builds its own Program with the seed it needs, so none relies on rows or
// numbers from another and they can run singly.
class TstPedido : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function, so what the modal helpers still hold is charged
    // to the test that left it.
    void cleanup() { QVERIFY(vqtest::takeModalLeftovers().isEmpty()); }
    void newOrderByKeyboard();
    void desisteKeepsTheNumberUsedUp();
    void leavingTheHeaderStoresItEachTime();
    void unknownClientCode();
    void typedPriceAndAnotherProduct();
    void desisteRestoresAnAlteredOrder();
    void alteringAReleasedOrderKeepsItReleased();
    void closeBoxGivesTheOrderUp();
    void alterWithoutAnOrderDoesNothing();
    void confirmWithoutLinesStoresNoLine();
    void badInputIsRefused();
};

void TstPedido::newOrderByKeyboard()
{
    Program program(catalogue);
    program.showMain();
    alt('p'); // open orders only: the filter stays in force after the command
    command('n', [] {
        QCOMPARE(vqtest::focused(), static_cast<QWidget*>(fmPedidos->DBEdit1));
        type("2");
        key(Qt::Key_Tab);
        QCOMPARE(fmPedidos->DBLookupComboBox1->text(), QString("Bruno"));
        QCOMPARE(fmPedidos->DBText1->text(), QString("555-2"));
        key(Qt::Key_Tab);
        line("Q", "3");
        nextLine();
        line("L", "2");
        nextLine();
        line("p", "4");
        // Queijo 3 x 10 and Leite 2 x 4 make 38. The Pão line, 4 x 2.5 = 10, is stored by the
        // confirmation that follows, which is why the order ends at 48.
        QCOMPARE(Dados->tbPedidosValor->AsFloat(), 38.0); // the line being typed is not stored yet
        alt('c');
    });
    QCOMPARE(number("SELECT Numero FROM pedidos"), 1.0); // an empty counters table gives 1
    QCOMPARE(number("SELECT Cliente FROM pedidos"), 2.0);
    QCOMPARE(number("SELECT Valor FROM pedidos"), 48.0);
    QCOMPARE(number("SELECT COUNT(*) FROM itens WHERE Numero = 1"), 3.0);
    // A line keeps the unit price, 10, and not the 30 that its three pieces cost.
    QCOMPARE(number("SELECT Valor FROM itens WHERE Produto = 2"), 10.0);
    QVERIFY(!Dados->BancodeDados->InTransaction());
    // The main list has to be read again after the command, or the new order would be missing from
    // it.
    QCOMPARE(Program::column(fmPrincipal->DBGrid1, QString::fromUtf8("Nº Pedido")), QStringList({"1"}));
    QCOMPARE(fmPrincipal->QueryPedidos->SQL.lines().size(), 2); // still the open orders
}

void TstPedido::desisteKeepsTheNumberUsedUp()
{
    Program program(catalogue);
    program.showMain();
    command('n', [] {
        type("1");
        leaveHeader();
        line("Q", "1");
        alt('d');
    });
    QCOMPARE(number("SELECT COUNT(*) FROM pedidos"), 0.0);
    QCOMPARE(number("SELECT COUNT(*) FROM itens"), 0.0);
    command('n', [] {
        type("1");
        leaveHeader();
        alt('c');
    });
    // Order 1 was undone with its line, but its number is not handed back, so the next order is 2.
    QCOMPARE(number("SELECT Numero FROM pedidos"), 2.0);
}

void TstPedido::leavingTheHeaderStoresItEachTime()
{
    Program program(catalogue);
    program.showMain();
    int posts = 0;
    command('n', [&] {
        type("1");
        leaveHeader();
        QCOMPARE(number("SELECT Cliente FROM pedidos WHERE Numero = 1"), 1.0); // stored, uncommitted
        QCOMPARE(Dados->tbPedidos->State(), db::TDataSetState::dsBrowse);
        // The counter is attached only after the header has been stored once, so it sees just the
        // second pass. That pass changes nothing, starts from dsBrowse and must still post exactly
        // once.
        Dados->tbPedidos->AfterPost = [&](db::TDataSet&) { ++posts; };
        leaveHeader();
        QCOMPARE(posts, 1);
        // The handler refers to the local posts, which is destroyed before program, so it must not
        // stay attached.
        Dados->tbPedidos->AfterPost = nullptr;
        alt('d');
    });
    QCOMPARE(number("SELECT COUNT(*) FROM pedidos"), 0.0);
}

// A client code found in no row is accepted: the name and telephone stay blank, and the order is
// confirmed with 99 as typed.
void TstPedido::unknownClientCode()
{
    Program program(catalogue);
    program.showMain();
    command('n', [] {
        type("99");
        leaveHeader();
        QCOMPARE(fmPedidos->DBLookupComboBox1->text(), QString());
        QCOMPARE(fmPedidos->DBText1->text(), QString());
        QVERIFY(Dados->tbPedidosNomeCliente->IsNull());
        alt('c');
    });
    QCOMPARE(number("SELECT Cliente FROM pedidos"), 99.0);
}

void TstPedido::typedPriceAndAnotherProduct()
{
    Program program(catalogue);
    program.showMain();
    command('n', [] {
        type("1");
        leaveHeader();
        // Alt+Down opens the product list in the grid cell, the letter moves to the matching
        // description and Return takes it, which also copies the product's price into the line.
        key(Qt::Key_Down, Qt::AltModifier);
        type("p");
        key(Qt::Key_Return);
        QCOMPARE(Dados->tbItensValor->AsFloat(), 2.5);
        key(Qt::Key_Down, Qt::AltModifier); // another product replaces the price
        type("q");
        key(Qt::Key_Return);
        QCOMPARE(Dados->tbItensValor->AsFloat(), 10.0);
        key(Qt::Key_Tab);
        type("2");
        key(Qt::Key_Tab);
        type("1");  // a unit price typed over the copied one
        key(Qt::Key_Return);
        nextLine(); // stores the line
        // The total is 2 x 10, from the product's price, and not 2 x the typed 1. The line itself
        // keeps the typed price, as the checks after the window show.
        QCOMPARE(Dados->tbPedidosValor->AsFloat(), 20.0);
        alt('c');
    });
    QCOMPARE(number("SELECT Valor FROM itens"), 1.0);
    QCOMPARE(number("SELECT Valor FROM pedidos"), 20.0);
}

void TstPedido::desisteRestoresAnAlteredOrder()
{
    Program program(withOrders);
    program.showMain();
    fmPrincipal->QueryPedidos->First(); // order 5
    command('a', [] {
        QCOMPARE(Dados->tbPedidosNumero->AsInteger(), 5);
        // The field already holds client 1, so it is selected first for the typed 2 to replace
        // that and not join it.
        fmPedidos->DBEdit1->selectAll();
        type("2");
        leaveHeader();
        // Order 5 has two lines: the first Down reaches the second line, the next one goes past it
        // to a new, empty line.
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        line("L", "7");
        // Storing the added line, 7 x 4 = 28, gives Alt+D a changed header and a third line to
        // undo. Client 1, total 25 and two lines must all come back.
        nextLine();
        alt('d');
    });
    QCOMPARE(number("SELECT Cliente FROM pedidos WHERE Numero = 5"), 1.0);
    QCOMPARE(number("SELECT Valor FROM pedidos WHERE Numero = 5"), 25.0);
    QCOMPARE(number("SELECT COUNT(*) FROM itens WHERE Numero = 5"), 2.0);
}

void TstPedido::alteringAReleasedOrderKeepsItReleased()
{
    Program program(withOrders);
    program.showMain();
    fmPrincipal->QueryPedidos->First();
    // Confirming with no change still works the total out again from the lines, and must not turn
    // Situacao back to open.
    command('a', [] { alt('c'); });
    QCOMPARE(number("SELECT Situacao FROM pedidos WHERE Numero = 5"), 1.0);
    QCOMPARE(number("SELECT Valor FROM pedidos WHERE Numero = 5"), 25.0); // the lines' totals again
    QCOMPARE(number("SELECT COUNT(*) FROM itens WHERE Numero = 5"), 2.0);
}

// Closing the window otherwise than by its buttons gives the order up: no transaction is left
// open for the next command to commit or nest.
void TstPedido::closeBoxGivesTheOrderUp()
{
    Program program(catalogue);
    program.showMain();
    command('n', [] {
        type("1");
        leaveHeader();
        line("Q", "1");
        fmPedidos->close();
    });
    QVERIFY(!Dados->BancodeDados->InTransaction());
    QCOMPARE(number("SELECT COUNT(*) FROM pedidos"), 0.0);
    QCOMPARE(number("SELECT COUNT(*) FROM itens"), 0.0);
    command('n', [] {
        type("2");
        leaveHeader();
        alt('c');
    });
    // The order closed away had drawn number 1, which stays used up just as it does with Alt+D.
    QCOMPARE(number("SELECT Numero FROM pedidos"), 2.0);
}

void TstPedido::alterWithoutAnOrderDoesNothing()
{
    Program program(withOrders);
    program.showMain();
    // Both orders are dated 2024, so a date in 2000 leaves the list nothing to show.
    fmPrincipal->DateTimePicker1->setDate(QDate(2000, 1, 1));
    alt('t'); // an empty list
    alt('a');
    // No modal answer is armed in this test, so the order window must not open at all. The
    // dsBrowse check adds that no edit was begun.
    QVERIFY(!fmPedidos->isVisible());
    QVERIFY(!Dados->BancodeDados->InTransaction());
    QCOMPARE(Dados->tbPedidos->State(), db::TDataSetState::dsBrowse);
    // A number the list still shows but no order bears any more.
    alt('g');
    // The row is deleted straight through the connection, so the list is not read again and still
    // offers order 5.
    Dados->BancodeDados->connection().exec("DELETE FROM pedidos WHERE Numero = 5");
    alt('a');
    QVERIFY(!fmPedidos->isVisible());
    QCOMPARE(Dados->tbPedidos->State(), db::TDataSetState::dsBrowse);
}

void TstPedido::confirmWithoutLinesStoresNoLine()
{
    Program program(catalogue);
    program.showMain();
    command('n', [] {
        type("1");
        leaveHeader();
        alt('c');
    });
    QCOMPARE(number("SELECT COUNT(*) FROM itens"), 0.0);
    // Valor = 0 does not match NULL in SQL, so this also proves that a total of zero was written.
    QCOMPARE(number("SELECT COUNT(*) FROM pedidos WHERE Valor = 0"), 1.0);
}

void TstPedido::badInputIsRefused()
{
    Program program(catalogue);
    program.showMain();
    command('n', [] {
        type("x1-2"); // the letter cannot be typed; the signs can
        QCOMPARE(fmPedidos->DBEdit1->text(), QString("1-2"));
        // The message box is modal too, so its answer has to be ready before the Tab that brings
        // it up.
        auto box = vqtest::answerMessageBox(QMessageBox::Ok);
        key(Qt::Key_Tab);
        QVERIFY(vqtest::waitUntil([&] { return box->seen; }));
        // A closing quote sorts below the full stop, so none is added.
        QCOMPARE(box->text, QString("'1-2' is not a valid integer value for field 'Cliente'"));
        // Pending events have to run first, because the focus is checked only once it has come
        // back to the refused field.
        vqtest::settle();
        QCOMPARE(vqtest::focused(), static_cast<QWidget*>(fmPedidos->DBEdit1));
        QCOMPARE(number("SELECT COUNT(*) FROM pedidos"), 0.0);
        fmPedidos->DBEdit1->selectAll();
        type("1");
        leaveHeader();
        key(Qt::Key_Tab); // the quantity cell takes no letters
        type("abc");
        // Letters refused by the quantity cell must not even begin a line, so the table is still
        // empty.
        QVERIFY(Dados->tbItens->IsEmpty());
        alt('d');
    });
    QCOMPARE(number("SELECT COUNT(*) FROM pedidos"), 0.0);
}

VQ_UI_TEST_MAIN(TstPedido)
#include "tst_pedido.moc"
