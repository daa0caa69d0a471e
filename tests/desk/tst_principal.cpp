// The main window as the operator uses it: the list, its filters, activation and the end.
#include "tests/support/Program.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SpeedButton.h"
#include "tests/support/Modal.h"
#include "tests/support/Operator.h"
#include "tests/support/UiTestMain.h"

#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Drives the main window with key, mouse and activation events and reads the result back from its
// grid and query. Each test builds its own Program, whose callback prepares the database, before
// it touches fmPrincipal. Most start from the four orders of sampleOrders() and compare what
// numbers() reads from the filtered list. A modal window blocks its caller, so its answer is armed
// beforehand, and cleanup() fails a test when leftovers are reported.
QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

// Orders of today, yesterday and a fixed day, open and released, with two clients.
void sampleOrders(db::Connection& c)
{
    // Taken from the clock so that the day filter finds orders on whatever day the tests run;
    // order 4 keeps a fixed date that can be compared as literal text.
    const QString today = iso(QDate::currentDate()), yesterday = iso(QDate::currentDate().addDays(-1));
    c.exec("INSERT INTO clientes (Codigo, Nome) VALUES (1, 'Ana'), (2, 'Bernardo Figueiredo de Albuquerque')");
    // Edge cases in these rows: state NULL and 0 are both open against 1 for released, order 3 has
    // no value, and client 99 of order 4 has no row in clientes, so its name shows blank.
    c.exec(QString("INSERT INTO pedidos (Numero, Data, Hora, Cliente, Valor, Situacao) VALUES "
                   "(1, '%1', '09:30:00', 1, 12.5, NULL), (2, '%1', '10:00:00', 2, 1234.5, 1), "
                   "(3, '%2', '11:15:00', 1, NULL, 0), (4, '2024-05-17', '18:00:00', 99, 3, 1)")
               .arg(today, yesterday));
}

void press(ui::TSpeedButton* button)
{
    // Attached before the click, so that a signal sent at once is counted. wait() runs only when
    // the count is not yet 1, since it looks for a further signal.
    QSignalSpy clicked(button, &QToolButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(clicked.count() == 1 || clicked.wait(1000));
}

// Presses the button whose caption marks the letter, as Alt+letter does.
void alt(char letter)
{
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : fmPrincipal, letter, Qt::AltModifier);
    vqtest::settle();
}

QStringList numbers() { return Program::column(fmPrincipal->DBGrid1, QString::fromUtf8("Nº Pedido")); }

}

class TstPrincipal : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { const QStringList left = vqtest::takeModalLeftovers(); QVERIFY2(left.isEmpty(), qPrintable(left.join(", "))); }
    void filtersByAccelerator_data();
    void filtersByAccelerator();
    void listShowsNamesStatesAndFormats();
    void dayFilterOutlivesActivationWhilePickerResets();
    void modalWindowsAndBoxesDoNotActivate();
    void listCannotBeEdited();
    void missingTableAtStart();
    // Last: ending the program leaves Qt refusing every later nested loop of this process.
    void finalizaEndsTheProgram();
};

// pickerDaysBack counts back from today: 1 sets the picker to yesterday, which leaves order 3, and
// 2 hits a day that has no order.
void TstPrincipal::filtersByAccelerator_data()
{
    QTest::addColumn<char>("letter");
    QTest::addColumn<int>("pickerDaysBack");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("all, Alt+G") << 'g' << 0 << QStringList{"1", "2", "3", "4"};
    QTest::newRow("open, Alt+P, null counts as open") << 'p' << 0 << QStringList{"1", "3"};
    QTest::newRow("today, Alt+T") << 't' << 0 << QStringList{"1", "2"};
    QTest::newRow("yesterday, Alt+T") << 't' << 1 << QStringList{"3"};
    QTest::newRow("a day without orders") << 't' << 2 << QStringList{};
}

void TstPrincipal::filtersByAccelerator()
{
    QFETCH(char, letter);
    QFETCH(int, pickerDaysBack);
    QFETCH(QStringList, shown);
    Program program(sampleOrders);
    program.showMain();
    QCOMPARE(numbers(), QStringList({"1", "2", "3", "4"})); // all orders at start
    fmPrincipal->DateTimePicker1->setDate(QDate::currentDate().addDays(-pickerDaysBack));
    alt(letter);
    QCOMPARE(numbers(), shown);
}

void TstPrincipal::listShowsNamesStatesAndFormats()
{
    Program program(sampleOrders);
    program.showMain();
    auto* grid = fmPrincipal->DBGrid1;
    QCOMPARE(Program::column(grid, "Nome"), QStringList({"Ana", "Bernardo Figueiredo ", "Ana", ""}));
    QCOMPARE(Program::column(grid, QString::fromUtf8("Situação")), QStringList({"em ABERTO", "LIBERADO", "em ABERTO", "LIBERADO"}));
    QCOMPARE(Program::column(grid, "Valor"), QStringList({"R$\u00a012,50", "R$\u00a01.234,50", "", "R$\u00a03,00"}));
    QCOMPARE(Program::column(grid, "Data").last(), QString("17/05/2024"));
    QCOMPARE(Program::column(grid, "Hora").last(), QString("18:00:00"));
}

void TstPrincipal::dayFilterOutlivesActivationWhilePickerResets()
{
    Program program(sampleOrders);
    program.showMain();
    fmPrincipal->DateTimePicker1->setDate(QDate::currentDate().addDays(-1));
    alt('t');
    QCOMPARE(numbers(), QStringList({"3"}));
    // A window that is not modal, such as the receipt preview, takes the focus and gives it back.
    QWidget preview;
    preview.setWindowTitle("preview");
    preview.show();
    preview.activateWindow();
    // Window activation is asynchronous: until the focus has left the main window, closing the
    // preview could not count as a return to it.
    QVERIFY(vqtest::waitUntil([&] { return QGuiApplication::focusWindow() == preview.windowHandle(); }));
    // Neither today nor the filtered day, so a picker that was not reset, or a list that followed
    // the picker, would show in the checks below.
    fmPrincipal->DateTimePicker1->setDate(QDate(2020, 1, 1));
    preview.close();
    fmPrincipal->activateWindow();
    QVERIFY(vqtest::waitUntil([] { return fmPrincipal->DateTimePicker1->date() == QDate::currentDate(); }));
    QCOMPARE(numbers(), QStringList({"3"})); // refreshed, still the chosen day
}

void TstPrincipal::modalWindowsAndBoxesDoNotActivate()
{
    Program program(sampleOrders);
    program.showMain();
    const QDate chosen = QDate::currentDate().addDays(-5);
    fmPrincipal->DateTimePicker1->setDate(chosen);
    // Armed first, because showModal() does not return until the window closes.
    vqtest::answerNextModal([](QWidget* w) { w->close(); });
    fmProdutos->showModal();
    // Gives late activation events time to arrive; without it the comparison could pass before a
    // reset had its chance.
    vqtest::settle();
    QCOMPARE(fmPrincipal->DateTimePicker1->date(), chosen);
    vqtest::answerMessageBox(QMessageBox::Yes);
    ui::askYesNo("Pergunta", "Caixa");
    vqtest::settle();
    QCOMPARE(fmPrincipal->DateTimePicker1->date(), chosen);
}

void TstPrincipal::listCannotBeEdited()
{
    Program program(sampleOrders);
    program.showMain();
    auto* grid = fmPrincipal->DBGrid1;
    grid->setFocus();
    // In an editable grid these keys would change the cell or put the query into an edit state;
    // dsBrowse and the unchanged first number rule out both.
    QTest::keyClicks(grid, "77");
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(fmPrincipal->QueryPedidos->State(), db::TDataSetState::dsBrowse);
    QCOMPARE(numbers().first(), QString("1"));
    QTest::keyClick(grid, Qt::Key_Down); // the grid only moves
    QCOMPARE(fmPrincipal->QueryPedidosNumero->AsInteger(), 2);
}

void TstPrincipal::finalizaEndsTheProgram()
{
    Program program(sampleOrders);
    program.showMain();
    press(fmPrincipal->btFim);
    QVERIFY(vqtest::waitUntil([] { return !fmPrincipal->isVisible(); }));
}

void TstPrincipal::missingTableAtStart()
{
    // Armed before Program is built, since the box opens during its construction.
    auto seen = vqtest::answerMessageBox(QMessageBox::Ok);
    Program program([](db::Connection& c) { c.exec("DROP TABLE pedidos"); });
    QVERIFY(seen->seen);
    QCOMPARE(seen->title, QString("Tst_principal"));
    QCOMPARE(seen->text, QString::fromUtf8("O arquivo %1 não é um banco de dados deste programa: faltam as tabelas pedidos.")
                             .arg(program.alias.databasePath));
    fmPrincipal->show();
    fmPrincipal->activateWindow();
    // Activation is what refreshes the list, so looking for a second box means something only once
    // the window is active.
    QVERIFY(vqtest::waitUntil([&] { return fmPrincipal->isActiveWindow(); }));
    vqtest::settle();
    QVERIFY(vqtest::takeModalLeftovers().isEmpty()); // no second box: the first said it all
    QVERIFY(fmPrincipal->isVisible());
    QVERIFY(!fmPrincipal->QueryPedidos->Active());
    QCOMPARE(fmPrincipal->DBGrid1->model()->rowCount(), 0);
}

VQ_UI_TEST_MAIN(TstPrincipal)
#include "tst_principal.moc"
