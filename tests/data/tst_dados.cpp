// The data module on a fresh database: counters, derived fields, totals and start-up failures.
#include "data/ExclusaoPedido.h"
#include "data/base.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "tests/support/TempAlias.h"

#include <QtTest>
#include <memory>

using namespace db;

namespace {

// Exercises the data module through its tables and fields on a temporary database, and reads much
// of the outcome back with plain SQL, so that what was stored is checked apart from what the
// tables show. This fixture joins the database, the module and the errors reported while it
// starts, and publishes the module through the global Dados for code that looks for it there. Rows
// put in by SQL bypass the open tables, so tests reopen or reposition a table before relying on
// them. Two tests build the module by hand, because their database must be filled or damaged
// before it opens.
struct Module {
    vqtest::TempAlias alias;
    // Declared after alias, so it is destroyed first and the module closes while its database
    // still exists.
    std::unique_ptr<TDados> dados;
    QStringList errors;
    Module()
    {
        // Built in the body rather than in an initializer: the callback may run during
        // construction, and errors, declared later, exists only by now.
        dados = std::make_unique<TDados>(nullptr, [this](const std::exception& e) { errors << e.what(); });
        Dados = dados.get();
    }
    // Runs before the members are destroyed, so the global never points to a module already gone.
    ~Module() { Dados = nullptr; }
    void exec(const QString& sql) { dados->BancodeDados->connection().exec(sql); }
    // Every value comes back as a double, counts too, which is why they are compared with 1.0 or
    // 2.0.
    double number(const QString& sql)
    {
        auto s = dados->BancodeDados->connection().prepare(sql);
        s->step();
        double v = s->value(0, ColumnType::Money).toDouble();
        s->reset();
        return v;
    }
    // Products 1 (2.50) and 2 (10.00); order 1 with no lines yet.
    void catalogue()
    {
        exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1, 'Pão', 2.5), (2, 'Queijo', 10)");
        exec("INSERT INTO clientes (Codigo, Nome, Endereco, Telefone) VALUES (1, 'Ana', 'Rua A', '555')");
        // The products were inserted past the open table, so it is opened again to read them.
        dados->tbProdutos->Close();
        dados->tbProdutos->Open();
    }
    // The order is not named here: the line goes to the one current in tbPedidos, so a test must
    // have one entered or selected first. An empty QVariant leaves the quantity null.
    void line(int produto, QVariant quantidade)
    {
        dados->tbItens->Append();
        dados->tbItensProduto->setAsInteger(produto);
        dados->tbItensQuantidade->setValue(quantidade);
        dados->tbItens->Post();
    }
};

}

// Every test makes its own database, so none depends on the order in which they run.
class TstDados : public QObject {
    Q_OBJECT
private slots:
    void emptyCountersYieldCodeOne();
    // Qt Test pairs the two by name: the _data function fills the table and the test runs once for
    // each of its rows.
    void badValueTextsRefused_data();
    void badValueTextsRefused();
    void moneyTextsRead_data();
    void moneyTextsRead();
    void situationText_data();
    void situationText();
    void productChoiceCopiesPriceAndTotalsFollow();
    void firstLineStoresNewOrderWithItsTotal();
    void deletingALineDoesNotRecompute();
    void deletingAnOrderTakesAllItsLines();
    void firstLineReadAtStartShowsItsProduct();
    void listTextsRunAsWritten();
    void fileWithoutATableIsRefused();
};

// Nothing fills the counters beforehand, so the first draw has to cope with an empty table. The
// client counter starts at 1 after two order draws, yet all counters share a single row.
void TstDados::emptyCountersYieldCodeOne()
{
    Module m;
    QVERIFY(m.errors.isEmpty());
    QCOMPARE(m.dados->nextCode(m.dados->tbInformativoPedido), 1);
    QCOMPARE(m.dados->nextCode(m.dados->tbInformativoPedido), 2);
    QCOMPARE(m.dados->nextCode(m.dados->tbInformativoCliente), 1);
    QCOMPARE(m.number("SELECT COUNT(*) FROM informativo"), 1.0);
    QCOMPARE(m.number("SELECT Pedido FROM informativo"), 2.0);
}

void TstDados::situationText_data()
{
    // Holds an SQL literal, not a value: it is joined into the INSERT unquoted, so that NULL,
    // FALSE and TRUE arrive as such.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("null") << "NULL" << "em ABERTO";
    QTest::newRow("false") << "FALSE" << "em ABERTO";
    QTest::newRow("true") << "TRUE" << "LIBERADO";
}

void TstDados::situationText()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    Module m;
    m.exec("INSERT INTO pedidos (Numero, Situacao) VALUES (1, " + stored + ")");
    // The order was inserted after the table was opened; this moves the table to it before the
    // derived text is read.
    m.dados->tbPedidos->First();
    QCOMPARE(m.dados->tbPedidosXSituacao->AsString(), shown);
}

// Follows one line through its entry: choosing the product fills price and description, and the
// total is worked out from the quantity while nothing is posted yet.
void TstDados::productChoiceCopiesPriceAndTotalsFollow()
{
    Module m;
    m.catalogue();
    auto* d = m.dados.get();
    d->tbPedidos->Append();
    d->tbPedidosNumero->setAsInteger(1);
    d->tbItens->Append();
    d->tbItensProduto->setAsInteger(1);
    QCOMPARE(d->tbItensValor->AsFloat(), 2.5);
    QCOMPARE(d->tbItensDescricao->AsString(), QString("Pão"));
    QCOMPARE(d->tbItensTotal->AsFloat(), 0.0); // no quantity
    d->tbItensQuantidade->setAsInteger(3);
    QCOMPARE(d->tbItensTotal->AsFloat(), 7.5);
    d->tbItensProduto->setAsInteger(2); // another product replaces the price
    QCOMPARE(d->tbItensValor->AsFloat(), 10.0);
    d->tbItensValor->setAsFloat(1.0); // a typed price plays no part in the totals
    // 3 times the product's own 10.00, not 3 times the typed 1.00.
    QCOMPARE(d->tbItensTotal->AsFloat(), 30.0);
    d->tbItens->Post();
    // Posting the line is what carries its total into the order.
    QCOMPARE(d->tbPedidosValor->AsFloat(), 30.0);
    // The currency text has a no-break space after the symbol; an ordinary space would not match.
    QCOMPARE(d->tbItensTotal->DisplayText(), QString("R$\u00a030,00"));
}

void TstDados::firstLineStoresNewOrderWithItsTotal()
{
    Module m;
    m.catalogue();
    auto* d = m.dados.get();
    d->tbPedidos->Append();
    d->tbPedidosNumero->setAsInteger(d->nextCode(d->tbInformativoPedido));
    d->tbPedidosCliente->setAsInteger(1);
    QCOMPARE(d->tbPedidosTelefoneCliente->AsString(), QString("555"));
    m.line(1, 2);
    // The order was never posted here: posting its first line did it, which is why the order is
    // back in browse state.
    QCOMPARE(d->tbPedidos->State(), TDataSetState::dsBrowse);
    QCOMPARE(m.number("SELECT Valor FROM pedidos WHERE Numero = 1"), 5.0);
    QCOMPARE(m.number("SELECT Cliente FROM pedidos WHERE Numero = 1"), 1.0);
    m.line(2, QVariant());
    // A line without a quantity adds nothing: 2 times 2.50 remains 5.00.
    QCOMPARE(m.number("SELECT Valor FROM pedidos WHERE Numero = 1"), 5.0);
    QVERIFY(d->tbItens->Eof()); // the total's walk leaves the lines at their end
    QCOMPARE(d->tbItensProduto->AsInteger(), 2);
}

void TstDados::deletingALineDoesNotRecompute()
{
    Module m;
    m.catalogue();
    auto* d = m.dados.get();
    d->tbPedidos->Append();
    d->tbPedidosNumero->setAsInteger(1);
    m.line(1, 2);
    m.line(2, 1);
    QCOMPARE(m.number("SELECT Valor FROM pedidos"), 15.0);
    d->tbItens->First();
    d->tbItens->Delete();
    QCOMPARE(m.number("SELECT COUNT(*) FROM itens"), 1.0);
    QCOMPARE(m.number("SELECT Valor FROM pedidos"), 15.0);
}

// An order of more lines than are read at a time goes whole, as another desk left it after
// this one read its lines (one line removed, one added); the next order keeps its own.
void TstDados::deletingAnOrderTakesAllItsLines()
{
    Module m;
    m.catalogue();
    auto* d = m.dados.get();
    m.exec("INSERT INTO pedidos (Numero, Cliente, Valor) VALUES (7, 1, 750), (8, 1, 5)");
    // The recursion counts from 1 and stops at 300, giving one row for each number. 300 lines of
    // 2.50 make the 750 stored in the order.
    m.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
           "INSERT INTO itens (Numero, Produto, Quantidade, Valor) SELECT 7, 1, 1, 2.5 FROM n");
    m.exec("INSERT INTO itens (Numero, Produto, Quantidade, Valor) VALUES (8, 1, 1, 2.5), (8, 1, 1, 2.5)");
    d->tbPedidos->Close();
    d->tbPedidos->Open();
    QVERIFY(d->tbPedidos->FindKey({7}));
    // Makes the module read the lines before they are changed behind its back.
    QCOMPARE(d->tbItens->RecordCount(), 300);
    // One line goes and another comes, so the count is 300 again but the set differs. Deleting
    // only the lines read earlier would leave the new one behind.
    m.exec("DELETE FROM itens WHERE rid = (SELECT min(rid) FROM itens WHERE Numero = 7)");
    m.exec("INSERT INTO itens (Numero, Produto, Quantidade, Valor) VALUES (7, 2, 1, 10)");
    // Takes no argument: it works on the order selected in the global Dados, hence the FindKey
    // above.
    excluirPedido();
    // The counts below use the same connection, which would see its own uncommitted deletions too;
    // only a closed transaction makes them final.
    QVERIFY(!d->BancodeDados->InTransaction());
    QCOMPARE(m.number("SELECT COUNT(*) FROM itens WHERE Numero = 7"), 0.0);
    QCOMPARE(m.number("SELECT COUNT(*) FROM pedidos WHERE Numero = 7"), 0.0);
    QCOMPARE(m.number("SELECT COUNT(*) FROM itens WHERE Numero = 8"), 2.0);
    QCOMPARE(m.number("SELECT COUNT(*) FROM pedidos"), 1.0);
}

// The module opens the lines before the products: the line current at the start was read while
// its lookups found nothing, and shows its product once the products are open.
void TstDados::firstLineReadAtStartShowsItsProduct()
{
    vqtest::TempAlias alias;
    {
        // Serves only to create the tables and fill them. It must be gone before the second module
        // starts, as the test is about what that one reads while opening.
        TDados first;
        auto& c = first.BancodeDados->connection();
        c.exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1, 'Pão', 2.5)");
        c.exec("INSERT INTO pedidos (Numero, Valor) VALUES (1, 5)");
        c.exec("INSERT INTO itens (Numero, Produto, Quantidade, Valor) VALUES (1, 1, 2, 2.5)");
    }
    TDados d;
    Dados = &d;
    QCOMPARE(d.tbItensDescricao->AsString(), QString::fromUtf8("Pão"));
    QCOMPARE(d.tbItensTotal->AsFloat(), 5.0);
    d.tbPedidos->Edit(); // as "&Altera Pedido" does, staying on the same order
    QCOMPARE(d.tbItensDescricao->AsString(), QString::fromUtf8("Pão"));
    // The module is a local about to be destroyed, and no fixture clears the global here.
    Dados = nullptr;
}

void TstDados::listTextsRunAsWritten()
{
    Module m;
    m.exec("INSERT INTO pedidos (Numero, Data, Situacao) VALUES (1, '2024-05-17', NULL), (2, '2024-05-17', TRUE), "
           "(3, '2024-05-18', FALSE)");
    TQuery q(nullptr, "QueryPedidos");
    q.DatabaseName = "BDVorquell";
    // RecNo counts from zero, so on the last of three rows it is 2 and the result 3. An empty
    // result is told apart first.
    auto count = [&] {
        q.Open();
        q.Last();
        return q.IsEmpty() ? 0 : q.RecNo() + 1;
    };
    q.SQL.Clear();
    q.SQL.Add("Select * From Pedidos");
    QCOMPARE(count(), 3);
    q.Close();
    q.SQL.Clear();
    q.SQL.Add("Select * From Pedidos");
    // Finds orders 1 and 3. Comparing NULL with False is not true, so the order without a
    // situation needs the second condition.
    q.SQL.Add("WHERE Situacao=False or Situacao Is Null");
    QCOMPARE(count(), 2);
    q.Close();
    q.SQL.Clear();
    q.SQL.Add("Select * From Pedidos");
    q.SQL.Add("WHERE Data=:DataPedido");
    // The parameter comes from the text just added, so it is set after the SQL and before opening.
    q.ParamByName("DataPedido")->setAsDate(QDate(2024, 5, 17));
    QCOMPARE(count(), 2);
    q.Close();
    // Runs the same text again with only the parameter changed; no order has this date.
    q.ParamByName("DataPedido")->setAsDate(QDate(2024, 5, 19));
    QCOMPARE(count(), 0);
}

void TstDados::fileWithoutATableIsRefused()
{
    vqtest::TempAlias alias;
    {
        TDados first;
        first.BancodeDados->connection().exec("DROP TABLE pedidos");
    }
    QStringList errors;
    // Start-up errors go to the callback instead of leaving the constructor, so the module exists
    // afterwards and its tables can be examined.
    TDados d(nullptr, [&](const std::exception& e) { errors << e.what(); });
    // One error for the whole database, naming it; no table is opened on one that is not ours.
    const QString where = vqtest::onPostgres() ? QString("O banco de dados %1:%2/%3").arg(alias.host, alias.port, alias.database)
                                               : QString("O arquivo %1").arg(alias.databasePath);
    QCOMPARE(errors, QStringList({where + QString::fromUtf8(" não é um banco de dados deste programa: faltam as tabelas pedidos")}));
    // Four of these tables are still in the database, yet they must stay closed as well.
    for (TTable* t : {d.tbClientes, d.tbPedidos, d.tbItens, d.tbProdutos, d.tbInformativo})
        QVERIFY(!t->Active());
    try {
        d.tbProdutos->First();
        // Reached only if First did not throw; it fails the test and returns.
        QFAIL("no error");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.message(), QString("tbProdutos: Cannot perform this operation on a closed dataset"));
    }
}

void TstDados::badValueTextsRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString money = "'%1' is not a valid floating point value for field 'Valor'";
    const QString integer = "'%1' is not a valid integer value for field '%2'";
    // 1e13 is an ordinary finite number and exponents are accepted elsewhere, as in 1,5E2, so it
    // is its size that gets it refused.
    for (const char* t : {"nan", "NaN", "inf", "-inf", "1e400", "1e13"})
        QTest::newRow(t) << "Valor" << t << money.arg(t);
    // A dot is a group separator in pt_BR: only between groups of three digits of the whole part.
    for (const char* t : {"12.5", "1.23,4", "1.2345", "12.34.567", "1234.567", ".5", "1,234.50", "1.234.5", "1,2,3", "R$ 12.5",
                          "0.500", "-00.500", "01.234"})
        QTest::newRow(t) << "Valor" << t << money.arg(t);
    // One amount, the currency symbol only before it: nothing is read from the pieces of a text.
    for (const char* t : {"1e309", "-1e309", "1R$2", "12R$", "5 R$", "R$R$ 5", "R$ 5 R$", "1 2", "R$ 1 234,50", "1\u00a0234",
                          "12,5 0", "- 5", "R$", "R$ -", "US$ 5", "5$"})
        QTest::newRow(t) << "Valor" << QString::fromUtf8(t) << money.arg(QString::fromUtf8(t));
    // 2147483648 is one more than a signed 32-bit integer holds, and -2147483649 one less.
    QTest::newRow("code past 32 bits") << "Cliente" << "2147483648" << integer.arg("2147483648", "Cliente");
    QTest::newRow("code below 32 bits") << "Cliente" << "-2147483649" << integer.arg("-2147483649", "Cliente");
    QTest::newRow("quantity past 32 bits") << "Quantidade" << "99999999999" << integer.arg("99999999999", "Quantidade");
}

void TstDados::badValueTextsRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Module m;
    // Quantidade belongs to the lines; the other fields tried, Valor and Cliente, are taken from
    // the order.
    TDataSet* table = field == "Quantidade" ? static_cast<TDataSet*>(m.dados->tbItens) : m.dados->tbPedidos;
    table->Edit();
    TField* f = table->FieldByName(field);
    // Stays empty if nothing is thrown, which equals none of the expected messages.
    QString got;
    try {
        f->setAsString(text);
    } catch (const EDatabaseError& e) {
        got = e.message();
    }
    QCOMPARE(got, message);
    // The tables hold no rows, so the field starts null and any value found here would come from
    // the refused text.
    QVERIFY(f->IsNull()); // nothing was taken
}

// Money texts the way the locale writes them, with or without group separators and the symbol.
void TstDados::moneyTextsRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    // The dot only groups digits and the comma starts the cents: 1.234,50 is 1234.5, not 1.234.
    QTest::newRow("groups and cents") << "1.234,50" << 1234.5;
    QTest::newRow("cents") << "12,5" << 12.5;
    QTest::newRow("whole") << "125" << 125.0;
    QTest::newRow("whole, no groups") << "1234567,89" << 1234567.89;
    QTest::newRow("two groups") << "1.234.567,89" << 1234567.89;
    QTest::newRow("a group, no cents") << "-1.000" << -1000.0;
    QTest::newRow("cents only") << ",5" << 0.5;
    QTest::newRow("exponent") << "1,5E2" << 150.0;
    QTest::newRow("currency text") << "R$ 1.234,50" << 1234.5;
    QTest::newRow("currency text as shown") << QString::fromUtf8("R$\u00a01.234,50") << 1234.5;
    // The sign stands between symbol and digits; with no digits after it, as in "R$ -", the text
    // is refused.
    QTest::newRow("negative currency text") << QString::fromUtf8("R$\u00a0-5,25") << -5.25;
    QTest::newRow("symbol without a space") << "R$12,5" << 12.5;
    QTest::newRow("spaces around") << "  R$  7 " << 7.0;
}

void TstDados::moneyTextsRead()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    Module m;
    m.dados->tbPedidos->Edit();
    m.dados->tbPedidosValor->setAsString(text);
    // QCOMPARE lets doubles differ by a tiny relative amount, so 1234567,89 need not match to the
    // last bit.
    QCOMPARE(m.dados->tbPedidosValor->AsFloat(), value);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in this source, not in a header.
QTEST_GUILESS_MAIN(TstDados)
#include "tst_dados.moc"
