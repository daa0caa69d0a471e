// The product register as the operator works it: the two layouts, Enter moving on, codes drawn,
// each change inside a transaction of its own.
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/dbaware/DBText.h"
#include "platform/ui/dbaware/DBEdit.h"
#include "tests/support/Modal.h"
#include "tests/support/Operator.h"
#include "tests/support/Program.h"
#include "tests/support/Shop.h"
#include "tests/support/UiTestMain.h"
#include "tests/registers/Texts.h"

#include <QWindow>
#include <QtTest>

using namespace vqtest;

namespace {

void catalogue(db::Connection& c)
{
    c.exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1, 'Pão', 2.5), (2, 'Queijo', 10), (3, 'Leite', 4)");
    c.exec("INSERT INTO informativo (Cliente, Produto, Pedido) VALUES (0, 3, 1)");
    c.exec("INSERT INTO pedidos (Numero, Cliente) VALUES (1, 0)");
    c.exec("INSERT INTO itens (Numero, Produto, Quantidade) VALUES (1, 2, 1)"); // Queijo is in use
}

// Opens the register from the main window, by mouse as its button has no accelerator, and runs
// the operator's steps in it; the register is closed afterwards if the steps left it open.
void inRegister(const std::function<void()>& steps)
{
    answerNextModal([steps](QWidget* w) {
        QCOMPARE(w, static_cast<QWidget*>(fmProdutos));
        steps();
        if (fmProdutos->isVisible())
            alt('s');
    });
    click(fmPrincipal->btProdutos);
    QVERIFY(waitUntil([] { return !fmProdutos->isVisible(); }));
}

bool editing() { return fmProdutos->PainelDados->isVisible() && !fmProdutos->PainelControle->isVisible(); }
bool browsing() { return !fmProdutos->PainelDados->isVisible() && fmProdutos->PainelControle->isVisible(); }
QWidget* grid() { return fmProdutos->DBGrid1; }

}

class TstProdutos : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY(takeModalLeftovers().isEmpty()); }

    // "&Inclui" then "&Desiste" adds nothing and uses the code up; the next product, typed with
    // Enter between the fields, gets the following code. The edit being edited is yellow.
    void addByKeyboard()
    {
        Program program(catalogue);
        program.showMain();
        inRegister([] {
            QVERIFY(browsing());
            QCOMPARE(focused(), grid());
            alt('i');
            QVERIFY(editing());
            QCOMPARE(focused(), static_cast<QWidget*>(fmProdutos->DBEdit1));
            QCOMPARE(fmProdutos->DBEdit1->palette().color(QPalette::Base), QColor(Qt::yellow));
            QCOMPARE(fmProdutos->DBText1->text(), QString("4"));
            type("Manteiga");
            alt('d');
            QVERIFY(browsing());
            QCOMPARE(fmProdutos->DBEdit1->palette().color(QPalette::Base), QColor(Qt::white));
            QCOMPARE(number("SELECT COUNT(*) FROM produtos"), 3.0);
            QVERIFY(!Dados->BancodeDados->InTransaction());

            alt('i');
            type("Manteiga");
            key(Qt::Key_Return);
            QCOMPARE(focused(), static_cast<QWidget*>(fmProdutos->DBEdit2));
            QCOMPARE(fmProdutos->DBEdit1->palette().color(QPalette::Base), QColor(Qt::white));
            type("7,25");
            key(Qt::Key_Return);
            QCOMPARE(focused(), grid());
            key(Qt::Key_Return);
            QCOMPARE(focused(), static_cast<QWidget*>(fmProdutos->DBEdit1));
            key(Qt::Key_Return, Qt::ShiftModifier); // backwards, past the grid's end
            QCOMPARE(focused(), grid());
            key(Qt::Key_Return, Qt::ShiftModifier);
            QCOMPARE(focused(), static_cast<QWidget*>(fmProdutos->DBEdit2));
            alt('c');
            QVERIFY(browsing());
        });
        QVERIFY(!Dados->BancodeDados->InTransaction());
        QCOMPARE(text("SELECT Descricao FROM produtos WHERE Codigo = 5"), QString("Manteiga"));
        QCOMPARE(number("SELECT Preco_Unit FROM produtos WHERE Codigo = 5"), 7.25);
        QCOMPARE(number("SELECT Produto FROM informativo"), 5.0);
        QCOMPARE(Program::column(fmProdutos->DBGrid1, QString::fromUtf8("Preço Unitário")).last(), QString::fromUtf8("R$\u00a07,25"));
    }

    // "&Altera" changes the row selected in the grid, and nothing else.
    void alterTheSelectedRow()
    {
        Program program(catalogue);
        program.showMain();
        inRegister([] {
            key(Qt::Key_Down);
            alt('a');
            QVERIFY(editing());
            QCOMPARE(fmProdutos->DBEdit1->text(), QString("Queijo"));
            fmProdutos->DBEdit1->selectAll();
            type("Queijo Minas");
            alt('c');
        });
        QCOMPARE(text("SELECT Descricao FROM produtos WHERE Codigo = 2"), QString("Queijo Minas"));
        QCOMPARE(text("SELECT group_concat(Descricao) FROM produtos WHERE Codigo <> 2"), QString::fromUtf8("Pão,Leite"));
        QCOMPARE(number("SELECT Produto FROM informativo"), 3.0);
    }

    // Hiding the data panel leaves the focus with the window; Enter then goes to the grid. The
    // hidden panel's accelerators do nothing.
    void hiddenPanels()
    {
        Program program(catalogue);
        program.showMain();
        inRegister([] {
            alt('c');
            alt('d');
            QVERIFY(browsing());
            QVERIFY(!Dados->BancodeDados->InTransaction());
            alt('i');
            alt('i'); // the command panel is hidden: no second code
            alt('a');
            QCOMPARE(number("SELECT Produto FROM informativo"), 4.0);
            QCOMPARE(Dados->tbProdutos->State(), db::TDataSetState::dsInsert);
            alt('d');
            QCOMPARE(QApplication::focusWidget(), nullptr);
            QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(fmProdutos));
            key(Qt::Key_Return);
            QCOMPARE(focused(), grid());
            key(Qt::Key_Return); // the data panel is hidden: the grid keeps the focus
            QCOMPARE(focused(), grid());
        });
    }

    // Moving in the grid stores the pending product; "&Confirma" then commits it and goes back
    // to the browsing layout.
    void confirmAfterTheGridStoredTheRow()
    {
        Program program(catalogue);
        program.showMain();
        inRegister([] {
            alt('i');
            type("Manteiga");
            click(grid());
            key(Qt::Key_Up);
            QCOMPARE(Dados->tbProdutos->State(), db::TDataSetState::dsBrowse);
            alt('c');
            QVERIFY(browsing());
        });
        QVERIFY(!Dados->BancodeDados->InTransaction());
        QCOMPARE(text("SELECT Descricao FROM produtos WHERE Codigo = 4"), QString("Manteiga"));
    }

    // Moving in the grid stores the pending product inside the edit's transaction; "&Desiste"
    // rolls it back, and the grid then shows what the database holds: no product added, the
    // old price. The row shown can be changed again.
    void givenUpAfterTheGridStoredTheRow_data()
    {
        QTest::addColumn<char>("command");
        QTest::newRow("added") << 'i';
        QTest::newRow("changed") << 'a';
    }
    void givenUpAfterTheGridStoredTheRow()
    {
        QFETCH(char, command);
        Program program(catalogue);
        program.showMain();
        inRegister([command] {
            alt(command);
            QVERIFY(editing());
            if (command == 'a') {
                fmProdutos->DBEdit2->setFocus();
                fmProdutos->DBEdit2->selectAll();
                type("9,99");
            } else {
                type("Manteiga");
            }
            click(grid());
            key(command == 'a' ? Qt::Key_Down : Qt::Key_Up);
            QCOMPARE(Dados->tbProdutos->State(), db::TDataSetState::dsBrowse);
            alt('d');
            QVERIFY(browsing());
            QVERIFY(!Dados->BancodeDados->InTransaction());
            QCOMPARE(Program::column(fmProdutos->DBGrid1, "Codigo"), QStringList({"1", "2", "3"}));
            QCOMPARE(Program::column(fmProdutos->DBGrid1, QString::fromUtf8("Preço Unitário")).first(),
                     QString::fromUtf8("R$\u00a02,50"));
            QCOMPARE(Dados->tbProdutosPreco_Unit->AsFloat(), command == 'a' ? 10.0 : 4.0); // where the move left it
            alt('a');
            QVERIFY(editing());
            fmProdutos->DBEdit1->selectAll();
            type("Outro");
            alt('c');
            QVERIFY(browsing());
        });
        QCOMPARE(number("SELECT COUNT(*) FROM produtos"), 3.0);
        QCOMPARE(number("SELECT Preco_Unit FROM produtos WHERE Codigo = 1"), 2.5);
        QCOMPARE(text("SELECT group_concat(Descricao) FROM (SELECT Descricao FROM produtos ORDER BY Codigo)"),
                 QString::fromUtf8(command == 'a' ? "Pão,Outro,Leite" : "Pão,Queijo,Outro"));
    }

    // With no product "&Altera" has nothing to change; closing while editing gives the edit up
    // and the next showing is in the browsing layout.
    void alterOnEmptyTableAndCloseBox()
    {
        Program program;
        program.showMain();
        inRegister([] {
            alt('a');
            QVERIFY(browsing());
            QVERIFY(!Dados->BancodeDados->InTransaction());
            alt('i');
            type("Manteiga");
            fmProdutos->close();
        });
        QVERIFY(!Dados->BancodeDados->InTransaction());
        QCOMPARE(number("SELECT COUNT(*) FROM produtos"), 0.0);
        inRegister([] {
            QVERIFY(browsing());
            QCOMPARE(Dados->tbProdutos->State(), db::TDataSetState::dsBrowse);
        });
    }

    // Products another desk added or removed since the register was last shown are shown as
    // they are at its next showing, none missing and no blank row left.
    void otherDesksChangesShownAtTheNextShowing()
    {
        Program program(catalogue);
        program.showMain();
        inRegister([] { QCOMPARE(Program::column(fmProdutos->DBGrid1, "Codigo"), QStringList({"1", "2", "3"})); });
        Dados->BancodeDados->connection().exec("DELETE FROM produtos WHERE Codigo = 1");
        Dados->BancodeDados->connection().exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (8, 'Bolo', 20), (9, 'Torta', 30)");
        inRegister([] { QCOMPARE(Program::column(fmProdutos->DBGrid1, "Codigo"), QStringList({"2", "3", "8", "9"})); });
    }

    // Keys that reach the window together (queued while the program was busy): the ones after
    // Enter go where Enter moved the focus.
    void keysTypedAheadOfEnter()
    {
        Program program(catalogue);
        program.showMain();
        inRegister([] {
            alt('i');
            type("Manteiga");
            QWindow* window = fmProdutos->windowHandle();
            QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"));
            QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r"));
            QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7"));
            QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_7, Qt::NoModifier, "7"));
            QCoreApplication::processEvents();
            QCOMPARE(fmProdutos->DBEdit1->text(), QString("Manteiga"));
            QCOMPARE(fmProdutos->DBEdit2->text(), QString("7"));
            alt('d');
        });
    }

    // "&Altera" on a product another program deleted meanwhile: the error box, and no
    // transaction left open behind it, so the next command works.
    void alterARowDeletedElsewhere()
    {
        Program program(catalogue);
        program.showMain();
        std::shared_ptr<const SeenModal> error;
        inRegister([&] {
            Dados->BancodeDados->connection().exec("DELETE FROM produtos WHERE Codigo = 1");
            error = answerMessageBox(QMessageBox::Ok);
            alt('a');
            QVERIFY(browsing());
            QVERIFY(!Dados->BancodeDados->InTransaction());
            alt('i');
            QVERIFY(editing());
            type("Manteiga");
            alt('c');
            QVERIFY(browsing());
        });
        QVERIFY(error && error->seen);
        QCOMPARE(error->text, QString("Record/Key deleted."));
        QCOMPARE(text("SELECT Descricao FROM produtos WHERE Codigo = 4"), QString("Manteiga"));
    }

    void eliminate_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("unused, yes") << 0 << QMessageBox::Yes << "Queijo,Leite" << QString();
        QTest::newRow("unused, no") << 0 << QMessageBox::No << QString::fromUtf8("Pão,Queijo,Leite") << QString();
        QTest::newRow("in use") << 1 << QMessageBox::Yes << QString::fromUtf8("Pão,Queijo,Leite")
                                << QString::fromUtf8("O produto 2 não pode ser excluído: há itens de pedidos com ele.");
    }
    void eliminate()
    {
        QFETCH(int, row);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, left);
        QFETCH(QString, refusal);
        Program program(catalogue);
        program.showMain();
        std::shared_ptr<const SeenModal> question, error;
        inRegister([&] {
            for (int i = 0; i < row; ++i)
                key(Qt::Key_Down);
            question = answerMessageBox(answer);
            if (!refusal.isEmpty())
                error = answerMessageBox(QMessageBox::Ok);
            alt('e');
        });
        QCOMPARE(question->title, QString::fromUtf8("Exclusão de Produtos"));
        QCOMPARE(question->text, QString::fromUtf8("Deseja Excluir o Produto Código [%1]").arg(row + 1));
        if (error)
            QCOMPARE(error->text, refusal);
        QCOMPARE(text("SELECT group_concat(Descricao) FROM (SELECT Descricao FROM produtos ORDER BY Codigo)"), left);
        QVERIFY(!Dados->BancodeDados->InTransaction());
    }
};

VQ_UI_TEST_MAIN(TstProdutos)
#include "tst_produtos.moc"
