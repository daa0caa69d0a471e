// An order on a PostgreSQL server leaves unread the rows its own transaction wrote and holds:
// what is shown and stored stays what reading them again would give. A row a trigger changed
// as it was written is edited as stored; a client renamed and a price changed at another desk
// in the middle of the order show at the next line, and the total takes the new price; a
// failed statement, a commit and a rollback each end what the table knew of its rows.
#include "data/base.h"
#include "platform/db/Errors.h"
#include "platform/db/PostgresDriver.h"
#include "tests/support/Failure.h"
#include "tests/support/Shop.h"

#include <QDate>
#include <QtTest>
#include <memory>

using namespace db;
using vqtest::failure;

namespace {

struct Shop : vqtest::Shop {
    Shop()
    {
        exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1, 'Pão', 2.5), (2, 'Leite', 0.1)");
        exec("INSERT INTO clientes (Codigo, Nome, Endereco, Telefone) VALUES (1, 'Ana', 'Rua A', '1111'), (7, 'Bia', 'Rua B', '7777')");
        reopen(dados->tbProdutos);
        reopen(dados->tbClientes);
    }
    // Another desk's statement, committed while this desk's operator types: the program's event
    // loop runs meanwhile.
    void elsewhere(const QString& sql) const
    {
        QCoreApplication::processEvents();
        vqtest::serverExec(sql, alias.database);
        QCoreApplication::processEvents();
    }
    // "Novo Pedido" and leaving the header.
    void header(int numero, int cliente)
    {
        dados->BancodeDados->StartTransaction();
        dados->tbPedidos->Append();
        dados->tbPedidosNumero->setAsInteger(numero);
        dados->tbPedidosData->setAsDate(QDate(2026, 12, 31));
        dados->tbPedidosCliente->setAsInteger(cliente);
        dados->tbPedidos->Edit();
        dados->tbPedidos->Post();
    }
    void line(int produto, int quantidade)
    {
        dados->tbItens->Append();
        dados->tbItensProduto->setAsInteger(produto);
        dados->tbItensQuantidade->setAsInteger(quantidade);
        dados->tbItens->Post();
    }
};

}

class TstHeldRows : public QObject {
    Q_OBJECT
private slots:
    void rowChangedByATriggerAsItWasWritten();
    void changesAtAnotherDeskInTheMiddleOfAnOrder();
    void failedStatementEndsWhatWasKnown();
    void transactionsEndEndWhatWasKnown_data();
    void transactionsEndEndWhatWasKnown();
};

// The server releases an order of client 7 as it stores it and doubles every line's quantity:
// editing the order or its line shows them as stored, storing them again unchanged is no
// conflict, and the total is the stored lines' at their prices.
void TstHeldRows::rowChangedByATriggerAsItWasWritten()
{
    Shop shop;
    shop.exec("CREATE FUNCTION public.libera() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
              "IF NEW.cliente = 7 THEN NEW.situacao := true; END IF; RETURN NEW; END $$; "
              "CREATE FUNCTION public.dobra() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
              "IF TG_OP = 'INSERT' THEN NEW.quantidade := NEW.quantidade * 2; END IF; RETURN NEW; END $$; "
              "CREATE TRIGGER libera BEFORE INSERT OR UPDATE ON pedidos FOR EACH ROW EXECUTE FUNCTION public.libera(); "
              "CREATE TRIGGER dobra BEFORE INSERT ON itens FOR EACH ROW EXECUTE FUNCTION public.dobra()");
    TDados& d = *shop.dados;
    shop.header(1, 7);
    d.tbPedidos->Edit();
    QCOMPARE(d.tbPedidosXSituacao->AsString(), QString("LIBERADO"));
    d.tbPedidos->Post();
    shop.line(1, 3);
    QCOMPARE(d.tbItensQuantidade->AsInteger(), 6); // as the walk of the total read it
    QCOMPARE(d.tbPedidosValor->AsFloat(), 15.0);
    shop.line(2, 1);
    d.tbItens->Edit();
    QCOMPARE(d.tbItensQuantidade->AsInteger(), 2);
    QCOMPARE(d.tbItensTotal->AsFloat(), 0.2);
    d.tbItens->Post();
    shop.confirm();
    QCOMPARE(shop.seenElsewhere("SELECT situacao || '/' || valor FROM pedidos"), QString("true/15.2"));
    QCOMPARE(shop.seenElsewhere("SELECT string_agg(quantidade::text, ',' ORDER BY rid) FROM itens"), QString("6,2"));
}

// Another desk renames the order's client and changes the first line's price after that line
// was stored: the next line shows the new name with the order, and the order's total sums
// every line at the price of the moment.
void TstHeldRows::changesAtAnotherDeskInTheMiddleOfAnOrder()
{
    Shop shop;
    TDados& d = *shop.dados;
    shop.header(1, 1);
    shop.line(1, 2);
    QCOMPARE(d.tbPedidosNome->AsString(), QString("Ana"));
    QCOMPARE(d.tbPedidosValor->AsFloat(), 5.0);
    shop.elsewhere("UPDATE clientes SET Nome = 'Ana Maria', Telefone = '2222' WHERE Codigo = 1; "
                   "UPDATE produtos SET Preco_Unit = 3 WHERE Codigo = 1");
    shop.line(2, 1);
    QCOMPARE(d.tbPedidosNome->AsString(), QString("Ana Maria"));
    QCOMPARE(d.tbPedidosTelefoneCliente->AsString(), QString("2222"));
    QCOMPARE(d.tbPedidosValor->AsFloat(), 2 * 3 + 0.1);
    shop.elsewhere("UPDATE produtos SET Preco_Unit = 0.2 WHERE Codigo = 2; UPDATE clientes SET Nome = 'Ana M.' WHERE Codigo = 1");
    d.tbPedidos->Edit(); // "Confirma"
    QCOMPARE(d.tbPedidosNome->AsString(), QString("Ana M."));
    d.tbPedidos->Post();
    d.tbItens->Edit();
    QCOMPARE(d.tbItensPreco->AsFloat(), 0.2);
    QCOMPARE(d.tbItensTotal->AsFloat(), 0.2);
    d.tbItens->Post();
    d.BancodeDados->Commit();
    QCOMPARE(shop.seenElsewhere("SELECT valor FROM pedidos"), QString("6.2"));
}

// A statement the server refused ends its transaction there, and the layer makes the order's
// writes again before the next step: the order's row is then read again when it is edited, as
// at the first edit of a row, where the row the transaction wrote and still held was not.
void TstHeldRows::failedStatementEndsWhatWasKnown()
{
    Shop shop;
    shop.exec("CREATE FUNCTION public.recusa() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
              "IF NEW.quantidade = 99 THEN RAISE EXCEPTION 'quantidade acima do estoque'; END IF; RETURN NEW; END $$; "
              "CREATE TRIGGER recusa BEFORE INSERT ON itens FOR EACH ROW EXECUTE FUNCTION public.recusa()");
    TDados& d = *shop.dados;
    const auto roundTripsOf = [](const std::function<void()>& step) {
        const long before = postgresRoundTrips();
        step();
        return postgresRoundTrips() - before;
    };
    shop.header(1, 1);
    shop.line(1, 1);
    // Held: the order's client looked up again, and no more.
    QCOMPARE(roundTripsOf([&] { d.tbPedidos->Edit(); }), 1L);
    d.tbPedidos->Post();
    d.tbItens->Append();
    d.tbItensProduto->setAsInteger(1);
    d.tbItensQuantidade->setAsInteger(99);
    QCOMPARE(failure([&] { d.tbItens->Post(); }), QString("quantidade acima do estoque"));
    d.tbItens->Cancel();
    d.tbItens->Last(); // the writes made again
    const long again = roundTripsOf([&] { d.tbPedidos->Edit(); });
    QVERIFY2(again > 1, qPrintable(QString::number(again)));
    d.tbPedidos->Post();
    shop.line(1, 2);
    shop.confirm();
    QCOMPARE(shop.seenElsewhere("SELECT valor FROM pedidos"), QString("7.5"));
    QCOMPARE(shop.seenElsewhere("SELECT string_agg(quantidade::text, ',' ORDER BY rid) FROM itens"), QString("1,2"));
}

void TstHeldRows::transactionsEndEndWhatWasKnown_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("confirmed") << true;
    QTest::newRow("given up") << false;
}

// After the order's transaction ends, its rows are no longer held: another desk's change of the
// order shows when it is altered again.
void TstHeldRows::transactionsEndEndWhatWasKnown()
{
    QFETCH(bool, confirmed);
    Shop shop;
    TDados& d = *shop.dados;
    shop.header(1, 1);
    shop.line(1, 2);
    shop.confirm();
    d.BancodeDados->StartTransaction(); // "Altera Pedido"
    d.tbPedidos->Edit();
    d.tbPedidosCliente->setAsInteger(7);
    d.tbPedidos->Post();
    shop.line(2, 1);
    if (confirmed)
        shop.confirm();
    else
        d.BancodeDados->Rollback();
    shop.elsewhere("UPDATE pedidos SET Situacao = true, Cliente = 1");
    shop.elsewhere("UPDATE itens SET Quantidade = 4 WHERE Produto = 1");
    d.BancodeDados->StartTransaction();
    d.tbPedidos->Edit();
    QCOMPARE(d.tbPedidosXSituacao->AsString(), QString("LIBERADO"));
    QCOMPARE(d.tbPedidosNome->AsString(), QString("Ana"));
    d.tbPedidos->Post();
    d.tbItens->First();
    d.tbItens->Edit();
    QCOMPARE(d.tbItensQuantidade->AsInteger(), 4);
    d.tbItens->Post();
    d.BancodeDados->Commit();
    QCOMPARE(shop.seenElsewhere("SELECT valor FROM pedidos"), QString(confirmed ? "10.1" : "10"));
}

QTEST_GUILESS_MAIN(TstHeldRows)
#include "tst_held_rows.moc"
