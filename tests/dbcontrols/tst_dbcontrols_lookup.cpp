// The name list as the order window uses it: the client's name for the order's code, the
// drop-down, typed search, stepping, and the clients table following the order's client.
#include "platform/ui/dbaware/DBLookupComboBox.h"
#include "tests/dbcontrols/Shop.h"
#include "tests/support/UiTestMain.h"

#include <QApplication>
#include <QListView>

using namespace dbcontrols;
using db::TDataSetState;

// Registers the state enum with Qt's meta-type system, so that the tables below can carry it as a
// data column and QFETCH can read it back.
Q_DECLARE_METATYPE(db::TDataSetState)

namespace {

// Clients 11 and 12 both begin with these 32 characters, so it takes the 33rd, "a" or "x", to tell
// them apart. The search length row in typingSearchesTheNames_data rests on that.
const QString x32 = QString(32, QLatin1Char('x'));

// Clients 1-12 with telephones in the reverse order of their codes; orders 1 (client 3),
// 2 (client 99, whom nobody is), 3 (no client), 4 (client 1) and 5 (client 12). The list is
// bound as the order window binds it; its search clock is `now`.
struct Desk {
    // The order of these members matters. `d` refers to an object the shop owns, so the shop is
    // built first. Members are destroyed in reverse, so the window goes before the shop and takes
    // its child combo with it, while the data sources the combo is bound to still exist.
    Shop shop;
    TDados& d = *shop.dados;
    QWidget window;
    ui::TDBLookupComboBox* combo;
    // In milliseconds. A test moves it forward by hand to stand for a pause in typing, so no row
    // has to wait in real time.
    qint64 now = 1000000;

    Desk()
    {
        const QStringList names{"Ana Souza", "Bruno Lima", "Carla Dias", "joana Prado", "Jorge Reis", "Júlia Matos",
                                "Marcos Ávila", "Nair Costa", "Otávio Luz", "Paula Mendes", x32 + "a", x32 + "x"};
        auto& connection = d.BancodeDados->connection();
        auto insert = connection.prepare("INSERT INTO clientes (Codigo, Nome, Telefone) VALUES (?, ?, ?)");
        // Codes start at 1 and the list at 0, so client 4 gets names[3].
        for (int code = 1; code <= names.size(); ++code) {
            insert->bind(0, code);
            insert->bind(1, names[code - 1]);
            // The number is padded to three digits so that sorting as text agrees with sorting by
            // value: client 1 gets 555-099 and client 12 gets 555-088. Ascending telephone order
            // is therefore exactly 12 down to 1.
            insert->bind(2, QStringLiteral("555-%1").arg(100 - code, 3, 10, QLatin1Char('0')));
            insert->step();
            // The one prepared statement serves all the rows, so it is reset after its step before
            // the next client's values are bound.
            insert->reset();
        }
        shop.exec("INSERT INTO pedidos (Numero, Cliente) VALUES (1, 3), (2, 99), (3, NULL), (4, 1), (5, 12)");
        // The rows went in through the connection and not through these tables, so both are
        // reopened before the combo is bound to them.
        Shop::reopen(d.tbClientes);
        Shop::reopen(d.tbPedidos);
        combo = new ui::TDBLookupComboBox(&window, QStringLiteral("DBLookupComboBox1"));
        combo->setGeometry(90, 32, 239, 21);
        combo->setDataSource(d.dsPedidos);
        combo->setDataField("Cliente");
        combo->setListSource(d.dsClientes);
        combo->setKeyField("Codigo");
        combo->setListField("Nome");
        // The lambda holds this Desk's address, so the combo reads the current `now` whenever it
        // asks, and the Desk has to stay where it was built.
        combo->setSearchClock([this] { return now; });
    }

    // Finds the order by its key. With the combo bound, this also moves the clients table when the
    // order's code is known: order 1 puts it on client 3.
    void onOrder(int numero) { QVERIFY(d.tbPedidos->FindKey({numero})); }
    QVariant cliente() const { return d.tbPedidosCliente->Value(); }
    int clientsRow() const { return d.tbClientesCodigo->AsInteger(); }
    QListView* list() const { return combo->findChild<QListView*>(); }

    // Returns false instead of checking here, so that the caller's QVERIFY ends the test itself.
    // The keyboard tests need real focus, which a window that failed to become active would not
    // give.
    bool showAndFocus()
    {
        if (!showActive(window))
            return false;
        combo->setFocus(Qt::TabFocusReason);
        return combo->hasFocus();
    }
};

// Reads the model and not the view, so rows scrolled out of sight count as well. The telephone
// order row needs this: its list opens on row 11 while rows 0 to 6 are compared.
QStringList rowsOf(const QListView* list, int count)
{
    QStringList texts;
    for (int row = 0; row < count; ++row)
        texts << list->model()->index(row, 0).data().toString();
    return texts;
}

// Rows shown whole, top to bottom, in the list's viewport.
int fullyVisibleRows(const QListView* list)
{
    const QRect viewport = list->viewport()->rect();
    int visible = 0;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        // visualRect is in viewport coordinates, and a QRect's bottom is its last pixel inside,
        // hence the inclusive comparisons. With rows 20 pixels high in a viewport of 140, row 6
        // ends at 139 and counts, while row 7 starts at 140 and does not.
        const QRect item = list->visualRect(list->model()->index(row, 0));
        visible += item.top() >= viewport.top() && item.bottom() <= viewport.bottom() ? 1 : 0;
    }
    return visible;
}

}

// Each test builds its own Desk, so an edit left unposted, a changed index or a moved table does
// not reach the next data row. The tests put the orders table on an order first, then act through
// the combo or the tables, and compare the order's code, the dataset state or the row the clients
// table stands on.
class TstDBLookupComboBox : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each data row, so a modal window left behind fails the row that
    // caused it, with the leftovers listed one to a line.
    void cleanup()
    {
        const QStringList left = vqtest::takeModalLeftovers();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
    }

    void showsTheClientsName_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("shown");
        QTest::newRow("known code") << 1 << "" << "Carla Dias";
        QTest::newRow("unknown code") << 2 << "" << "";
        QTest::newRow("no code") << 3 << "" << "";
        QTest::newRow("code assigned") << 1 << "assign" << "Jorge Reis";
        QTest::newRow("code cleared") << 1 << "clear" << "";
        QTest::newRow("client renamed") << 1 << "rename" << "Carla Dias Prado";
    }
    void showsTheClientsName()
    {
        QFETCH(int, numero);
        QFETCH(QString, change);
        QFETCH(QString, shown);
        Desk desk;
        desk.onOrder(numero);

        // Neither change is posted, so the text has to follow the field while the order is still
        // being edited. Code 5 gives the fifth name, and an empty QVariant clears the code.
        if (change == "assign" || change == "clear") {
            desk.d.tbPedidos->Edit();
            desk.d.tbPedidosCliente->setValue(change == "assign" ? QVariant(5) : QVariant());
        } else if (change == "rename") {
            // The rename goes through the clients table while the order keeps code 3, so the combo
            // has to pick up a change in its list source and not in its own field.
            QVERIFY(desk.d.tbClientes->FindKey({3}));
            desk.d.tbClientes->Edit();
            desk.d.tbClientesNome->setAsString("Carla Dias Prado");
            desk.d.tbClientes->Post();
        }

        QCOMPARE(desk.combo->text(), shown);
    }

    // The list opens on the order's client, DropDownRows names at a time, in the clients
    // table's current order, over all the clients.
    void dropDownShowsTheTableInItsOrder_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<int>("current");
        const QStringList byCode{"Ana Souza", "Bruno Lima", "Carla Dias", "joana Prado",
                                 "Jorge Reis", "Júlia Matos", "Marcos Ávila"};
        const QStringList byTelephone{x32 + "x", x32 + "a", "Paula Mendes", "Otávio Luz",
                                      "Nair Costa", "Marcos Ávila", "Júlia Matos"};
        QTest::newRow("Alt+Down, code order") << "Alt+Down" << "" << byCode << 0;
        QTest::newRow("F4, code order") << "F4" << "" << byCode << 0;
        QTest::newRow("click, code order") << "click" << "" << byCode << 0;
        // Client 1 has the highest telephone, so the same order that opens on row 0 by code opens
        // here on row 11, the last of twelve.
        QTest::newRow("Alt+Down, telephone order") << "Alt+Down" << "idxTelefone" << byTelephone << 11;
    }
    void dropDownShowsTheTableInItsOrder()
    {
        QFETCH(QString, opener);
        QFETCH(QString, index);
        QFETCH(QStringList, first);
        QFETCH(int, current);
        Desk desk;
        desk.onOrder(4);
        desk.d.tbClientes->setIndexName(index);
        QVERIFY(desk.showAndFocus());

        if (opener == "Alt+Down")
            QTest::keyClick(desk.combo, Qt::Key_Down, Qt::AltModifier);
        else if (opener == "F4")
            QTest::keyClick(desk.combo, Qt::Key_F4);
        else
            QTest::mouseClick(desk.combo, Qt::LeftButton);

        QListView* list = desk.list();
        QVERIFY(desk.combo->isDroppedDown());
        // The list is itself the popup, so keys sent to it take the path an operator's keys would.
        QCOMPARE(QApplication::activePopupWidget(), list);
        QCOMPARE(list->model()->rowCount(), 12);
        QCOMPARE(rowsOf(list, 7), first);
        QCOMPARE(fullyVisibleRows(list), ui::TDBLookupComboBox::DropDownRows);
        QCOMPARE(list->currentIndex().row(), current);
        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(!desk.combo->isDroppedDown());
    }

    // Enter or a click takes a name, which typing in the open list may have found: the order
    // goes into edit state and takes the client's code, and the clients table stands on that
    // client. Esc changes nothing.
    void choosingANameSetsTheClient_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("cliente");
        QTest::addColumn<TDataSetState>("state");
        QTest::addColumn<QString>("shown");
        // The list opens on client 3, so two steps down reach client 5. The state stays dsEdit
        // because choosing a name does not post the order.
        QTest::newRow("Down, Down, Enter") << "Enter" << 5 << TDataSetState::dsEdit << "Jorge Reis";
        QTest::newRow("click") << "click" << 6 << TDataSetState::dsEdit << "Júlia Matos";
        QTest::newRow("typed, Enter") << "type" << 5 << TDataSetState::dsEdit << "Jorge Reis";
        // Down has moved the highlight to client 4 by the time Esc closes the list. The order must
        // still hold 3 and be in browse state, and the clients table must stand on 3.
        QTest::newRow("Down, Esc") << "Esc" << 3 << TDataSetState::dsBrowse << "Carla Dias";
    }
    void choosingANameSetsTheClient()
    {
        QFETCH(QString, action);
        QFETCH(int, cliente);
        QFETCH(TDataSetState, state);
        QFETCH(QString, shown);
        Desk desk;
        desk.onOrder(1);
        QVERIFY(desk.showAndFocus());
        QTest::keyClick(desk.combo, Qt::Key_Down, Qt::AltModifier);
        QListView* list = desk.list();
        QVERIFY(list->isVisible());

        if (action == "Enter") {
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Down);
            // Qt gives the keypad's Enter and the main Return different key codes. This branch
            // sends the first and the typed branch the second, so both are covered.
            QTest::keyClick(list, Qt::Key_Enter);
        } else if (action == "type") {
            QTest::keyClicks(list, "jor");
            QCOMPARE(desk.cliente(), QVariant(3)); // only highlighted
            QTest::keyClick(list, Qt::Key_Return);
        } else if (action == "click") {
            // The click goes to the viewport because visualRect is given in its coordinates. Row 5
            // counts from 0, so in code order it is client 6.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(5, 0)).center());
        } else {
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Escape);
        }

        QVERIFY(!desk.combo->isDroppedDown());
        QCOMPARE(desk.cliente(), QVariant(cliente));
        QCOMPARE(desk.d.tbPedidos->State(), state);
        QCOMPARE(desk.combo->text(), shown);
        QCOMPARE(desk.clientsRow(), cliente);
    }

    // Typing with the list closed takes, at once, the first client in the table's order whose
    // name begins with what was typed, ignoring case. A prefix no name has changes nothing.
    void typingSearchesTheNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<QString>("thenTyped");
        QTest::addColumn<int>("cliente");
        QTest::addColumn<TDataSetState>("state");
        // Clients 4 and 5 both begin with "jo" when case is ignored, and 4 comes first in code
        // order. The "jor" row needs its third letter to move on to 5.
        QTest::newRow("capitals") << "JO" << 0 << "" << 4 << TDataSetState::dsEdit;
        QTest::newRow("longer prefix") << "jor" << 0 << "" << 5 << TDataSetState::dsEdit;
        // Case is ignored but the accent counts: "J" alone stops at client 4, and "Ú" then matches
        // the "ú" of client 6.
        QTest::newRow("accented capital") << "JÚ" << 0 << "" << 6 << TDataSetState::dsEdit;
        // After 2001 ms the "j" is dropped and "m" searches alone, finding client 7. Had it been
        // kept, "jm" would match nobody and the order would stay on 4.
        QTest::newRow("pause over 2 s starts again") << "j" << 2001 << "m" << 7 << TDataSetState::dsEdit;
        // Exactly 2000 ms still continues the search, so "jo" keeps client 4. A fresh search for
        // "o" would have found client 9 instead.
        QTest::newRow("pause of 2 s goes on") << "j" << 2000 << "o" << 4 << TDataSetState::dsEdit;
        // Types 33 characters. The last "x" is ignored, so the order stays on client 11; if it
        // counted, the prefix would match client 12.
        QTest::newRow("at most 32 characters") << x32 + "x" << 0 << "" << 11 << TDataSetState::dsEdit;
        QTest::newRow("no such name") << "zz" << 0 << "" << 3 << TDataSetState::dsBrowse;
    }
    void typingSearchesTheNames()
    {
        QFETCH(QString, typed);
        QFETCH(int, pauseMs);
        QFETCH(QString, thenTyped);
        QFETCH(int, cliente);
        QFETCH(TDataSetState, state);
        Desk desk;
        desk.onOrder(1);
        QVERIFY(desk.showAndFocus());

        QTest::keyClicks(desk.combo, typed);
        desk.now += pauseMs;
        QTest::keyClicks(desk.combo, thenTyped);

        QVERIFY(!desk.combo->isDroppedDown());
        QCOMPARE(desk.cliente(), QVariant(cliente));
        QCOMPARE(desk.d.tbPedidos->State(), state);
        QCOMPARE(desk.clientsRow(), cliente);
    }

    // Up and Down take the previous or next client in the table's order at once; at either
    // end the order is left as it is.
    void upAndDownStepTheClients_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("index");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("cliente");
        QTest::addColumn<TDataSetState>("state");
        QTest::newRow("Down") << 1 << "" << int(Qt::Key_Down) << 4 << TDataSetState::dsEdit;
        QTest::newRow("Up") << 1 << "" << int(Qt::Key_Up) << 2 << TDataSetState::dsEdit;
        // Order 5 already has the last client. The state is checked as well as the code, since a
        // step that goes nowhere must not put the order into edit state.
        QTest::newRow("Down on the last") << 5 << "" << int(Qt::Key_Down) << 12 << TDataSetState::dsBrowse;
        QTest::newRow("Up on the first") << 4 << "" << int(Qt::Key_Up) << 1 << TDataSetState::dsBrowse;
        // Code 99 has no place in the list to step from, so Down takes the first client.
        QTest::newRow("Down from an unknown code") << 2 << "" << int(Qt::Key_Down) << 1 << TDataSetState::dsEdit;
        // Client 3 has 555-097 and the next telephone up is 555-098, client 2, so Down lowers the
        // code here.
        QTest::newRow("Down, telephone order") << 1 << "idxTelefone" << int(Qt::Key_Down) << 2
                                               << TDataSetState::dsEdit;
    }
    void upAndDownStepTheClients()
    {
        QFETCH(int, numero);
        QFETCH(QString, index);
        QFETCH(int, key);
        QFETCH(int, cliente);
        QFETCH(TDataSetState, state);
        Desk desk;
        desk.onOrder(numero);
        desk.d.tbClientes->setIndexName(index);
        QVERIFY(desk.showAndFocus());

        QTest::keyClick(desk.combo, Qt::Key(key));

        QVERIFY(!desk.combo->isDroppedDown());
        QCOMPARE(desk.cliente(), QVariant(cliente));
        QCOMPARE(desk.d.tbPedidos->State(), state);
    }

    // The clients table follows the order's row and client code while the list's window is
    // hidden; putting the same order into edit state leaves the table where it was.
    void clientsTableFollowsTheOrder_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("clientsRow");
        QTest::newRow("bound") << "" << 3;
        QTest::newRow("code assigned") << "assign" << 7;
        QTest::newRow("another order") << "order 4" << 1;
        QTest::newRow("order of an unknown code") << "order 2" << 5;
        QTest::newRow("same order into edit state") << "edit" << 5;
        QTest::newRow("assigned in telephone order, then code order") << "telephone" << 7;
        QTest::newRow("clients reopened") << "reopen" << 3;
    }
    void clientsTableFollowsTheOrder()
    {
        QFETCH(QString, change);
        QFETCH(int, clientsRow);
        Desk desk;
        desk.onOrder(1);
        // The window is deliberately not shown in this test: the following has to work while the
        // combo is hidden. The next check fixes the starting row, client 3, which the changes
        // below depart from.
        QVERIFY(!desk.combo->isVisible());
        QCOMPARE(desk.clientsRow(), 3);

        if (change == "assign") {
            desk.d.tbPedidos->Edit();
            desk.d.tbPedidosCliente->setAsInteger(7);
        } else if (change.startsWith("order")) {
            // Moves the clients table off the order's client first. Order 4 must then bring it to
            // client 1, while order 2, whose code finds nobody, must leave it on 5.
            QVERIFY(desk.d.tbClientes->FindKey({5}));
            // "order " is six characters long, so mid(6) leaves the number: "order 4" gives 4.
            desk.onOrder(change.mid(6).toInt());
        } else if (change == "edit") {
            // With the table on 5 and the order still on client 3, a lookup repeated by Edit would
            // show up as 3.
            QVERIFY(desk.d.tbClientes->FindKey({5}));
            desk.d.tbPedidos->Edit();
        } else if (change == "telephone") {
            // Client 7 is found under one index and must still be the current row after the switch
            // back to the other.
            desk.d.tbClientes->setIndexName("idxTelefone");
            desk.d.tbPedidos->Edit();
            desk.d.tbPedidosCliente->setAsInteger(7);
            desk.d.tbClientes->setIndexName("");
        } else if (change == "reopen") {
            // Reopening must end on the order's client 3, not on the table's first row, client 1.
            Shop::reopen(desk.d.tbClientes);
        }

        QCOMPARE(desk.clientsRow(), clientsRow);
    }
};

VQ_UI_TEST_MAIN(TstDBLookupComboBox)
#include "tst_dbcontrols_lookup.moc"
