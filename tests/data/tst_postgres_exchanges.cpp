// How an order's statements reach a PostgreSQL server: a transaction's start sent with its first
// write, statements parsed once per connection. A write the server refuses in the middle of an
// order is told at the step that made it and leaves the order's earlier steps done; a
// connection lost before the transaction sent anything loses no work; a kept statement whose
// table another program changed is parsed again; statements of many texts keep the server's
// share bounded; a reading's cursor declared by a statement kept on its connection reads as one
// declared afresh; a number is drawn, stored and read back in one exchange.
#include "data/base.h"
#include "platform/db/Errors.h"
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
        exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1, 'Pão', 2.5)");
        reopen(dados->tbProdutos);
    }
    void cutConnections()
    {
        vqtest::serverExec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1' "
                                          "AND pid <> pg_backend_pid()")
                               .arg(alias.database));
    }
    void header(int cliente)
    {
        dados->tbPedidos->Append();
        dados->tbPedidosNumero->setAsInteger(1);
        dados->tbPedidosData->setAsDate(QDate(2026, 12, 31));
        dados->tbPedidosCliente->setAsInteger(cliente);
    }
    // An order begun in a transaction, its header stored.
    void begin(int cliente)
    {
        dados->BancodeDados->StartTransaction();
        header(cliente);
        dados->tbPedidos->Post();
    }
    void line(int quantidade)
    {
        dados->tbItens->Append();
        dados->tbItensProduto->setAsInteger(1);
        dados->tbItensQuantidade->setAsInteger(quantidade);
        dados->tbItens->Post();
    }
};

// The server refuses a client code 666 on an order and a quantity 99 on a line, as a rule of
// the shop's own would.
const char* const refusals =
    "CREATE FUNCTION public.recusa_pedido() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
    "IF NEW.cliente = 666 THEN RAISE EXCEPTION 'cliente bloqueado'; END IF; RETURN NEW; END $$; "
    "CREATE FUNCTION public.recusa_item() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
    "IF NEW.quantidade = 99 THEN RAISE EXCEPTION 'quantidade acima do estoque'; END IF; RETURN NEW; END $$; "
    "CREATE TRIGGER recusa_pedido BEFORE INSERT OR UPDATE ON pedidos FOR EACH ROW EXECUTE FUNCTION public.recusa_pedido(); "
    "CREATE TRIGGER recusa_item BEFORE INSERT OR UPDATE ON itens FOR EACH ROW EXECUTE FUNCTION public.recusa_item()";

}

class TstPostgresExchanges : public QObject {
    Q_OBJECT
private slots:
    void refusedWriteInAnOrder_data();
    void refusedWriteInAnOrder();
    void connectionLostBeforeTheFirstWrite();
    void keptStatementAfterATableChangedElsewhere();
    void manyStatementTexts();
    void aDrawIsOneExchange();
    void keptCursorDeclaration();
    void aLineAndItsTotalInOneExchange();
    void confirmingWalksWithTheLinesLookups();
};

void TstPostgresExchanges::refusedWriteInAnOrder_data()
{
    QTest::addColumn<bool>("header"); // the order's first write, sent with the transaction's start
    QTest::newRow("the order's first write") << true;
    QTest::newRow("a line after two stored") << false;
}

// The refusal is the step's own error, raised by the post that made the write; the row stays
// in the hands of the operator, the earlier lines stay stored in the open transaction, and the
// order is confirmed once the value is put right.
void TstPostgresExchanges::refusedWriteInAnOrder()
{
    QFETCH(bool, header);
    Shop shop;
    shop.exec(refusals);
    TDados& d = *shop.dados;
    TDatabase* bd = d.BancodeDados;
    bd->StartTransaction();
    shop.header(header ? 666 : 1);
    if (header) {
        QCOMPARE(failure([&] { d.tbPedidos->Post(); }), QString("cliente bloqueado"));
        QCOMPARE(d.tbPedidos->State(), TDataSetState::dsInsert);
        QVERIFY(bd->InTransaction());
        d.tbPedidosCliente->setAsInteger(1);
        d.tbPedidos->Post();
        shop.line(1);
        shop.line(2);
    } else {
        d.tbPedidos->Post();
        shop.line(1);
        shop.line(2);
        QCOMPARE(d.tbPedidosValor->AsFloat(), 7.5);
        d.tbItens->Append();
        d.tbItensProduto->setAsInteger(1);
        d.tbItensQuantidade->setAsInteger(99);
        QCOMPARE(failure([&] { d.tbItens->Post(); }), QString("quantidade acima do estoque"));
        QCOMPARE(d.tbItens->State(), TDataSetState::dsInsert);
        QCOMPARE(d.tbItensQuantidade->AsInteger(), 99);
        QCOMPARE(d.tbPedidosValor->AsFloat(), 7.5); // the total of the lines stored
        QVERIFY(bd->InTransaction());
        QCOMPARE(shop.seenElsewhere("SELECT COUNT(*) FROM pedidos"), QString("0"));
        d.tbItensQuantidade->setAsInteger(3);
        d.tbItens->Post();
    }
    bd->Commit();
    QCOMPARE(shop.seenElsewhere("SELECT string_agg(quantidade::text, ',' ORDER BY rid) FROM itens"), QString(header ? "1,2" : "1,2,3"));
    QCOMPARE(shop.seenElsewhere("SELECT cliente || '/' || valor FROM pedidos"), QString(header ? "1/7.5" : "1/15"));
}

// A transaction whose start was to go with its first write, when the connection is lost
// before that write: nothing of it had reached the server, so the write is simply tried
// again on a new connection, and the order is confirmed whole.
void TstPostgresExchanges::connectionLostBeforeTheFirstWrite()
{
    Shop shop;
    TDados& d = *shop.dados;
    TDatabase* bd = d.BancodeDados;
    bd->StartTransaction();
    shop.header(1);
    shop.cutConnections();
    const QString lost = failure([&] { d.tbPedidos->Post(); });
    QVERIFY2(lost.startsWith("A conexão com o servidor do banco de dados"), qPrintable(lost));
    QVERIFY(bd->InTransaction());
    d.tbPedidos->Post();
    shop.line(2);
    bd->Commit();
    QCOMPARE(shop.seenElsewhere("SELECT numero || '/' || valor FROM pedidos"), QString("1/5"));
}

// Another program's change of a table changes the rows of a statement kept on this
// connection: outside a transaction it is parsed again and answers with the table as it is.
void TstPostgresExchanges::keptStatementAfterATableChangedElsewhere()
{
    Shop shop;
    Connection& c = shop.dados->BancodeDados->connection();
    auto s = c.prepare("SELECT * FROM produtos WHERE Codigo = ?");
    const auto columns = [&] {
        s->bind(0, 1);
        const bool found = s->step();
        const int n = found ? s->columnCount() : 0;
        s->reset();
        return n;
    };
    const int before = columns();
    QVERIFY(before > 0);
    vqtest::serverExec("ALTER TABLE produtos ADD COLUMN estoque INTEGER", shop.alias.database);
    QCOMPARE(columns(), before + 1);
    // A new statement of the same text runs the one parsed anew.
    auto again = c.prepare("SELECT * FROM produtos WHERE Codigo = ?");
    again->bind(0, 1);
    QVERIFY(again->step());
    QCOMPARE(again->columnCount(), before + 1);
    again->reset();
}

// Statements of many texts (a list read at many offsets) keep only the latest few hundred on
// the server; one let go of while its statement is still in use is parsed again when it runs.
void TstPostgresExchanges::manyStatementTexts()
{
    Shop shop;
    Connection& c = shop.dados->BancodeDados->connection();
    auto first = c.prepare("SELECT Descricao FROM produtos WHERE Codigo = ?");
    for (int i = 0; i < 500; ++i)
        QCOMPARE(c.readValue(QStringLiteral("SELECT %1 + ?").arg(i), ColumnType::Integer, {1}).toInt(), i + 1);
    const int kept = c.readValue("SELECT COUNT(*) FROM pg_prepared_statements").toInt();
    QVERIFY2(kept > 0 && kept <= 250, qPrintable(QString::number(kept)));
    first->bind(0, 1);
    QVERIFY(first->step());
    QCOMPARE(first->value(0, ColumnType::Text).toString(), QString("Pão"));
    first->reset();
}

// The draw, its commit and the counters row read back go to the server together, so that the
// row is held only while the server draws; a draw the server refuses stores nothing and tells
// why, and the next one draws on.
void TstPostgresExchanges::aDrawIsOneExchange()
{
    Shop shop;
    TDados& d = *shop.dados;
    Connection& c = d.BancodeDados->connection();
    QCOMPARE(d.nextCode(d.tbInformativoPedido), 1);
    QCOMPARE(d.nextCode(d.tbInformativoPedido), 2);
    const quint64 before = c.exchanges();
    QCOMPARE(d.nextCode(d.tbInformativoPedido), 3);
    QCOMPARE(c.exchanges() - before, quint64(1));
    QCOMPARE(d.tbInformativoPedido->AsInteger(), 3);
    QCOMPARE(shop.seenElsewhere("SELECT pedido FROM informativo"), QString("3"));
    shop.exec("CREATE FUNCTION public.recusa_contador() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
              "RAISE EXCEPTION 'contador em manutenção'; END $$; "
              "CREATE TRIGGER recusa_contador BEFORE UPDATE ON informativo FOR EACH ROW "
              "EXECUTE FUNCTION public.recusa_contador()");
    QCOMPARE(failure([&] { d.nextCode(d.tbInformativoPedido); }), QString("contador em manutenção"));
    QVERIFY(!c.inTransaction());
    QCOMPARE(shop.seenElsewhere("SELECT pedido FROM informativo"), QString("3"));
    shop.exec("DROP TRIGGER recusa_contador ON informativo");
    QCOMPARE(d.nextCode(d.tbInformativoPedido), 4);
    QCOMPARE(d.tbInformativoPedido->AsInteger(), 4);
}

// A line stored goes to the server with the order's total the walk of the lines is to find,
// so that the line, the walk and the total take one exchange. A total the walk finds otherwise
// (a price changed by another desk since the last line) is stored over it; one the server
// refuses ends the transaction there, which is made again unseen when the walk's own total is
// not refused, and else is told by the post of the line, as the total's own write tells it.
void TstPostgresExchanges::aLineAndItsTotalInOneExchange()
{
    Shop shop;
    shop.exec("CREATE FUNCTION public.recusa_total() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
              "IF NEW.valor = 27 OR NEW.valor > 40 THEN RAISE EXCEPTION 'total recusado: %', NEW.valor; END IF; "
              "RETURN NEW; END $$; "
              "CREATE TRIGGER recusa_total BEFORE UPDATE ON pedidos FOR EACH ROW EXECUTE FUNCTION public.recusa_total()");
    TDados& d = *shop.dados;
    TDatabase* bd = d.BancodeDados;
    Connection& c = bd->connection();
    shop.begin(1);
    const auto exchangesOf = [&](int quantidade) {
        const quint64 before = c.exchanges();
        shop.line(quantidade);
        return c.exchanges() - before;
    };
    shop.line(1);
    QCOMPARE(d.tbPedidosValor->AsFloat(), 2.5);
    QCOMPARE(exchangesOf(2), quint64(2)); // the product looked up; the line, its walk and the total
    QCOMPARE(d.tbPedidosValor->AsFloat(), 7.5);
    QCOMPARE(exchangesOf(3), quint64(2));
    QCOMPARE(d.tbPedidosValor->AsFloat(), 15.0);

    // Priced 3 now, the lines make 30, not the 15 + 12 sent with the line, which is refused.
    vqtest::serverExec("UPDATE produtos SET preco_unit = 3 WHERE codigo = 1", shop.alias.database);
    const quint64 failures = c.failures();
    shop.line(4);
    QCOMPARE(c.failures() - failures, quint64(1));
    QCOMPARE(d.tbPedidosValor->AsFloat(), 30.0);
    QCOMPARE(d.tbItens->State(), TDataSetState::dsBrowse);

    // 30 + 15 is refused as the line's own total.
    d.tbItens->Append();
    d.tbItensProduto->setAsInteger(1);
    d.tbItensQuantidade->setAsInteger(5);
    QCOMPARE(failure([&] { d.tbItens->Post(); }), QString("total recusado: 45"));
    QCOMPARE(d.tbItens->State(), TDataSetState::dsBrowse); // the line is stored
    QVERIFY(bd->InTransaction());
    QCOMPARE(shop.seenElsewhere("SELECT COUNT(*) FROM pedidos"), QString("0"));
    shop.exec("DROP TRIGGER recusa_total ON pedidos");
    d.tbPedidos->Post();
    bd->Commit();
    QCOMPARE(shop.seenElsewhere("SELECT string_agg(quantidade::text, ',' ORDER BY rid) FROM itens"), QString("1,2,3,4,5"));
    QCOMPARE(shop.seenElsewhere("SELECT valor FROM pedidos"), QString("45"));
}

// "Confirma" stores the order and its current line again, and their walk goes with the line's
// lookups: the client looked up, the product with the walk, the commit. A line changed after
// its edit began is walked afresh once stored.
void TstPostgresExchanges::confirmingWalksWithTheLinesLookups()
{
    Shop shop;
    TDados& d = *shop.dados;
    TDatabase* bd = d.BancodeDados;
    Connection& c = bd->connection();
    shop.begin(1);
    shop.line(1);
    shop.line(2);
    const quint64 before = c.exchanges();
    shop.confirm();
    QCOMPARE(c.exchanges() - before, quint64(3));
    QCOMPARE(shop.seenElsewhere("SELECT valor FROM pedidos"), QString("7.5"));

    bd->StartTransaction();
    d.tbPedidos->Edit();
    d.tbPedidos->Post();
    d.tbItens->Edit();
    d.tbItensQuantidade->setAsInteger(4);
    d.tbItens->Post();
    QCOMPARE(d.tbPedidosValor->AsFloat(), 12.5);
    bd->Commit();
    QCOMPARE(shop.seenElsewhere("SELECT valor FROM pedidos"), QString("12.5"));
}

// A reading's first screen, and its cursor's declaration, are statements kept on the readers'
// connection, as the list keeps its reading statement: another program's change of the table,
// a text that named a table not there yet, a connection made again and a reading that fails as
// it runs all read as a statement parsed afresh would, and failed readings leave no statements
// behind. The readers' connection is made for reading at every connection.
void TstPostgresExchanges::keptCursorDeclaration()
{
    Shop shop;
    Connection& c = shop.dados->BancodeDados->connection();
    // The columns and the first column of every row, or the failure.
    const auto reading = [](Statement& s) {
        QString rows;
        const QString failed = failure([&] {
            while (s.step())
                rows += s.value(0, ColumnType::Text).toString() + ";";
            rows = QString::number(s.columnCount()) + ":" + rows;
        });
        s.reset();
        return failed.isEmpty() ? rows : failed;
    };
    auto produtos = c.prepareReader("SELECT * FROM produtos");
    const QString before = reading(*produtos);
    QVERIFY(before.endsWith(":1;"));
    vqtest::serverExec("ALTER TABLE produtos ADD COLUMN estoque INTEGER", shop.alias.database);
    const int columns = before.section(':', 0, 0).toInt();
    QCOMPARE(reading(*produtos), QString("%1:1;").arg(columns + 1));

    auto later = c.prepareReader("SELECT Codigo FROM depois");
    QVERIFY(reading(*later).contains("depois"));
    vqtest::serverExec("CREATE TABLE public.depois (codigo INTEGER); INSERT INTO public.depois VALUES (7)", shop.alias.database);
    QCOMPARE(reading(*later), QString("1:7;"));

    // A reading is one snapshot that writes nothing, and compiles no plan to machine code nor
    // starts workers, on the first connection and on the one made after a loss. The loss is
    // told by the first reading after it, and the next one connects again.
    auto settings = c.prepareReader("SELECT current_setting('transaction_isolation') || ' ' || "
                                    "current_setting('transaction_read_only') || ' ' || current_setting('jit') || ' ' || "
                                    "current_setting('max_parallel_workers_per_gather')");
    QCOMPARE(reading(*settings), QString("1:repeatable read on off 0;"));
    shop.cutConnections();
    QVERIFY(reading(*produtos).contains("foi perdida"));
    QCOMPARE(reading(*produtos), QString("%1:1;").arg(columns + 1));
    QCOMPARE(reading(*settings), QString("1:repeatable read on off 0;"));

    auto divides = c.prepareReader("SELECT 1 / (Codigo - 1) FROM produtos");
    for (int i = 0; i < 5; ++i)
        QCOMPARE(reading(*divides), QString("division by zero"));
    auto declared = c.prepareReader("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE 'DECLARE%' "
                                    "OR statement LIKE '%vq_screen%'");
    QVERIFY(reading(*declared).section(':', 1).remove(';').toInt() <= 4);
}

QTEST_GUILESS_MAIN(TstPostgresExchanges)
#include "tst_postgres_exchanges.moc"
