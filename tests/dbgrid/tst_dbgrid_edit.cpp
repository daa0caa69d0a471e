// The item grid of the order entry window: an order's lines typed with the keys and stored as
// they are left.
#include "tests/dbgrid/OrderEntry.h"
#include "tests/support/UiTestMain.h"
#include "tests/support/Wait.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace dbgrid;
using db::TDataSetState;

// Editing tests for the order entry grid, which follow a typed value from the cell editor to the
// line's field and on to the database. Typing opens an editor and puts the dataset into dsEdit or
// dsInsert; Enter writes the field, and leaving the line stores it. Most tests seed lines as
// {product, quantity} pairs, show the window, click a cell, send keys, and then compare the
// editor, the dataset's state and the stored rows. Product 1 is Pão at 2.50 and product 2 Queijo
// at 10.00, so the usual pair {1, 2}, {2, 1} is worth 15. Seeding comes before show().
class TstGridEdit : public QObject {
    Q_OBJECT
private slots:
    // A modal box left open would block the windows of the tests that follow.
    void cleanup()
    {
        const QStringList left = vqtest::takeModalLeftovers();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
    }

    // An order without lines shows one blank row; typing into it begins the first line.
    void typingBeginsTheFirstLine()
    {
        OrderEntry e;
        QVERIFY(e.show());
        QCOMPARE(e.rows(), 1);
        press(Qt::Key_Delete, Qt::ControlModifier); // nothing to delete: no question
        click(*e.grid, 0, Quantidade);
        // The blank row is not a record yet: clicking it leaves the dataset browsing, and the
        // first character is what begins the insert.
        QCOMPARE(e.state(), TDataSetState::dsBrowse);
        type("2");
        QCOMPARE(e.state(), TDataSetState::dsInsert);
        QLineEdit* editor = cellEditor(*e.grid);
        QVERIFY(editor);
        QCOMPARE(editor->text(), "2");
        // The new line takes the place of the blank row, so the count stays at 1.
        QCOMPARE(e.rows(), 1);
        press(Qt::Key_Return);
        QVERIFY(!cellEditor(*e.grid));
        QCOMPARE(e.d->tbItensQuantidade->AsInteger(), 2);
        // Nobody typed the order number; the new line received it from the order it belongs to.
        QCOMPARE(e.d->tbItensNumero->AsInteger(), 1);
        QCOMPARE(cell(*e.grid, 0, Quantidade), "2");
        QCOMPARE(e.state(), TDataSetState::dsInsert);
        // Enter wrote the field, but the line is still being inserted, so nothing is in the
        // database yet.
        QCOMPARE(e.storedLines(), 0);
    }

    // Characters are filtered one by one, by kind and not by whether the whole is a number: "-3+"
    // and "1E2e" get through, while "1a2" loses its letter and becomes "12". Whether the text is a
    // valid value is decided when it is written.
    void cellsTakeTheirCharacters_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("edited"); // empty: no editor opens and the line stays as it was
        // The casts to int are needed because QTest checks that a streamed value has exactly its
        // column's type.
        QTest::newRow("quantity: digits") << int(Quantidade) << "35" << "35";
        QTest::newRow("quantity: signs") << int(Quantidade) << "-3+" << "-3+";
        QTest::newRow("quantity: a letter among digits") << int(Quantidade) << "1a2" << "12";
        QTest::newRow("quantity: a letter first") << int(Quantidade) << "a" << "";
        QTest::newRow("quantity: a separator first") << int(Quantidade) << "," << "";
        QTest::newRow("price: decimal separator") << int(Preco) << "2,5" << "2,5";
        QTest::newRow("price: exponent") << int(Preco) << "1E2e" << "1E2e";
        QTest::newRow("price: a letter") << int(Preco) << "1x" << "1";
        QTest::newRow("price: the group separator") << int(Preco) << "1.5" << "1.5"; // the field judges it
        QTest::newRow("product: no text") << int(Produto) << "Q" << "";
        QTest::newRow("total: no text") << int(Total) << "5" << "";
    }
    void cellsTakeTheirCharacters()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, edited);
        OrderEntry e;
        e.lines({{1, 2}});
        QVERIFY(e.show());
        click(*e.grid, 0, column);
        type(typed);
        QLineEdit* editor = cellEditor(*e.grid);
        if (edited.isEmpty()) {
            QVERIFY(!editor);
            // A refused first character must not put the line into editing either, or leaving it
            // later would store an unchanged line.
            QCOMPARE(e.state(), TDataSetState::dsBrowse);
        } else {
            QVERIFY(editor);
            QCOMPARE(editor->text(), edited);
            QCOMPARE(e.state(), TDataSetState::dsEdit);
        }
    }

    // Enter writes the cell and closes its editor, or opens it; the line is not stored.
    void enterWritesTheCell()
    {
        OrderEntry e;
        e.lines({{1, 2}});
        QVERIFY(e.show());
        click(*e.grid, 0, Quantidade);
        press(Qt::Key_Return);
        QLineEdit* editor = cellEditor(*e.grid);
        QVERIFY(editor);
        QCOMPARE(editor->text(), "2");
        // Opening the editor alone changes nothing; the dataset goes into dsEdit with the first
        // change of the text.
        QCOMPARE(e.state(), TDataSetState::dsBrowse);
        type("5");
        // The old "2" is replaced and not extended to "25", so the editor opens with its text
        // selected.
        QCOMPARE(editor->text(), "5");
        QCOMPARE(e.state(), TDataSetState::dsEdit);
        press(Qt::Key_Return);
        QVERIFY(!cellEditor(*e.grid));
        QCOMPARE(e.d->tbItensQuantidade->AsInteger(), 5);
        // The total follows the field before anything is stored: 5 at 2.50 gives 12.50, while the
        // database still holds quantity 2.
        QCOMPARE(cell(*e.grid, 0, Total), money(12.5));
        QCOMPARE(e.state(), TDataSetState::dsEdit);
        QCOMPARE(e.storedQuantity(1), 2);
        press(Qt::Key_F2);
        QVERIFY(cellEditor(*e.grid));
        QCOMPARE(cellEditor(*e.grid)->text(), "5");
    }

    // A text the field refuses is an error; the editor stays open with the text. A dot where
    // no group of thousands ends is refused, never read as a whole number.
    void refusedTextKeepsTheEditor_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("two decimal separators") << "1,2,3";
        // Read with the dot as a group separator this would be 125. It is refused because one
        // digit follows the dot and not three; in "1.23,4" there are two.
        QTest::newRow("a dot for the decimal separator") << "12.5";
        QTest::newRow("a dot inside a group") << "1.23,4";
    }
    void refusedTextKeepsTheEditor()
    {
        QFETCH(QString, typed);
        OrderEntry e;
        e.lines({{1, 2}});
        QVERIFY(e.show());
        click(*e.grid, 0, Preco);
        type(typed);
        // The answer has to be arranged before the key is pressed, since the modal box appears
        // while that press is being handled.
        const auto box = vqtest::answerMessageBox(QMessageBox::Ok);
        press(Qt::Key_Return);
        QVERIFY(box->seen);
        QCOMPARE(box->objectName, "ErrorBox");
        QCOMPARE(box->text, QString("'%1' is not a valid floating point value for field 'Valor'").arg(typed));
        // The editor may come back only after the box has closed and further events have run, so
        // the test waits for it.
        QVERIFY(vqtest::waitUntil([&] { return cellEditor(*e.grid) != nullptr; }));
        QCOMPARE(cellEditor(*e.grid)->text(), typed);
        // The field keeps its old price of 2.50, as the refused text never reached it.
        QCOMPARE(e.d->tbItensValor->AsFloat(), 2.5);
        QCOMPARE(e.current(), QPoint(0, Preco));
    }

    // The keypad's decimal key writes "," in pt_BR, whether it opens the editor or comes later,
    // and whatever the keyboard layout gives it; in the quantity it types nothing.
    void keypadDecimalKeyTypesTheSeparator_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<QString>("edited");
        // The keypad key arrives with the text "." and must still put "," into the price, so "12",
        // the key and "5" give "12,5". In the quantity the same key is swallowed, so "3" and "5"
        // give "35".
        QTest::newRow("price, after digits") << int(Preco) << "12" << "." << "12,5";
        QTest::newRow("price, first key") << int(Preco) << "" << "." << ",5";
        QTest::newRow("price, a comma layout") << int(Preco) << "3" << "," << "3,5";
        QTest::newRow("quantity") << int(Quantidade) << "3" << "." << "35";
    }
    void keypadDecimalKeyTypesTheSeparator()
    {
        QFETCH(int, column);
        QFETCH(QString, before);
        QFETCH(QString, keyText);
        QFETCH(QString, edited);
        OrderEntry e;
        e.lines({{1, 2}});
        QVERIFY(e.show());
        click(*e.grid, 0, column);
        // With an empty text no editor is open yet, so the keypad key itself has to open it.
        type(before);
        // The keypad modifier is what tells this key from the ordinary period or comma, which are
        // taken as typed.
        QTest::sendKeyEvent(QTest::Click, keyTarget(), keyText == "." ? Qt::Key_Period : Qt::Key_Comma, keyText,
                            Qt::KeypadModifier);
        type("5");
        QLineEdit* editor = cellEditor(*e.grid);
        QVERIFY(editor);
        QCOMPARE(editor->text(), edited);
        press(Qt::Key_Return);
        QVERIFY(!cellEditor(*e.grid));
        // The price is shown as money, so the typed text is first turned into a number by the
        // system locale: ",5" becomes 0.5. That needs a locale with a decimal comma.
        QCOMPARE(cell(*e.grid, 0, column), column == Preco ? money(QLocale::system().toDouble(edited)) : edited);
    }

    // Esc once restores the cell being typed; again, it drops what the line was given.
    void escapeRestoresTheCellThenTheLine_data()
    {
        QTest::addColumn<bool>("newLine");
        QTest::newRow("a stored line") << false;
        QTest::newRow("a new line") << true;
    }
    void escapeRestoresTheCellThenTheLine()
    {
        QFETCH(bool, newLine);
        OrderEntry e;
        e.lines({{1, 2}, {2, 1}});
        QVERIFY(e.show());
        click(*e.grid, newLine ? 1 : 0, Quantidade);
        // From the last line, Down begins a third one on row 2, and the remaining steps are the
        // same for both cases.
        if (newLine)
            press(Qt::Key_Down);
        const int row = e.current().x();
        type("7");
        press(Qt::Key_Return);
        // The 7 is already in the field when the 8 opens a new editor, so the first Esc has
        // something to go back to: it drops the 8 and leaves 7.
        type("8");
        press(Qt::Key_Escape);
        QVERIFY(!cellEditor(*e.grid));
        QCOMPARE(e.d->tbItensQuantidade->AsInteger(), 7);
        QCOMPARE(cell(*e.grid, row, Quantidade), "7");
        QCOMPARE(e.state(), newLine ? TDataSetState::dsInsert : TDataSetState::dsEdit);
        press(Qt::Key_Escape);
        QCOMPARE(e.state(), TDataSetState::dsBrowse);
        // The second Esc cancels the record. A new line disappears and leaves two rows; a stored
        // line keeps its row and gets its quantity of 2 back.
        QCOMPARE(e.rows(), 2);
        QCOMPARE(cell(*e.grid, 0, Quantidade), "2");
        QCOMPARE(cell(*e.grid, 1, Quantidade), "1");
        QCOMPARE(e.storedLines(), 2);
        QCOMPARE(e.storedQuantity(1), 2);
    }

    // Tab and Shift+Tab go through the product, quantity and price, skipping the total, and
    // wrap to the next or previous line; past the last line a new line begins, but only one.
    void tabMovesThroughTheColumnsThatTakeValues_data()
    {
        // The points hold a row in x and a column in y, the reverse of screen order, and match
        // what current() returns.
        QTest::addColumn<QPoint>("start"); // (row, column)
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QPoint>("end");
        QTest::addColumn<int>("rows");
        QTest::newRow("to the next column") << QPoint(0, Produto) << QKeySequence("Tab, Tab") << QPoint(0, Preco) << 2;
        QTest::newRow("past the price to the next line") << QPoint(0, Preco) << QKeySequence("Tab") << QPoint(1, Produto) << 2;
        QTest::newRow("from the total") << QPoint(0, Total) << QKeySequence("Tab") << QPoint(1, Produto) << 2;
        QTest::newRow("back to the previous line") << QPoint(1, Produto) << QKeySequence("Shift+Tab") << QPoint(0, Preco) << 2;
        QTest::newRow("back from the first cell") << QPoint(0, Produto) << QKeySequence("Shift+Tab") << QPoint(0, Produto) << 2;
        QTest::newRow("past the last line") << QPoint(1, Preco) << QKeySequence("Tab") << QPoint(2, Produto) << 3;
        QTest::newRow("past an untouched new line") << QPoint(1, Preco) << QKeySequence("Tab, Tab, Tab, Tab") << QPoint(2, Preco) << 3;
    }
    void tabMovesThroughTheColumnsThatTakeValues()
    {
        QFETCH(QPoint, start);
        QFETCH(QKeySequence, keys);
        QFETCH(QPoint, end);
        QFETCH(int, rows);
        OrderEntry e;
        e.lines({{1, 2}, {2, 1}});
        QVERIFY(e.show());
        click(*e.grid, start.x(), start.y());
        pressAll(keys);
        QCOMPARE(e.current(), end);
        QCOMPARE(e.rows(), rows);
        // Three rows mean that a new line was begun, and the dataset must then be inserting;
        // moving among the two stored lines leaves it browsing.
        QCOMPARE(e.state(), rows == 3 ? TDataSetState::dsInsert : TDataSetState::dsBrowse);
        // Tab stays within the grid even at its edges and does not pass the focus to the next
        // control.
        QCOMPARE(QApplication::focusWidget(), e.grid);
    }

    // Down on the last line begins a new one, but not from a new line left untouched.
    void downOnTheLastLineAppends()
    {
        OrderEntry e;
        e.lines({{1, 2}, {2, 1}});
        QVERIFY(e.show());
        click(*e.grid, 1, Quantidade);
        press(Qt::Key_Down);
        QCOMPARE(e.rows(), 3);
        QCOMPARE(e.current(), QPoint(2, Quantidade));
        QCOMPARE(e.state(), TDataSetState::dsInsert);
        QCOMPARE(cell(*e.grid, 2, Produto), "");
        press(Qt::Key_Down);
        QCOMPARE(e.rows(), 3);
        // A second Down finds the new line untouched, so it neither adds a fourth nor leaves the
        // third.
        QCOMPARE(e.current(), QPoint(2, Quantidade));
    }

    // A line begun and left without a value given is dropped; the grid goes where it was
    // aimed, counted among the stored lines.
    void untouchedNewLineIsDropped_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<int>("row");
        QTest::newRow("Insert, then Up") << "Insert" << "Up" << 0;
        // Insert on row 1 pushes Queijo down to row 2, and Down aims at it. Once the blank line is
        // dropped Queijo is back on row 1, so 1 is expected and not 2.
        QTest::newRow("Insert, then Down") << "Insert" << "Down" << 1;
        QTest::newRow("Insert, then a click on the first line") << "Insert" << "click" << 0;
        // Here the blank line stands on row 2, below both stored lines, so dropping it does not
        // shift the target and Up ends on row 1.
        QTest::newRow("Down past the last, then Up") << "Down" << "Up" << 1;
        QTest::newRow("Down past the last, then a click on the first line") << "Down" << "click" << 0;
    }
    void untouchedNewLineIsDropped()
    {
        QFETCH(QString, begin);
        QFETCH(QString, leave);
        QFETCH(int, row);
        OrderEntry e;
        e.lines({{1, 2}, {2, 1}});
        QVERIFY(e.show());
        click(*e.grid, 1, Quantidade);
        press(begin == "Insert" ? Qt::Key_Insert : Qt::Key_Down);
        QCOMPARE(e.rows(), 3);
        QCOMPARE(e.state(), TDataSetState::dsInsert);
        if (leave == "click")
            click(*e.grid, 0, Quantidade);
        else
            press(leave == "Up" ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(e.rows(), 2);
        QCOMPARE(e.state(), TDataSetState::dsBrowse);
        QCOMPARE(e.storedLines(), 2);
        QCOMPARE(e.current().x(), row);
        QCOMPARE(cell(*e.grid, row, Produto), row == 0 ? "Pão" : "Queijo");
        // With these two lines the product code is the row plus one, so this checks that the
        // dataset stands on the same line as the grid.
        QCOMPARE(e.d->tbItensProduto->AsInteger(), row + 1);
    }

    void insertBeginsALineAtTheCurrentPosition()
    {
        OrderEntry e;
        e.lines({{1, 2}, {2, 1}});
        QVERIFY(e.show());
        click(*e.grid, 1, Quantidade);
        press(Qt::Key_Insert);
        QCOMPARE(e.rows(), 3);
        // The new line takes the current position and the current line moves below it, unlike Down
        // on the last line, which adds at the end.
        QCOMPARE(e.current(), QPoint(1, Quantidade));
        QCOMPARE(cell(*e.grid, 0, Produto), "Pão");
        QCOMPARE(cell(*e.grid, 1, Produto), "");
        QCOMPARE(cell(*e.grid, 2, Produto), "Queijo");
        type("3");
        press(Qt::Key_Up);
        // A quantity alone is enough for the line to count as touched: Up stores it although no
        // product was chosen.
        QCOMPARE(e.storedLines(), 3);
        QCOMPARE(e.rows(), 3);
        QCOMPARE(e.current(), QPoint(0, Quantidade));
        QCOMPARE(e.state(), TDataSetState::dsBrowse);
    }

    // Leaving an edited line stores it, which recomputes the order's value; the grid then
    // stands on the line aimed at, although storing moved the lines to their end.
    void leavingALineStoresIt_data()
    {
        QTest::addColumn<int>("edited");
        QTest::addColumn<QString>("leave"); // keys, or "click" on the other line
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("value");
        // Four Pão and one Queijo give 4 * 2.50 + 10 = 20; two Pão and four Queijo give 2 * 2.50 +
        // 4 * 10 = 45.
        QTest::newRow("Down") << 0 << "Down" << 1 << 20.0;
        QTest::newRow("Up") << 1 << "Up" << 0 << 45.0;
        QTest::newRow("Tab past the price") << 0 << "Tab, Tab" << 1 << 20.0;
        // The first Shift+Tab goes from the quantity to the product, the second wraps to the price
        // of the line above, which is when the line is left.
        QTest::newRow("Shift+Tab before the product") << 1 << "Shift+Tab, Shift+Tab" << 0 << 45.0;
        QTest::newRow("Ctrl+Home") << 1 << "Ctrl+Home" << 0 << 45.0;
        QTest::newRow("a click on the other line") << 0 << "click" << 1 << 20.0;
    }
    void leavingALineStoresIt()
    {
        QFETCH(int, edited);
        QFETCH(QString, leave);
        QFETCH(int, row);
        QFETCH(double, value);
        OrderEntry e;
        e.lines({{1, 2}, {2, 1}});
        QVERIFY(e.show());
        QCOMPARE(e.orderValue(), 15.0);
        click(*e.grid, edited, Quantidade);
        // No Enter follows, so the editor is still open when the line is left; its text must reach
        // the field before the line is stored.
        type("4");
        if (leave == "click")
            click(*e.grid, row, Quantidade);
        else
            pressAll(QKeySequence(leave));
        QCOMPARE(e.state(), TDataSetState::dsBrowse);
        QCOMPARE(e.storedQuantity(edited + 1), 4);
        QCOMPARE(e.orderValue(), value);
        // The order's record in the data module must show the new value too, not just the total
        // asked for through orderValue().
        QCOMPARE(e.d->tbPedidosValor->AsFloat(), value);
        QCOMPARE(e.current().x(), row);
        QCOMPARE(e.d->tbItensProduto->AsInteger(), row + 1);
        // Both lines keep their rows on screen after storing, so the edited one is still found at
        // its old index.
        QCOMPARE(cell(*e.grid, edited, Quantidade), "4");
        QCOMPARE(cell(*e.grid, edited, Total), money(edited == 0 ? 10 : 40));
    }

    // A line typed from nothing: product from the list, quantity typed, stored on leaving.
    void newLineIsStoredWhenLeft()
    {
        OrderEntry e;
        e.lines({{1, 2}});
        QVERIFY(e.show());
        click(*e.grid, 0, Produto);
        press(Qt::Key_Down);
        // Alt+Down drops the product list instead of moving down, and the letters then pick the
        // entry that starts with them.
        press(Qt::Key_Down, Qt::AltModifier);
        type("quei");
        press(Qt::Key_Return);
        press(Qt::Key_Tab);
        type("3");
        press(Qt::Key_Up);
        QCOMPARE(e.storedLines(), 2);
        QCOMPARE(e.storedQuantity(2), 3);
        // The price is never typed: 2 * 2.50 + 3 * 10 = 35 shows that it came with the product.
        QCOMPARE(e.orderValue(), 35.0);
        QCOMPARE(e.rows(), 2);
        QCOMPARE(e.current(), QPoint(0, Quantidade));
        QCOMPARE(cell(*e.grid, 1, Produto), "Queijo");
        QCOMPARE(cell(*e.grid, 1, Total), money(30));
    }

    // Ctrl+Delete asks first; the order's value is not recomputed.
    void ctrlDeleteAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("lines");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << 1;
        QTest::newRow("No") << int(QMessageBox::No) << 2;
    }
    void ctrlDeleteAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(int, lines);
        OrderEntry e;
        e.lines({{1, 2}, {2, 1}});
        QVERIFY(e.show());
        click(*e.grid, 0, Quantidade);
        // Arranged before the key press, which does not return until the modal box has been
        // answered.
        const auto box = vqtest::answerMessageBox(QMessageBox::StandardButton(answer));
        press(Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(box->seen);
        QCOMPARE(box->objectName, "DeleteRecordBox");
        QCOMPARE(box->text, "Delete record?");
        QCOMPARE(box->icon, QMessageBox::Question);
        QStringList buttons = box->buttons;
        // The order of buttons in a message box depends on the platform, so they are sorted before
        // comparing.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"&Não", "&Sim"}));
        QCOMPARE(e.storedLines(), lines);
        QCOMPARE(e.rows(), lines);
        // This holds for both answers: after Yes the remaining Queijo is worth 10, yet the order
        // keeps its 15.
        QCOMPARE(e.orderValue(), 15.0);
        // After Yes the next line moves up into row 0, so the current row stays 0 but shows
        // another product.
        QCOMPARE(cell(*e.grid, 0, Produto), lines == 1 ? "Queijo" : "Pão");
        QCOMPARE(e.current().x(), 0);
    }

    // A text cell takes no more than its field's size (a client's name: 50 units), and what
    // passes it is left out whole: never half an emoji, never a letter without its accent.
    void textCellKeepsWholeCharacters_data()
    {
        // One character made of two UTF-16 units, and the field's size counts such units: after 49
        // letters it would reach 51 and is left out, after 48 it fits exactly.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("edited");
        QTest::newRow("emoji typed past the size") << QString(49, u'a') << false << emoji << QString(49, u'a');
        QTest::newRow("emoji typed up to the size") << QString(48, u'a') << false << emoji << QString(48, u'a') + emoji;
        QTest::newRow("paste ending in an emoji") << QString(47, u'a') << true << "bc" + emoji << QString(47, u'a') + "bc";
        // The letter and its combining accent are separate units. After 48 letters and the "b"
        // there is room for the bare "e", but not for its accent, so both are left out.
        QTest::newRow("paste ending in an accent") << QString(48, u'a') << true << QString("be\u0301") << QString(48, u'a') + "b";
    }
    void textCellKeepsWholeCharacters()
    {
        QFETCH(QString, stored);
        QFETCH(bool, paste);
        QFETCH(QString, added);
        QFETCH(QString, edited);
        Shop shop;
        shop.exec(QString("INSERT INTO clientes (Codigo, Nome) VALUES (1, '%1')").arg(stored));
        Shop::reopen(shop.dados->tbClientes);
        // Declared after the shop, so the window and its grid are destroyed before the dataset
        // they show.
        QWidget window;
        auto* grid = new ui::TDBGrid(&window, "DBGrid1");
        grid->addColumn("Nome", "Nome", 300);
        grid->setDataSource(shop.dados->dsClientes);
        window.resize(400, 200);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        click(*grid, 0, 0);
        press(Qt::Key_F2);
        // The editor opens with its text selected; without End the new characters would replace
        // the stored name and the size would never be reached.
        press(Qt::Key_End);
        if (paste) {
            QGuiApplication::clipboard()->setText(added);
            press(Qt::Key_V, Qt::ControlModifier);
        } else {
            // The whole text goes into a single key event, so both units of the emoji arrive
            // together.
            QTest::sendKeyEvent(QTest::Click, keyTarget(), Qt::Key_unknown, added, Qt::NoModifier);
        }
        QLineEdit* editor = cellEditor(*grid);
        QVERIFY(editor);
        QCOMPARE(editor->text(), edited);
        press(Qt::Key_Return);
        // The field must take the text as it stood in the editor, without cutting it again.
        QCOMPARE(shop.dados->tbClientesNome->AsString(), edited);
    }

    // Going to another control writes what was typed, as leaving the cell would.
    void leavingTheGridWritesTheCell()
    {
        OrderEntry e;
        e.lines({{1, 2}});
        QVERIFY(e.show());
        click(*e.grid, 0, Quantidade);
        type("6");
        QTest::mouseClick(e.other, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), e.other);
        QCOMPARE(e.d->tbItensQuantidade->AsInteger(), 6);
        QCOMPARE(cell(*e.grid, 0, Quantidade), "6");
        // The cell is written but the line is not stored, since the dataset has not moved off it.
        QCOMPARE(e.state(), TDataSetState::dsEdit);
    }
};

VQ_UI_TEST_MAIN(TstGridEdit)
#include "tst_dbgrid_edit.moc"
