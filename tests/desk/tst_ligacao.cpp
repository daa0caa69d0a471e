// The call card as the operator uses it: F2, a number, Enter; then a new order, the last order
// repeated, or a new client for an unknown number; and a call arriving while an order is typed.
#include "app/Global.h"
#include "desk/Ligacao.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/dbaware/DBEdit.h"
#include "platform/ui/dbaware/DBLookupComboBox.h"
#include "platform/ui/dbaware/DBText.h"
#include "tests/support/Modal.h"
#include "tests/support/Operator.h"
#include "tests/support/Program.h"
#include "tests/support/Shop.h"
#include "tests/support/UiTestMain.h"

#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

using namespace vqtest;

namespace {

// Ana has seven orders, the last (7) of three lines; Bruno and Carla share a number.
void shop(db::Connection& c)
{
    c.exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1, 'Pão', 2.5), (2, 'Queijo', 10), (3, 'Leite', 4)");
    c.exec("INSERT INTO clientes (Codigo, Nome, Endereco, Telefone) VALUES (1, 'Ana', 'Rua A', '(11) 3333-1111'), "
           "(2, 'Bruno', 'Rua B', '3333-2222'), (3, 'Carla', 'Rua C', '11 3333-2222'), (4, 'Davi', 'Rua D', '4444-0000')");
    for (int n = 1; n <= 7; ++n)
        c.exec(QString("INSERT INTO pedidos (Numero, Data, Hora, Cliente, Valor, Situacao) VALUES "
                       "(%1, '2024-05-%2', '10:00:00', 1, %3, %4)").arg(n).arg(10 + n).arg(n * 10).arg(n < 7 ? 1 : 0));
    c.exec("INSERT INTO pedidos (Numero, Data, Hora, Cliente, Valor) VALUES (8, '2024-05-20', '11:00:00', 4, 5)");
    c.exec("INSERT INTO itens (Numero, Produto, Quantidade, Valor) VALUES (7, 1, 2, 2.5), (7, 2, 1, 10), (7, 3, 3, 4), (6, 2, 9, 10)");
    c.exec("INSERT INTO informativo (Cliente, Produto, Pedido) VALUES (4, 3, 8)");
}

QStringList texts(QTreeWidget* list, int column)
{
    QStringList t;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        t << list->topLevelItem(r)->text(column);
    return t;
}

// F2 in the main window, the number typed, Enter.
void callByHand(const QString& number)
{
    fmPrincipal->DBGrid1->setFocus();
    key(Qt::Key_F2);
    QVERIFY(waitUntil([] { return fmLigacao->isVisible() && QApplication::focusWidget() == fmLigacao->edTelefone; }));
    QVERIFY(fmLigacao->edTelefone->text().isEmpty());
    QCOMPARE(fmLigacao->windowTitle(), QString("Ligação"));
    type(number);
    key(Qt::Key_Return);
}

// A command of the card that opens the order window, with the operator's steps there.
void orderFromCard(char letter, const std::function<void()>& steps)
{
    answerNextModal([steps](QWidget* w) {
        QCOMPARE(w, static_cast<QWidget*>(fmPedidos));
        QVERIFY(waitUntil([] { return QApplication::focusWidget() == fmPedidos->DBGrid1; }));
        QCOMPARE(fmPedidos->DBGrid1->currentIndex().row(), 0);
        QCOMPARE(fmPedidos->DBGrid1->currentIndex().column(), 0);
        steps();
    });
    alt(letter);
    QVERIFY(waitUntil([] { return !fmPedidos->isVisible(); }));
    vqtest::settle();
}

}

class TstLigacao : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY(takeModalLeftovers().isEmpty()); }

    // The card shows the client, their last five orders newest first and the lines of the
    // selected one, and how many orders since when.
    void f2NumberEnterShowsTheCard()
    {
        Program program(shop);
        program.showMain();
        callByHand("+55 11 3333-1111");
        QCOMPARE(fmLigacao->windowTitle(), QString("Ligação +55 11 3333-1111"));
        QCOMPARE(texts(fmLigacao->lvClientes, 1), QStringList{"Ana"});
        QCOMPARE(texts(fmLigacao->lvClientes, 2), QStringList{"Rua A"});
        QCOMPARE(texts(fmLigacao->lvPedidos, 0), QString("7 6 5 4 3").split(' '));
        QCOMPARE(texts(fmLigacao->lvPedidos, 1).first(), QString("17/05/2024"));
        QCOMPARE(texts(fmLigacao->lvPedidos, 4), QString("em ABERTO|LIBERADO|LIBERADO|LIBERADO|LIBERADO").split('|'));
        QCOMPARE(texts(fmLigacao->lvItens, 0), QString("Pão Queijo Leite").split(' '));
        QCOMPARE(texts(fmLigacao->lvItens, 3).last(), QString("R$\u00a012,00"));
        QCOMPARE(fmLigacao->lbResumo->text(), QString("7 pedido(s) desde 11/05/2024; os últimos:"));
        // Another order in the list shows its own lines.
        QTest::keyClick(fmLigacao->lvPedidos, Qt::Key_Down);
        QCOMPARE(texts(fmLigacao->lvItens, 1), QStringList{"9"});
        QVERIFY(fmLigacao->btNovoPedido->isEnabled() && fmLigacao->btRepetir->isEnabled());
        QVERIFY(!fmLigacao->btNovoCliente->isEnabled());
        key(Qt::Key_Escape);
        QVERIFY(waitUntil([] { return !fmLigacao->isVisible(); }));
        QCOMPARE(number("SELECT COUNT(*) FROM pedidos"), 8.0);
    }

    // Several clients on one number are listed to choose from; the one chosen is shown.
    void severalClientsOnANumber()
    {
        Program program(shop);
        program.showMain();
        callByHand("11 3333 2222");
        QCOMPARE(texts(fmLigacao->lvClientes, 1), (QStringList{"Bruno", "Carla"}));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(fmLigacao->lvClientes));
        QVERIFY(fmLigacao->lvPedidos->topLevelItemCount() == 0);
        QCOMPARE(fmLigacao->lbResumo->text(), QString("Nenhum pedido ainda"));
        key(Qt::Key_Down);
        QCOMPARE(fmLigacao->lvClientes->currentItem()->text(1), QString("Carla"));
        alt('f');
        QVERIFY(waitUntil([] { return !fmLigacao->isVisible(); }));
    }

    // "Novo Pedido" makes the order as the main window's command does, with the client set and
    // the focus in the first product cell; given up, it leaves the same traces.
    void newOrderForTheCaller()
    {
        Program program(shop);
        program.showMain();
        callByHand("1133331111");
        orderFromCard('p', [] {
            QCOMPARE(Dados->tbPedidosNumero->AsInteger(), 9);
            QCOMPARE(Dados->tbPedidosCliente->AsInteger(), 1);
            QCOMPARE(fmPedidos->DBLookupComboBox1->text(), QString("Ana"));
            QCOMPARE(fmPedidos->DBText1->text(), QString("(11) 3333-1111"));
            alt('d');
        });
        QCOMPARE(number("SELECT COUNT(*) FROM pedidos"), 8.0);
        QCOMPARE(number("SELECT Pedido FROM informativo"), 9.0);
        // Confirmed, it is in the list, and the card shows it as the newest.
        QVERIFY(fmLigacao->isVisible());
        orderFromCard('p', [] { alt('c'); });
        QCOMPARE(number("SELECT Cliente FROM pedidos WHERE Numero = 10"), 1.0);
        QVERIFY(Program::column(fmPrincipal->DBGrid1, "Nº Pedido").contains("10"));
        QCOMPARE(texts(fmLigacao->lvPedidos, 0).first(), QString("10"));
        key(Qt::Key_Escape);
    }

    // "Repetir Último": the last order's lines at today's prices, a deleted product left out and
    // told on the card; confirmed, a new order with its own number.
    void repeatTheLastOrder()
    {
        Program program(shop);
        program.showMain();
        Dados->BancodeDados->connection().exec("UPDATE produtos SET Preco_Unit = 3 WHERE Codigo = 1");
        Dados->BancodeDados->connection().exec("DELETE FROM produtos WHERE Codigo = 3");
        Shop::reopen(Dados->tbProdutos);
        callByHand("33331111");
        orderFromCard('r', [] {
            QCOMPARE(Dados->tbPedidosCliente->AsInteger(), 1);
            QCOMPARE(Program::column(fmPedidos->DBGrid1, "Produto"), (QStringList{"Pão", "Queijo"}));
            QCOMPARE(Program::column(fmPedidos->DBGrid1, "Quantidade"), (QStringList{"2", "1"}));
            QCOMPARE(Program::column(fmPedidos->DBGrid1, "Preço Unitário"), (QStringList{"R$\u00a03,00", "R$\u00a010,00"}));
            QCOMPARE(fmPedidos->DBText2->text(), QString("R$\u00a016,00"));
            QCOMPARE(fmLigacao->lbAviso->text(), QString("O produto 3 do último pedido não existe mais e ficou de fora"));
            alt('c');
        });
        QCOMPARE(number("SELECT COUNT(*) FROM itens WHERE Numero = 9"), 2.0);
        QCOMPARE(number("SELECT Valor FROM itens WHERE Numero = 9 AND Produto = 1"), 3.0);
        QCOMPARE(number("SELECT Valor FROM pedidos WHERE Numero = 9"), 16.0);
        QCOMPARE(number("SELECT COUNT(*) FROM itens WHERE Numero = 7"), 3.0); // the old order as it was
        QVERIFY(Program::column(fmPrincipal->DBGrid1, "Nº Pedido").contains("9"));
        QCOMPARE(texts(fmLigacao->lvPedidos, 0).first(), QString("9"));
        key(Qt::Key_Escape);
    }

    // An unknown number: the register opens in order mode with the telephone filled in, then the
    // order for the new client; the client stays with the order.
    void unknownNumberNewClient()
    {
        Program program(shop);
        program.showMain();
        callByHand("(21) 98888-7777");
        QCOMPARE(fmLigacao->lvClientes->topLevelItemCount(), 0);
        QCOMPARE(fmLigacao->lbAviso->text(), QString("Nenhum cliente com este telefone"));
        QVERIFY(!fmLigacao->btNovoPedido->isEnabled() && fmLigacao->btNovoCliente->isEnabled());
        answerNextModal([](QWidget* w) {
            QCOMPARE(w, static_cast<QWidget*>(fmClientes));
            QCOMPARE(fmClientes->DBEdit2->text(), QString("(21) 98888-7777"));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(fmClientes->DBEdit1));
            type("Elisa");
            alt('c');
        });
        answerNextModal([](QWidget* w) {
            QCOMPARE(w, static_cast<QWidget*>(fmPedidos));
            QVERIFY(waitUntil([] { return QApplication::focusWidget() == fmPedidos->DBGrid1; }));
            QCOMPARE(fmPedidos->DBLookupComboBox1->text(), QString("Elisa"));
            QCOMPARE(fmPedidos->DBText1->text(), QString("(21) 98888-7777"));
            alt('c');
        });
        alt('c');
        QVERIFY(waitUntil([] { return !fmPedidos->isVisible() && !fmClientes->isVisible(); }));
        QCOMPARE(number("SELECT Cliente FROM pedidos WHERE Numero = 9"), 5.0);
        QCOMPARE(number("SELECT COUNT(*) FROM clientes WHERE Codigo = 5 AND Nome = 'Elisa'"), 1.0);
        QCOMPARE(texts(fmLigacao->lvClientes, 1), QStringList{"Elisa"});
        key(Qt::Key_Escape);
    }

    // Given up in the register, nothing of the order or the client stays.
    void unknownNumberClientGivenUp()
    {
        Program program(shop);
        program.showMain();
        callByHand("(21) 98888-7777");
        answerNextModal([](QWidget*) {
            type("Elisa");
            alt('d');
        });
        alt('c');
        QVERIFY(waitUntil([] { return !fmClientes->isVisible(); }));
        vqtest::settle();
        QVERIFY(!fmPedidos->isVisible());
        QVERIFY(!Dados->BancodeDados->InTransaction());
        QCOMPARE(number("SELECT COUNT(*) FROM clientes"), 4.0);
        QCOMPARE(number("SELECT COUNT(*) FROM pedidos"), 8.0);
        key(Qt::Key_Escape);
    }

    // A call while an order is typed: the card comes up without taking the keyboard, and the
    // order is as it was.
    void callWhileAnOrderIsOpen()
    {
        Program program(shop);
        program.showMain();
        answerNextModal([](QWidget* w) {
            QCOMPARE(w, static_cast<QWidget*>(fmPedidos));
            type("4");
            QWidget* before = QApplication::focusWidget();
            QCOMPARE(before, static_cast<QWidget*>(fmPedidos->DBEdit1));
            fmLigacao->chamada("1133331111", "ANA", QString());
            QTRY_VERIFY(fmLigacao->isVisible());
            QCOMPARE(fmLigacao->windowTitle(), QString("Ligação 1133331111"));
            QCOMPARE(texts(fmLigacao->lvClientes, 1), QStringList{"Ana"});
            QCOMPARE(QApplication::focusWidget(), before);
            QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(fmPedidos));
            type("2");
            QCOMPARE(fmPedidos->DBEdit1->text(), QString("42"));
            QCOMPARE(Dados->tbPedidos->State(), db::TDataSetState::dsInsert);
            QCOMPARE(number("SELECT COUNT(*) FROM pedidos"), 8.0);
            alt('d');
        });
        fmPrincipal->DBGrid1->setFocus();
        alt('n');
        QVERIFY(waitUntil([] { return !fmPedidos->isVisible(); }));
        QCOMPARE(number("SELECT COUNT(*) FROM pedidos"), 8.0);
        // With the main window's keyboard free, a call takes it.
        fmLigacao->close();
        fmPrincipal->activateWindow();
        QVERIFY(waitUntil([] { return QApplication::activeWindow() == fmPrincipal; }));
        fmLigacao->chamada("44440000", QString(), QString());
        QVERIFY(waitUntil([] { return QApplication::activeWindow() == fmLigacao; }));
        QCOMPARE(texts(fmLigacao->lvClientes, 1), QStringList{"Davi"});
        // Two calls close together: the card is on the second, and nothing was written.
        fmLigacao->chamada("1133331111", "ANA", QString());
        fmLigacao->chamada("33332222", QString(), QString());
        QCOMPARE(fmLigacao->windowTitle(), QString("Ligação 33332222"));
        QCOMPARE(texts(fmLigacao->lvClientes, 1), (QStringList{"Bruno", "Carla"}));
        QCOMPARE(fmLigacao->lbLinha->text(), QString());
        QCOMPARE(number("SELECT COUNT(*) FROM pedidos"), 8.0);
        QCOMPARE(number("SELECT Pedido FROM informativo"), 9.0);
        QVERIFY(!Dados->BancodeDados->InTransaction());
        fmLigacao->chamada(QString(), QString(), "Número não informado");
        QCOMPARE(fmLigacao->lbLinha->text(), QString("Número não informado"));
        QCOMPARE(fmLigacao->lvClientes->topLevelItemCount(), 0);
        key(Qt::Key_Escape);
    }

    // The desk's settings name an NCID server: the main window tells the line's state beside
    // its title, and a call opens the card on the caller.
    void callerLineFromTheDeskSettings()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        QTemporaryDir dir;
        QFile ini(dir.filePath("mesa.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QString("[Impressora]\nnome=X\n\n[Telefone]\nfonte=ncid\nservidor=127.0.0.1:%1\n").arg(server.serverPort()).toUtf8());
        ini.close();
        qputenv("VORQUELL_MESA", ini.fileName().toUtf8());
        Program program(shop);
        qunsetenv("VORQUELL_MESA");
        program.showMain();
        auto* state = fmPrincipal->findChild<QLabel*>("lbLinhaTelefone");
        QVERIFY(state && fmPrincipal->Panel1->isAncestorOf(state));
        QVERIFY(waitUntil([&] { return server.hasPendingConnections(); }));
        QTcpSocket* ncid = server.nextPendingConnection();
        ncid->write("200 NCID\r\n300 End of connection startup\r\n");
        QVERIFY(waitUntil([&] { return state->text().startsWith("NCID: conectado a 127.0.0.1:"); }));
        ncid->write("CID: *DATE*12312026*TIME*1450*LINE*-*NMBR*1133331111*MESG*NONE*NAME*ANA S*\r\n");
        QVERIFY(waitUntil([] { return fmLigacao->isVisible(); }));
        QCOMPARE(fmLigacao->windowTitle(), QString("Ligação 1133331111"));
        QCOMPARE(fmLigacao->lbLinha->text(), QString("ANA S"));
        QCOMPARE(texts(fmLigacao->lvClientes, 1), QStringList{"Ana"});
        QVERIFY(waitUntil([] { return QApplication::activeWindow() == fmLigacao; }));
        delete ncid;
        QVERIFY(waitUntil([&] { return state->text().startsWith("NCID: sem conexão"); }));
        key(Qt::Key_Escape);
    }

    // No section, no line: nothing is shown and F2 still works; a wrong one says why.
    void deskSettingsWithoutALine()
    {
        QTemporaryDir dir;
        QFile ini(dir.filePath("mesa.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Telefone]\nfonte=fax\n");
        ini.close();
        qputenv("VORQUELL_MESA", ini.fileName().toUtf8());
        Program program(shop);
        qunsetenv("VORQUELL_MESA");
        program.showMain();
        auto* state = fmPrincipal->findChild<QLabel*>("lbLinhaTelefone");
        QVERIFY(state->toolTip().startsWith("Telefone: fonte \"fax\" desconhecida em "));
        callByHand("4444-0000");
        QCOMPARE(texts(fmLigacao->lvClientes, 1), QStringList{"Davi"});
        key(Qt::Key_Escape);
    }
};

VQ_UI_TEST_MAIN(TstLigacao)
#include "tst_ligacao.moc"
