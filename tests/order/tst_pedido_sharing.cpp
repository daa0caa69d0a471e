// The order window while another desk holds the database: the operator is told, the order
// stays on screen, and once the other desk is done it is confirmed whole or given up.
#include "platform/ui/dbaware/DBEdit.h"
#include "tests/support/ItemLine.h"
#include "tests/support/LockHolder.h"
#include "tests/support/Modal.h"
#include "tests/support/Operator.h"
#include "tests/support/Program.h"
#include "tests/support/Shop.h"
#include "tests/support/UiTestMain.h"

#include "platform/db/Wait.h"

#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QtTest>

namespace {

using vqtest::alt;
using vqtest::key;
using vqtest::line;
using vqtest::type;

void catalogue(db::Connection& c)
{
    c.exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1, 'Pão', 2.5), (2, 'Queijo', 10)");
    c.exec("INSERT INTO clientes (Codigo, Nome, Endereco, Telefone) VALUES (1, 'Ana', 'Rua A', '555-1')");
}

const QString lockedText = "Outro terminal está usando o banco de dados; tente novamente em instantes: database is locked.";

using vqtest::number;

}

class TstPedidoSharing : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY(vqtest::takeModalLeftovers().isEmpty()); }
    void lockedAtConfirmThenConfirmedWhole();
    void lockedThenGivenUp_data();
    void lockedThenGivenUp();
    void longWaitShownInTheWaitingWindow();
};

void TstPedidoSharing::lockedAtConfirmThenConfirmedWhole()
{
    Program program(catalogue);
    program.showMain();
    vqtest::LockHolder other;
    vqtest::answerNextModal([&](QWidget*) {
        type("1");
        key(Qt::Key_Tab);
        key(Qt::Key_Tab); // the header is stored: this desk holds the lock from here on
        line("Q", "2");
        key(Qt::Key_Down);
        key(Qt::Key_Home);
        line("P", "4");
        alt('c'); // stored and committed: the other desk could take the lock meanwhile
    });
    fmPrincipal->DBGrid1->setFocus();
    alt('n');
    QVERIFY(vqtest::waitUntil([] { return !fmPedidos->isVisible(); }));
    QCOMPARE(number("SELECT Valor FROM pedidos WHERE Numero = 1"), 30.0);

    // The second order meets the other desk's lock when its header is stored.
    vqtest::answerNextModal([&](QWidget*) {
        QVERIFY(other.lock(program.alias.databasePath));
        fmPedidos->DBEdit1->setFocus(); // the window comes back with the grid focused
        type("1");
        auto box = vqtest::answerMessageBox(QMessageBox::Ok, 8000);
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        QVERIFY(vqtest::waitUntil([&] { return box->seen; }, 8000));
        QCOMPARE(box->text, lockedText);
        QCOMPARE(box->icon, QMessageBox::Critical);
        QVERIFY(fmPedidos->isVisible()); // the order is still on screen, in the operator's hands
        QCOMPARE(Dados->tbPedidos->State(), db::TDataSetState::dsInsert);
        QCOMPARE(Dados->tbPedidosCliente->AsInteger(), 1);
        other.release();
        fmPedidos->DBGrid1->setFocus();
        vqtest::settle();
        key(Qt::Key_Home); // the grid kept the column it had
        line("Q", "1");
        alt('c');
    });
    fmPrincipal->DBGrid1->setFocus();
    alt('n');
    QVERIFY(vqtest::waitUntil([] { return !fmPedidos->isVisible(); }));
    QCOMPARE(number("SELECT Cliente FROM pedidos WHERE Numero = 2"), 1.0);
    QCOMPARE(number("SELECT Valor FROM pedidos WHERE Numero = 2"), 10.0);
    QCOMPARE(number("SELECT COUNT(*) FROM itens WHERE Numero = 2"), 1.0);
    QVERIFY(!Dados->BancodeDados->InTransaction());
    // The list, re-read after the command, shows both orders.
    QCOMPARE(Program::column(fmPrincipal->DBGrid1, QString::fromUtf8("Nº Pedido")), QStringList({"1", "2"}));
}

void TstPedidoSharing::lockedThenGivenUp_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Desiste") << false;
    QTest::newRow("close box") << true;
}

// Giving up works while the other desk still holds the lock: nothing was stored to undo.
void TstPedidoSharing::lockedThenGivenUp()
{
    QFETCH(bool, closeBox);
    Program program(catalogue);
    program.showMain();
    vqtest::LockHolder other;
    vqtest::answerNextModal([&](QWidget*) {
        QVERIFY(other.lock(program.alias.databasePath));
        type("1");
        auto box = vqtest::answerMessageBox(QMessageBox::Ok, 8000);
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        QVERIFY(vqtest::waitUntil([&] { return box->seen; }, 8000));
        QCOMPARE(box->text, lockedText);
        if (closeBox)
            fmPedidos->close();
        else
            alt('d');
    });
    fmPrincipal->DBGrid1->setFocus();
    alt('n');
    QVERIFY(vqtest::waitUntil([] { return !fmPedidos->isVisible(); }, 8000));
    QVERIFY(!Dados->BancodeDados->InTransaction());
    other.release();
    QCOMPARE(number("SELECT COUNT(*) FROM pedidos"), 0.0);
    QCOMPARE(number("SELECT Pedido FROM informativo"), 1.0); // drawn before the lock: used up
}

// The engine tells of a wait at each of its polls; past half a second the window shows it.
void TstPedidoSharing::longWaitShownInTheWaitingWindow()
{
    Program program(catalogue);
    program.showMain();
    db::waitPolled(100);
    QVERIFY(!QApplication::overrideCursor());
    db::waitPolled(600);
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    auto* status = fmPrincipal->findChild<QLabel*>("lbAguardaBanco");
    QVERIFY(status && status->isVisible());
    QCOMPARE(status->text(), QString("Aguardando outro terminal liberar os dados..."));
    QCOMPARE(status->geometry().bottom(), fmPrincipal->height() - 1);
    db::waitPolled(900);
    db::waitOver();
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!fmPrincipal->findChild<QLabel*>("lbAguardaBanco"));
}

VQ_UI_TEST_MAIN(TstPedidoSharing)
#include "tst_pedido_sharing.moc"
