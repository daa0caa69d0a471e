// Releasing, printing and deleting orders from the main window, answering the questions.
#include "platform/report/QRPreview.h"
#include "platform/ui/DateTimePicker.h"
#include "tests/support/Modal.h"
#include "tests/support/Operator.h"
#include "tests/support/Program.h"
#include "tests/support/Shop.h"
#include "tests/support/UiTestMain.h"

#include <QMessageBox>
#include <QTimer>
#include <QtTest>

namespace {

void orders(db::Connection& c)
{
    c.exec("INSERT INTO clientes (Codigo, Nome, Telefone) VALUES (1, 'Ana', '555')");
    c.exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1, 'Pão', 2.5)");
    // Order 1234 is open (Situacao is NULL) and 1235 is already released, so the tests have one of
    // each state at rows 0 and 1.
    c.exec("INSERT INTO pedidos (Numero, Data, Hora, Cliente, Valor, Situacao) VALUES "
           "(1234, '2024-05-17', '10:00:00', 1, 5, NULL), (1235, '2024-05-17', '11:00:00', 1, NULL, 1)");
    // Both lines belong to 1234 and 1235 has none. Their quantities differ, 2 and 1, which lets
    // the failing deletion single out the second.
    c.exec("INSERT INTO itens (Numero, Produto, Quantidade, Valor) VALUES (1234, 1, 2, 2.5), (1234, 1, 1, 2.5)");
}

using vqtest::number;

// Returns the first visible preview, or null. Visibility is tested because a closed preview may
// still exist as a widget.
report::TQRPreview* openPreview()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<report::TQRPreview*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

// Closes the receipt preview once it shows, telling what it showed.
std::shared_ptr<QString> closePreviewWhenShown()
{
    // Shared by the caller and the timer's lambda, so the text lives until both have let go of it.
    // It stays empty until the preview has been dumped, and the tests wait on that.
    auto shown = std::make_shared<QString>();
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, shown] {
        if (report::TQRPreview* p = openPreview()) {
            *shown = report::dumpPageModel(p->model());
            // Set before the window is activated again: a later wait for today's date then proves
            // that the activation did the reset.
            fmPrincipal->DateTimePicker1->setDate(QDate(2000, 1, 1)); // the activation resets it
            p->close();
            fmPrincipal->activateWindow(); // as the desktop gives the focus back
            // The timer is running this very lambda, so it is deleted later, from the event loop,
            // and not on the spot.
            timer->deleteLater();
        }
    });
    timer->start(50);
    return shown;
}

// The key event is delivered before keyClick returns, so a command that blocks in a modal box
// keeps the test here. Whatever is to answer that box must be armed before this call.
void press(char letter)
{
    fmPrincipal->DBGrid1->setFocus();
    QTest::keyClick(fmPrincipal->DBGrid1, letter, Qt::AltModifier);
    vqtest::settle();
}

}

class TstCommands : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY(vqtest::takeModalLeftovers().isEmpty()); }
    void releaseAndPrintAnswers_data();
    void releaseAndPrintAnswers();
    void printShowsTheReceiptAndTheListIsReread();
    void deleteAnswers_data();
    void deleteAnswers();
    void deleteFailingPartWayLeavesTheOrderWhole();
    void noOrderNoQuestion_data();
    void noOrderNoQuestion();
};

void TstCommands::releaseAndPrintAnswers_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("release");
    QTest::addColumn<bool>("print");
    // The Situacao expected in the database afterwards, with NULL read as 0.
    QTest::addColumn<double>("stored");
    QTest::newRow("no to release, yes to print: printed, still open") << 0 << false << true << 0.0;
    QTest::newRow("yes to both") << 0 << true << true << 1.0;
    QTest::newRow("yes to release, no to print: the list shows it at once") << 0 << true << false << 1.0;
    // Row 1 is order 1235, whose Situacao is 1 from the start: both questions still come and the
    // value stays 1.
    QTest::newRow("a released order released again") << 1 << true << false << 1.0;
}

void TstCommands::releaseAndPrintAnswers()
{
    QFETCH(int, row);
    QFETCH(bool, release);
    QFETCH(bool, print);
    QFETCH(double, stored);
    Program program(orders);
    program.showMain();
    fmPrincipal->QueryPedidos->MoveTo(row);
    const QString numero = row == 0 ? "1234" : "1235";
    // Armed in the order the boxes appear: the release question first, then the print question,
    // which comes even when the release is refused.
    auto first = vqtest::answerMessageBox(release ? QMessageBox::Yes : QMessageBox::No);
    auto second = vqtest::answerMessageBox(print ? QMessageBox::Yes : QMessageBox::No);
    // Null when nothing is printed, so it is read only under the same condition below.
    auto shown = print ? closePreviewWhenShown() : nullptr;
    press('l');
    QVERIFY(vqtest::waitUntil([&] { return second->seen; }));
    QCOMPARE(first->title, QString::fromUtf8("Liberação de Pedidos"));
    QCOMPARE(first->text, QString::fromUtf8("Deseja Liberar o Pedido Número [%1]").arg(numero));
    QCOMPARE(second->title, QString::fromUtf8("Liberação de Pedidos"));
    QCOMPARE(second->text, QString::fromUtf8("Deseja Imprimir o Pedido Número [%1]").arg(numero));
    QCOMPARE(number("SELECT COALESCE(Situacao, 0) FROM pedidos WHERE Numero = " + numero), stored);
    if (print) {
        QVERIFY(vqtest::waitUntil([&] { return !shown->isEmpty(); }));
        QVERIFY(shown->contains(QString("QRDBText6 1 ")) && shown->contains("\"" + numero + "\""));
    }
    // The grid is read once no box or preview is left, when the command has run to its end.
    QVERIFY(vqtest::waitUntil([] { return !QApplication::activeModalWidget() && !openPreview(); }));
    // The row is found by order number and not by position. If the number is missing, indexOf
    // gives -1 and value(-1) an empty string, so the comparison fails without an out-of-range
    // access.
    const int at = Program::column(fmPrincipal->DBGrid1, QString::fromUtf8("Nº Pedido")).indexOf(numero);
    QCOMPARE(Program::column(fmPrincipal->DBGrid1, QString::fromUtf8("Situação")).value(at),
             QString(stored == 1.0 ? "LIBERADO" : "em ABERTO"));
}

void TstCommands::printShowsTheReceiptAndTheListIsReread()
{
    Program program(orders);
    program.showMain();
    auto shown = closePreviewWhenShown();
    // Written straight to the database, behind the window's back: the grid can show LIBERADO only
    // by reading the list again.
    Dados->BancodeDados->connection().exec("UPDATE pedidos SET Situacao = 1 WHERE Numero = 1234");
    press('i'); // no question
    QVERIFY(vqtest::waitUntil([&] { return !shown->isEmpty(); }));
    QVERIFY(shown->contains("agradecemos a prefer"));
    // The preview's closing gives the focus back: the list is read again and the picker reset.
    QVERIFY(vqtest::waitUntil([] { return fmPrincipal->DateTimePicker1->date() == QDate::currentDate(); }));
    QCOMPARE(Program::column(fmPrincipal->DBGrid1, QString::fromUtf8("Situação")).first(), QString("LIBERADO"));
}

void TstCommands::deleteAnswers_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("yes");
    // The order numbers expected in the grid after the answer.
    QTest::addColumn<QStringList>("left");
    QTest::newRow("no keeps the order") << 0 << false << QStringList{"1234", "1235"};
    QTest::newRow("an order with lines") << 0 << true << QStringList{"1235"};
    QTest::newRow("an order without lines") << 1 << true << QStringList{"1234"};
}

void TstCommands::deleteAnswers()
{
    QFETCH(int, row);
    QFETCH(bool, yes);
    QFETCH(QStringList, left);
    Program program(orders);
    program.showMain();
    fmPrincipal->QueryPedidos->MoveTo(row);
    auto asked = vqtest::answerMessageBox(yes ? QMessageBox::Yes : QMessageBox::No);
    press('e');
    QVERIFY(vqtest::waitUntil([&] { return asked->seen; }));
    QCOMPARE(asked->title, QString::fromUtf8("Exclusão de Pedidos"));
    QCOMPARE(asked->text, QString::fromUtf8("Deseja Excluir o Pedido Número [%1]").arg(row == 0 ? "1234" : "1235"));
    vqtest::settle();
    QCOMPARE(Program::column(fmPrincipal->DBGrid1, QString::fromUtf8("Nº Pedido")), left);
    // Both lines are 1234's, so two remain while that order does, also after 1235 is deleted, and
    // none once it is gone.
    QCOMPARE(number("SELECT COUNT(*) FROM itens"), left.contains("1234") ? 2.0 : 0.0);
}

// A line that cannot be deleted (here an engine rule refuses the second one) stops the
// deletion with the error box: the line deleted before it comes back, the order is whole, no
// transaction is left open, and the order's lines read back are all of them.
void TstCommands::deleteFailingPartWayLeavesTheOrderWhole()
{
    Program program([](db::Connection& c) {
        orders(c);
        // RAISE(ABORT) undoes just the statement that failed. The line of quantity 2, deleted
        // before it, comes back only if the program rolls its transaction back.
        c.exec("CREATE TRIGGER presa BEFORE DELETE ON itens WHEN old.Quantidade = 1 BEGIN SELECT RAISE(ABORT, 'linha presa'); END");
    });
    program.showMain();
    auto asked = vqtest::answerMessageBox(QMessageBox::Yes);
    auto error = vqtest::answerMessageBox(QMessageBox::Ok);
    press('e');
    QVERIFY(vqtest::waitUntil([&] { return error->seen; }));
    QCOMPARE(error->text, QString("linha presa."));
    vqtest::settle();
    QVERIFY(!Dados->BancodeDados->InTransaction());
    QCOMPARE(number("SELECT COUNT(*) FROM itens WHERE Numero = 1234"), 2.0);
    QCOMPARE(number("SELECT COUNT(*) FROM pedidos WHERE Numero = 1234"), 1.0);
    // Puts the orders table on 1234 before its lines are counted through tbItens.
    QVERIFY(Dados->tbPedidos->FindKey({1234}));
    QCOMPARE(Dados->tbItens->RecordCount(), 2);

    // With the trigger gone the same command must succeed, which shows that the failed attempt
    // left nothing in its way.
    Dados->BancodeDados->connection().exec("DROP TRIGGER presa");
    fmPrincipal->QueryPedidos->MoveTo(0);
    asked = vqtest::answerMessageBox(QMessageBox::Yes);
    press('e');
    QVERIFY(vqtest::waitUntil([&] { return asked->seen; }));
    vqtest::settle();
    QCOMPARE(Program::column(fmPrincipal->DBGrid1, QString::fromUtf8("Nº Pedido")), QStringList{"1235"});
    QCOMPARE(number("SELECT COUNT(*) FROM itens"), 0.0);
}

// With an empty list, or a number no order bears any more, nothing is asked or touched.
void TstCommands::noOrderNoQuestion_data()
{
    QTest::addColumn<char>("letter");
    QTest::addColumn<bool>("emptyList");
    // Three commands in two situations give six rows.
    for (char l : {'l', 'i', 'e'}) {
        QTest::addRow("%c, empty list", l) << l << true;
        QTest::addRow("%c, order gone", l) << l << false;
    }
}

void TstCommands::noOrderNoQuestion()
{
    QFETCH(char, letter);
    QFETCH(bool, emptyList);
    Program program(orders);
    program.showMain();
    if (emptyList) {
        // Neither order bears this date, so reading the list again with Alt+T empties it.
        fmPrincipal->DateTimePicker1->setDate(QDate(2000, 1, 1));
        press('t');
    } else {
        // The grid has not been read again and still offers 1234, which the table no longer has.
        Dados->BancodeDados->connection().exec("DELETE FROM pedidos WHERE Numero = 1234");
    }
    // A command that fell back on the table's current record would act on 1235, and the checks
    // below would notice.
    Dados->tbPedidos->FindKey({1235}); // where the orders table happened to stand
    press(letter);
    vqtest::settle();
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!openPreview());
    QCOMPARE(number("SELECT COUNT(*) FROM pedidos WHERE Numero = 1235 AND Situacao = 1"), 1.0);
    // Two in both situations, since the direct DELETE above touches only pedidos.
    QCOMPARE(number("SELECT COUNT(*) FROM itens"), 2.0);
}

VQ_UI_TEST_MAIN(TstCommands)
#include "tst_commands.moc"
