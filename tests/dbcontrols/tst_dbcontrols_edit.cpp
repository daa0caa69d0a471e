// The data edit as the order window's client code uses it: typing, what can be typed, writing
// the text into the field and refusing a text that is not a number.
#include "platform/ui/dbaware/DBEdit.h"
#include "tests/dbcontrols/Shop.h"
#include "tests/support/UiTestMain.h"
#include "tests/support/Wait.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>

using namespace dbcontrols;
using db::TDataSetState;

Q_DECLARE_METATYPE(db::TDataSetState)

namespace {

// Orders 1 (client 5, R$ 10,00) and 2 (client 6) unless `orders` is false; the edit on
// `field` of the orders, and a plain edit after it in tab order.
struct Desk {
    Shop shop;
    QWidget window;
    ui::TDBEdit* edit;
    QLineEdit* other;

    explicit Desk(bool orders = true, const QString& field = QStringLiteral("Cliente"))
    {
        if (orders) {
            shop.exec("INSERT INTO pedidos (Numero, Cliente, Valor) VALUES (1, 5, 10), (2, 6, 20)");
            Shop::reopen(shop.dados->tbPedidos);
        }
        edit = new ui::TDBEdit(&window, QStringLiteral("DBEdit1"));
        edit->setGeometry(90, 4, 121, 21);
        edit->setDataSource(shop.dados->dsPedidos);
        edit->setDataField(field);
        other = new QLineEdit(&window);
        other->setGeometry(90, 40, 121, 21);
    }

    db::TTable* pedidos() const { return shop.dados->tbPedidos; }
    db::TField* cliente() const { return shop.dados->tbPedidosCliente; }

    // The focus in the edit with its whole text selected, as Tab leaves it.
    bool focusEdit()
    {
        if (!showActive(window))
            return false;
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        return edit->hasFocus();
    }

    // Replaces the selected text by `text`; an empty text is typed by deleting.
    void type(const QString& text)
    {
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

    void leave(bool byClick)
    {
        if (byClick)
            QTest::mouseClick(other, Qt::LeftButton);
        else
            QTest::keyClick(edit, Qt::Key_Tab);
    }
};

}

class TstDBEdit : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        const QStringList left = vqtest::takeModalLeftovers();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
    }

    // The first character typed puts the orders into edit state, or begins an order on an
    // empty table, and stays in the edit; the field is written only later.
    void typingStartsEditing_data()
    {
        QTest::addColumn<bool>("orders");
        QTest::addColumn<TDataSetState>("state");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("an order") << true << TDataSetState::dsEdit << QVariant(5);
        QTest::newRow("no orders") << false << TDataSetState::dsInsert << QVariant();
    }
    void typingStartsEditing()
    {
        QFETCH(bool, orders);
        QFETCH(TDataSetState, state);
        QFETCH(QVariant, stored);
        Desk desk(orders);
        QVERIFY(desk.focusEdit());
        QCOMPARE(desk.pedidos()->State(), TDataSetState::dsBrowse);

        QTest::keyClick(desk.edit, '7');

        QCOMPARE(desk.pedidos()->State(), state);
        QCOMPARE(desk.edit->text(), QStringLiteral("7"));
        QCOMPARE(desk.cliente()->Value(), stored);
    }

    // A key the field's type cannot hold does nothing and leaves the orders in browse state;
    // a paste is kept whole, for the field to judge when it is written: a character left out
    // of it would leave another number.
    void onlyFieldCharactersTake_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("integer, keys") << "Cliente" << "1a2b-+,.E 3" << "" << "12-+3";
        QTest::newRow("integer, paste") << "Cliente" << "" << "7x8-9" << "7x8-9";
        QTest::newRow("money, keys") << "Valor" << "1a2,5E.x-" << "" << "12,5E.-";
        QTest::newRow("money, exponent keys") << "Valor" << "1e309" << "" << "1e309"; // never 1309
        QTest::newRow("money, paste") << "Valor" << "" << "R$ 3,50" << "R$ 3,50";
        QTest::newRow("money, paste with a dot") << "Valor" << "" << "12.5" << "12.5"; // the field judges it
    }
    void onlyFieldCharactersTake()
    {
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        Desk desk(true, field);
        QVERIFY(desk.focusEdit());
        desk.edit->clear();

        QTest::keyClick(desk.edit, 'x');
        QCOMPARE(desk.pedidos()->State(), TDataSetState::dsBrowse);
        if (pasted.isEmpty()) {
            QTest::keyClicks(desk.edit, keys);
        } else {
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keyClick(desk.edit, Qt::Key_V, Qt::ControlModifier);
        }

        QCOMPARE(desk.edit->text(), shown);
        QCOMPARE(desk.pedidos()->State(), TDataSetState::dsEdit);
    }

    // Leaving the edit, by Tab or by a click elsewhere, writes the text; an empty text clears
    // the client. The orders stay in edit state: storing them is the window's business.
    void leavingWritesTheField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("number, Tab") << "42" << false << QVariant(42) << "42";
        QTest::newRow("signed, click") << "+7" << true << QVariant(7) << "7";
        QTest::newRow("empty, Tab") << "" << false << QVariant() << "";
    }
    void leavingWritesTheField()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byClick);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        Desk desk;
        QVERIFY(desk.focusEdit());
        desk.type(typed);
        QCOMPARE(desk.cliente()->AsInteger(), 5);

        desk.leave(byClick);

        QVERIFY(desk.other->hasFocus());
        QCOMPARE(desk.cliente()->Value(), stored);
        QCOMPARE(desk.edit->text(), shown);
        QCOMPARE(desk.pedidos()->State(), TDataSetState::dsEdit);
    }

    // A text of signs and digits that is no number is refused with the field's own error (it
    // ends in a quote, whose code is below the full stop's, so the box adds none); the client
    // keeps its code, the text stays as typed and the focus stays in the edit.
    // A money text with a dot where no group of thousands ends is refused the same way, never
    // read as a whole number.
    void refusedTextKeepsTheFocus_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<QString>("message");
        const QString integer = "'%1' is not a valid integer value for field 'Cliente'";
        const QString money = "'%1' is not a valid floating point value for field 'Valor'";
        QTest::newRow("1-2, Tab") << "Cliente" << "1-2" << false << integer.arg("1-2");
        QTest::newRow("+, click") << "Cliente" << "+" << true << integer.arg("+");
        QTest::newRow("12.5, Tab") << "Valor" << "12.5" << false << money.arg("12.5");
        QTest::newRow("1.23,4, click") << "Valor" << "1.23,4" << true << money.arg("1.23,4");
        QTest::newRow("1e309, Tab") << "Valor" << "1e309" << false << money.arg("1e309");
        QTest::newRow("1E309, click") << "Valor" << "1E309" << true << money.arg("1E309");
    }
    void refusedTextKeepsTheFocus()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, byClick);
        QFETCH(QString, message);
        Desk desk(true, field);
        QVERIFY(desk.focusEdit());
        const QVariant before = desk.pedidos()->FieldByName(field)->Value();
        desk.type(typed);

        const auto box = vqtest::answerMessageBox(QMessageBox::Ok);
        desk.leave(byClick);

        QVERIFY(box->seen);
        QCOMPARE(box->icon, QMessageBox::Critical);
        QCOMPARE(box->text, message);
        QVERIFY(vqtest::waitUntil([&] { return desk.edit->hasFocus(); }));
        QCOMPARE(desk.edit->text(), typed);
        QCOMPARE(desk.pedidos()->FieldByName(field)->Value(), before);
    }

    // What a paste holds is written as it is: a money text as the locale shows it is taken, and
    // one with a character no amount holds is refused whole, never read as the digits in it.
    void pastedTextIsJudgedWhole_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("message"); // empty: taken
        const QString money = "'%1' is not a valid floating point value for field 'Valor'";
        QTest::newRow("money as shown") << "Valor" << QString::fromUtf8("R$\u00a01.234,50") << QVariant(1234.5) << "";
        QTest::newRow("money with a letter") << "Valor" << "1x309" << QVariant(10.0) << money.arg("1x309");
        QTest::newRow("money with a space") << "Valor" << "1 309" << QVariant(10.0) << money.arg("1 309");
        QTest::newRow("code with a letter") << "Cliente" << "7x8" << QVariant(5)
                                            << QString("'7x8' is not a valid integer value for field 'Cliente'");
    }
    void pastedTextIsJudgedWhole()
    {
        QFETCH(QString, field);
        QFETCH(QString, pasted);
        QFETCH(QVariant, stored);
        QFETCH(QString, message);
        Desk desk(true, field);
        QVERIFY(desk.focusEdit());
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(desk.edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(desk.edit->text(), pasted);

        if (message.isEmpty()) {
            desk.leave(false);
            QVERIFY(desk.other->hasFocus());
        } else {
            const auto box = vqtest::answerMessageBox(QMessageBox::Ok);
            desk.leave(false);
            QVERIFY(box->seen);
            QCOMPARE(box->text, message);
        }
        QCOMPARE(desk.pedidos()->FieldByName(field)->Value(), stored);
    }

    // The keypad's decimal key writes "," in pt_BR whatever the keyboard layout gives it; in a
    // code it types nothing.
    void keypadDecimalKeyTypesTheSeparator_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("money, dot layout") << "Valor" << "." << "12,5" << QVariant(12.5);
        QTest::newRow("money, comma layout") << "Valor" << "," << "12,5" << QVariant(12.5);
        QTest::newRow("code") << "Cliente" << "." << "125" << QVariant(125);
    }
    void keypadDecimalKeyTypesTheSeparator()
    {
        QFETCH(QString, field);
        QFETCH(QString, keyText);
        QFETCH(QString, shown);
        QFETCH(QVariant, stored);
        Desk desk(true, field);
        QVERIFY(desk.focusEdit());
        desk.type("12");
        QTest::sendKeyEvent(QTest::Click, desk.edit, keyText == "." ? Qt::Key_Period : Qt::Key_Comma, keyText,
                            Qt::KeypadModifier);
        desk.type("5");
        QCOMPARE(desk.edit->text(), shown);
        desk.leave(false);
        QCOMPARE(desk.pedidos()->FieldByName(field)->Value(), stored);
    }

    // A text field's edit takes no more than the field's size (a client's name: 50 units), and
    // what passes it is left out whole: never half an emoji, never a letter without its accent.
    void textKeepsWholeCharacters_data()
    {
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("shown");
        QTest::newRow("emoji typed past the size") << QString(49, u'a') << false << emoji << QString(49, u'a');
        QTest::newRow("emoji typed up to the size") << QString(48, u'a') << false << emoji << QString(48, u'a') + emoji;
        QTest::newRow("paste ending in an emoji") << QString(47, u'a') << true << "bc" + emoji << QString(47, u'a') + "bc";
        QTest::newRow("paste ending in an accent") << QString(48, u'a') << true << QString("be\u0301") << QString(48, u'a') + "b";
        QTest::newRow("paste into a full edit") << QString(50, u'a') << true << "b" << QString(50, u'a');
    }
    void textKeepsWholeCharacters()
    {
        QFETCH(QString, typed);
        QFETCH(bool, paste);
        QFETCH(QString, added);
        QFETCH(QString, shown);
        Desk desk(false);
        desk.edit->setDataSource(desk.shop.dados->dsClientes);
        desk.edit->setDataField("Nome");
        QVERIFY(desk.focusEdit());
        desk.type(typed);
        if (paste) {
            QGuiApplication::clipboard()->setText(added);
            QTest::keyClick(desk.edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::sendKeyEvent(QTest::Click, desk.edit, Qt::Key_unknown, added, Qt::NoModifier);
        }
        QCOMPARE(desk.edit->text(), shown);
        desk.leave(false);
        QCOMPARE(desk.shop.dados->tbClientesNome->AsString(), shown);
    }

    // The window stores the order while the focus is still in the edit: commit() writes what
    // was typed, unless Esc brought the field's text back.
    void commitWritesWhatIsTyped_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("typed") << false << 9 << "9";
        QTest::newRow("typed, then Esc") << true << 5 << "5";
    }
    void commitWritesWhatIsTyped()
    {
        QFETCH(bool, escape);
        QFETCH(int, stored);
        QFETCH(QString, shown);
        Desk desk;
        QVERIFY(desk.focusEdit());
        desk.type(QStringLiteral("9"));
        if (escape)
            QTest::keyClick(desk.edit, Qt::Key_Escape);

        desk.edit->commit();
        desk.pedidos()->Post();

        QCOMPARE(desk.cliente()->AsInteger(), stored);
        QCOMPARE(desk.edit->text(), shown);
        QVERIFY(desk.edit->hasFocus());
    }

    // The edit follows the row and its field; what was typed gives way to a new row or to
    // the client set elsewhere (the search buttons), not to another field's change.
    void followsTheRow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("storedAfterTab");
        QTest::newRow("next row") << "" << "next" << "6" << 6;
        QTest::newRow("typed, next row") << "9" << "next" << "6" << 6;
        QTest::newRow("typed, client set") << "9" << "client" << "8" << 8;
        QTest::newRow("typed, total set") << "9" << "total" << "9" << 9;
    }
    void followsTheRow()
    {
        QFETCH(QString, typed);
        QFETCH(QString, change);
        QFETCH(QString, shown);
        QFETCH(int, storedAfterTab);
        Desk desk;
        QVERIFY(desk.focusEdit());
        if (!typed.isEmpty())
            desk.type(typed);

        if (change == "next") {
            desk.pedidos()->Next();
        } else {
            desk.pedidos()->Edit();
            if (change == "client")
                desk.cliente()->setAsInteger(8);
            else
                desk.shop.dados->tbPedidosValor->setAsFloat(3);
        }

        QCOMPARE(desk.edit->text(), shown);
        if (desk.pedidos()->State() == TDataSetState::dsBrowse)
            desk.pedidos()->Edit();
        QTest::keyClick(desk.edit, Qt::Key_Tab);
        QCOMPARE(desk.cliente()->AsInteger(), storedAfterTab);
    }

    // The window's enter and exit handlers run as the focus moves between controls, not when a
    // message box takes the keyboard for a moment.
    void enterAndExitHandlers()
    {
        Desk desk;
        QStringList seen;
        desk.edit->OnEnter = [&](ui::TDBEdit* sender) { seen << "enter " + sender->objectName(); };
        desk.edit->OnExit = [&](ui::TDBEdit* sender) { seen << "exit " + sender->objectName(); };
        QVERIFY(desk.focusEdit());
        vqtest::answerMessageBox(QMessageBox::Ok);
        QMessageBox::information(desk.edit, QStringLiteral("t"), QStringLiteral("x"));
        desk.window.activateWindow();
        QVERIFY(vqtest::waitUntil([&] { return desk.edit->hasFocus(); }, 2000));
        desk.leave(false);
        QCOMPARE(seen, QStringList({"enter " + desk.edit->objectName(), "exit " + desk.edit->objectName()}));
    }
};

VQ_UI_TEST_MAIN(TstDBEdit)
#include "tst_dbcontrols_edit.moc"
