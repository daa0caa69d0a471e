// The client register in its two modes, as the operator works it: from the main window with
// transactions of its own, and from an order, answering through Chamada.
#include "app/Global.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/dbaware/DBEdit.h"
#include "platform/ui/dbaware/DBText.h"
#include "tests/registers/Texts.h"
#include "tests/support/LockHolder.h"
#include "tests/support/Modal.h"
#include "tests/support/Operator.h"
#include "tests/support/Program.h"
#include "tests/support/Shop.h"
#include "tests/support/UiTestMain.h"

#include <QtTest>

using namespace vqtest;

namespace {

// Seeds what the tests' numbers rest on: three clients with codes 1 to 3, the client counter at 3,
// and an order that keeps Bruno from being deleted.
void clients(db::Connection& c)
{
    c.exec("INSERT INTO clientes (Codigo, Nome, Endereco, Telefone) VALUES (1, 'Ana', 'Rua A', '555-0101'), "
           "(2, 'Bruno', 'Rua B', '333-0202'), (3, 'Carla', 'Rua C', '777-0303')");
    // Cliente holds the last client code drawn, so the first client a test adds gets code 4.
    c.exec("INSERT INTO informativo (Cliente, Produto, Pedido) VALUES (3, 0, 1)");
    c.exec("INSERT INTO pedidos (Numero, Cliente) VALUES (1, 2)"); // Bruno has an order
}

// Opens the register from the main window and runs the steps in it. The answer is set up before
// the click because the window is modal; steps that leave it open have it closed with Alt+S, so
// the final wait can end.
void inRegister(const std::function<void()>& steps)
{
    answerNextModal([steps](QWidget* w) {
        QCOMPARE(w, static_cast<QWidget*>(fmClientes));
        steps();
        if (fmClientes->isVisible())
            alt('s');
    });
    click(fmPrincipal->btClientes);
    QVERIFY(waitUntil([] { return !fmClientes->isVisible(); }));
}

// Both panels are checked, since the layouts swap them: the data panel must be gone and the
// command panel back.
bool browsing() { return !fmClientes->PainelDados->isVisible() && fmClientes->PainelControle->isVisible(); }
QWidget* grid() { return fmClientes->DBGrid1; }
// Turns an edit's pointer into a plain QWidget*, so that both sides of QCOMPARE have the type
// focused() gives.
QWidget* widget(QWidget* w) { return w; }

}

// Each test builds its own Program from clients(), so codes and row counts start from the same
// state and no test relies on another's changes.
class TstClientes : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test and each data row, so a modal left over fails the row that
    // caused it and not a later one.
    void cleanup() { QVERIFY(takeModalLeftovers().isEmpty()); }

    // Register mode: a client given up uses its code up; the next one, typed with Enter from
    // name to address to telephone, then to the grid and back, is stored with the next code.
    void addInRegisterMode()
    {
        Program program(clients);
        program.showMain();
        inRegister([] {
            // Opened from the main window, the register runs with Chamada at PRINCIPAL;
            // orderMode() sets PEDIDOS instead.
            QCOMPARE(Chamada, QString("PRINCIPAL"));
            alt('i');
            type("Zeca");
            alt('d');
            QVERIFY(browsing());
            alt('i');
            // The counter started at 3, Zeca drew 4, and giving up did not hand it back, so Dora
            // gets 5.
            QCOMPARE(fmClientes->DBText1->text(), QString("5"));
            type("Dora");
            key(Qt::Key_Return);
            QCOMPARE(focused(), widget(fmClientes->DBEdit3));
            QCOMPARE(fmClientes->DBEdit3->palette().color(QPalette::Base), QColor(Qt::yellow));
            QCOMPARE(fmClientes->DBEdit1->palette().color(QPalette::Base), QColor(Qt::white));
            type("Rua D");
            key(Qt::Key_Return);
            QCOMPARE(focused(), widget(fmClientes->DBEdit2));
            type("999-0404");
            key(Qt::Key_Return);
            QCOMPARE(focused(), grid());
            // Enter in the grid wraps round to the first edit, closing the circle name, address,
            // telephone, grid.
            key(Qt::Key_Return);
            QCOMPARE(focused(), widget(fmClientes->DBEdit1));
            alt('c');
            QVERIFY(browsing());
        });
        QVERIFY(!Dados->BancodeDados->InTransaction());
        QCOMPARE(text("SELECT Nome || '/' || Endereco || '/' || Telefone FROM clientes WHERE Codigo = 5"), QString("Dora/Rua D/999-0404"));
        // The three seeded clients plus Dora; Zeca left no row behind.
        QCOMPARE(number("SELECT COUNT(*) FROM clientes"), 4.0);
        QCOMPARE(number("SELECT Cliente FROM informativo"), 5.0);
    }

    // Register mode: moving in the grid stores the pending client inside the edit's
    // transaction; "&Desiste" rolls it back, and the grid then shows what the database holds:
    // no client added, the old name. The row shown can be changed again.
    void givenUpAfterTheGridStoredTheRow_data()
    {
        // The command is the accelerator letter that starts the edit: i adds a client, a changes
        // the one selected.
        QTest::addColumn<char>("command");
        QTest::newRow("added") << 'i';
        QTest::newRow("changed") << 'a';
    }
    void givenUpAfterTheGridStoredTheRow()
    {
        QFETCH(char, command);
        Program program(clients);
        program.showMain();
        inRegister([command] {
            alt(command);
            QVERIFY(fmClientes->PainelDados->isVisible());
            fmClientes->DBEdit1->selectAll();
            type("Zeca");
            click(grid());
            // The key must really leave the row, as the move is what stores it. Ana is the first
            // row, so the changed case goes down to Bruno; the added client comes after Carla, so
            // that case goes up to her.
            key(command == 'a' ? Qt::Key_Down : Qt::Key_Up);
            QCOMPARE(Dados->tbClientes->State(), db::TDataSetState::dsBrowse);
            alt('d');
            QVERIFY(browsing());
            QVERIFY(!Dados->BancodeDados->InTransaction());
            QCOMPARE(Program::column(fmClientes->DBGrid1, "Nome"), QStringList({"Ana", "Bruno", "Carla"}));
            QCOMPARE(Dados->tbClientesNome->AsString(), QString(command == 'a' ? "Bruno" : "Carla")); // where the move left it
            // A second edit after the rollback shows that the table is still usable. It renames
            // the row the move ended on: Bruno in the changed case, Carla in the added one.
            alt('a');
            fmClientes->DBEdit1->selectAll();
            type("Outro");
            alt('c');
            QVERIFY(browsing());
        });
        QCOMPARE(number("SELECT COUNT(*) FROM clientes"), 3.0);
        // The inner ORDER BY hands the names to group_concat in code order, so the joined text can
        // be compared whole.
        QCOMPARE(text("SELECT group_concat(Nome) FROM (SELECT Nome FROM clientes ORDER BY Codigo)"),
                 QString(command == 'a' ? "Ana,Outro,Carla" : "Ana,Bruno,Outro"));
    }

    // Order mode: the window opens on a new client inside the order's transaction and answers
    // through Chamada; it never commits or rolls back the order's transaction.
    void orderMode_data()
    {
        // The ending is an accelerator letter, except x, which stands for closing the window
        // directly. The pending column tells whether the new client is still an open insert when
        // the window has closed.
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("pending");
        QTest::newRow("confirm") << "c" << "CONFIRMOU" << true;
        QTest::newRow("give up") << "d" << "DESISTIU" << false;
        QTest::newRow("close box") << "x" << "DESISTIU" << false;
    }
    void orderMode()
    {
        QFETCH(QString, ending);
        QFETCH(QString, answer);
        QFETCH(bool, pending);
        Program program(clients);
        program.showMain();
        // The test plays the order window here: it opens the transaction and sets Chamada before
        // showing the register, which later overwrites Chamada with its answer.
        Dados->BancodeDados->StartTransaction();
        Chamada = QStringLiteral("PEDIDOS");
        answerNextModal([ending](QWidget*) {
            QVERIFY(fmClientes->PainelDados->isVisible());
            QCOMPARE(focused(), widget(fmClientes->DBEdit1));
            QCOMPARE(fmClientes->DBText1->text(), QString("4"));
            type("Dora");
            if (ending == "x")
                fmClientes->close();
            else
                alt(ending[0].toLatin1());
        });
        fmClientes->showModal();
        QCOMPARE(Chamada, answer);
        QVERIFY(Dados->BancodeDados->InTransaction());
        // Confirming does not post the client: the insert stays open for the caller to finish.
        // Giving up puts the table back to browsing.
        QCOMPARE(Dados->tbClientes->State(), pending ? db::TDataSetState::dsInsert : db::TDataSetState::dsBrowse);
        if (pending) {
            QCOMPARE(Dados->tbClientesNome->AsString(), QString("Dora"));
            QCOMPARE(Dados->tbClientesCodigo->AsInteger(), 4);
        }
        // Still three even after confirming, because the new row is only in the table's insert
        // buffer.
        QCOMPARE(number("SELECT COUNT(*) FROM clientes"), 3.0);
        Dados->tbClientes->Cancel();
        Dados->BancodeDados->Rollback();
        // The draw had moved the counter to 4 and the caller's rollback returns it to 3, whereas
        // in register mode a code given up stays used.
        QCOMPARE(number("SELECT Cliente FROM informativo"), 3.0); // drawn inside the order's transaction
        // After an order's visit, opening from the main window must start in the browsing layout
        // again, not on a new client.
        inRegister([] { QVERIFY(browsing()); });
    }

    // "&Pesquisa": the search runs in telephone order; afterwards the grid stands on the client
    // found and is in code order again.
    void searchByTelephone()
    {
        Program program(clients);
        program.showMain();
        inRegister([] {
            // The search opens on top of the register, so its answer is set up from inside the
            // register's own steps, before Alt+P.
            answerNextModal([](QWidget* w) {
                QCOMPARE(w, static_cast<QWidget*>(FmBuscaCli));
                QCOMPARE(Dados->tbClientes->IndexName(), QString("idxTelefone"));
                click(FmBuscaCli->Edit1);
                type("7");
                key(Qt::Key_Return);
            });
            alt('p');
            QVERIFY(waitUntil([] { return !FmBuscaCli->isVisible(); }));
            QCOMPARE(Dados->tbClientes->IndexName(), QString());
            QCOMPARE(Dados->tbClientesNome->AsString(), QString("Carla"));
            // Telephone order would give 2, 1, 3 (333, 555, 777), so this list shows that code
            // order is back.
            QCOMPARE(Program::column(fmClientes->DBGrid1, "Codigo"), QStringList({"1", "2", "3"}));
            QCOMPARE(fmClientes->DBGrid1->gridModel()->currentRow(), 2);
        });
    }

    // The row counts from 0 in code order, so row 1 is client 2, Bruno. An empty refusal means the
    // deletion goes through.
    void eliminate_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("otherDesksOrder"); // confirmed while this desk waits for its lock
        QTest::newRow("no orders") << 0 << "Bruno,Carla" << QString() << QString();
        QTest::newRow("has orders") << 1 << "Ana,Bruno,Carla"
                                    << QString::fromUtf8("O cliente 2 não pode ser excluído: há pedidos em seu nome.")
                                    << QString();
        // Client 1 has no order when the operator says yes; the order arrives while the deletion
        // waits for the lock. The refusal is therefore expected only if orders are looked for once
        // the lock is held.
        QTest::newRow("order confirmed at another desk meanwhile")
            << 0 << "Ana,Bruno,Carla" << QString::fromUtf8("O cliente 1 não pode ser excluído: há pedidos em seu nome.")
            << "INSERT INTO pedidos (Numero, Cliente) VALUES (2, 1)";
    }
    void eliminate()
    {
        QFETCH(int, row);
        QFETCH(QString, left);
        QFETCH(QString, refusal);
        QFETCH(QString, otherDesksOrder);
        Program program(clients);
        program.showMain();
        LockHolder other;
        if (!otherDesksOrder.isEmpty())
            QVERIFY(other.lock(program.alias.databasePath, otherDesksOrder));
        // The error pointer stays null in rows without a refusal, which is how the check of its
        // text is skipped further down.
        std::shared_ptr<const SeenModal> question, error;
        inRegister([&] {
            for (int i = 0; i < row; ++i)
                key(Qt::Key_Down);
            if (otherDesksOrder.isEmpty()) {
                question = answerMessageBox(QMessageBox::Yes);
            } else {
                // The other desk's commit is timed from inside the question box, so that its lock
                // is still held when Yes is clicked.
                question = answerNextModal([&](QWidget* box) {
                    other.commitIn(100); // after the answer, within this desk's wait for the lock
                    static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
                });
            }
            if (!refusal.isEmpty())
                error = answerMessageBox(QMessageBox::Ok);
            alt('e');
        });
        QCOMPARE(question->title, QString::fromUtf8("Exclusão de Clientes"));
        QCOMPARE(question->text, QString::fromUtf8("Deseja Excluir o Cliente Código [%1]").arg(row + 1));
        if (error)
            QCOMPARE(error->text, refusal);
        QCOMPARE(text("SELECT group_concat(Nome) FROM (SELECT Nome FROM clientes ORDER BY Codigo)"), left);
        // Holds for the refused deletions too: a refusal must not leave its transaction open.
        QVERIFY(!Dados->BancodeDados->InTransaction());
    }
};

VQ_UI_TEST_MAIN(TstClientes)
#include "tst_clientes.moc"
