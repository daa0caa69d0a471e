// The data text as the order window shows the order's total and the client's telephone.
#include "platform/ui/dbaware/DBText.h"
#include "tests/dbcontrols/Shop.h"
#include "tests/support/UiTestMain.h"

using namespace dbcontrols;

// One test binds the text to a field of the orders table, makes one change through the dataset and
// compares what is shown. Each data row gets a new shop, so edits left unposted do not carry over.
class TstDBText : public QObject {
    Q_OBJECT
private slots:
    // Money in the currency format (pt_BR, a no-break space after the symbol), kept current
    // as the row, the field, the state or the table changes.
    void followsTheData_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("shown");
        // The escape keeps the no-break space visible in the source; an ordinary space would look
        // the same in a failure message but not compare equal.
        const QString r = QStringLiteral("R$\u00a0");
        QTest::newRow("first row") << "Valor" << "" << r + "1.234,56";
        QTest::newRow("next row") << "Valor" << "next" << r + "7,00";
        QTest::newRow("field assigned") << "Valor" << "assign" << r + "0,50";
        QTest::newRow("assignment cancelled") << "Valor" << "cancel" << r + "1.234,56";
        QTest::newRow("resumed after a suspended move") << "Valor" << "suspended next" << r + "7,00";
        QTest::newRow("table closed") << "Valor" << "close" << "";
        QTest::newRow("telephone, first row") << "TelefoneCliente" << "" << "555-0101";
        // The telephone belongs to the client, not to the order, so assigning client 2 to order 1
        // must change this text although its own field is not written.
        QTest::newRow("telephone, client assigned") << "TelefoneCliente" << "assign" << "555-0202";
    }
    void followsTheData()
    {
        QFETCH(QString, field);
        QFETCH(QString, change);
        QFETCH(QString, shown);
        Shop shop;
        TDados& d = *shop.dados;
        shop.exec("INSERT INTO clientes (Codigo, Nome, Telefone) VALUES (1, 'Ana', '555-0101'), (2, 'Bia', '555-0202')");
        shop.exec("INSERT INTO pedidos (Numero, Cliente, Valor) VALUES (1, 1, 1234.56), (2, 2, 7)");
        Shop::reopen(d.tbClientes);
        Shop::reopen(d.tbPedidos);
        QWidget window;
        auto* text = new ui::TDBText(&window, QStringLiteral("DBText2"));
        text->setDataSource(d.dsPedidos);
        text->setDataField(field);
        QVERIFY(showActive(window));

        if (change == "next") {
            d.tbPedidos->Next();
        } else if (change == "assign" || change == "cancel") {
            d.tbPedidos->Edit();
            // Both fields are set whichever one the text shows: the value row reads 0.5 as 0,50
            // and the telephone row reads client 2's number. Cancel then has to bring back
            // 1234.56.
            d.tbPedidosValor->setAsFloat(0.5);
            d.tbPedidosCliente->setAsInteger(2);
            if (change == "cancel")
                d.tbPedidos->Cancel();
        } else if (change == "suspended next") {
            d.tbPedidos->DisableControls();
            d.tbPedidos->Next();
            // While controls are disabled the text must keep order 1's value although the table is
            // already on order 2. EnableControls then has to bring it up to date without a further
            // move.
            QCOMPARE(text->text(), QStringLiteral("R$\u00a01.234,56"));
            d.tbPedidos->EnableControls();
        } else if (change == "close") {
            d.tbPedidos->Close();
        }

        QCOMPARE(text->text(), shown);
    }
};

VQ_UI_TEST_MAIN(TstDBText)
#include "tst_dbcontrols_text.moc"
