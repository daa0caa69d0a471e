// The caller's number against the clients' telephones as typed: the rule on its own, and the
// same cases found by the indexed digits column that every write of a client keeps right.
#include "data/Ligacao.h"
#include "data/Telefone.h"
#include "data/base.h"
#include "platform/db/PostgresDriver.h"
#include "platform/db/SqliteDriver.h"
#include "tests/support/Shop.h"

#include <QtTest>
#include <memory>

namespace {

// The number rule in words of code, for the engine's answers to be checked against.
bool matches(const QString& callerDigits, const QString& storedDigits)
{
    // An empty side matches nothing, not even another empty one: a withheld number must not find
    // every client without a telephone.
    if (callerDigits.isEmpty() || storedDigits.isEmpty())
        return false;
    // Equality comes before the length rule, so two equal numbers of 7 digits match although 7 is
    // too few for a match by the end.
    if (callerDigits == storedDigits)
        return true;
    // Either side may be the longer one, since the area code can be missing from the line or from
    // the register. 1133331111 ends with 33331111, so those two match; different numbers of equal
    // length fall through to false.
    const QString& shorter = callerDigits.size() < storedDigits.size() ? callerDigits : storedDigits;
    const QString& longer = callerDigits.size() < storedDigits.size() ? storedDigits : callerDigits;
    return shorter.size() >= telefone::minimumDigits && longer.endsWith(shorter);
}

}

// All tests share one database, so rows left by one are seen by the next. Codes drawn from
// nextCode stay far below the 900s that are inserted by hand.
class TstTelefone : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void numberRule_data();
    void numberRule();
    void everyWriteKeepsTheDigits();
    void lookupIsAnIndexRange();
    void olderDatabaseGetsTheDigits();

private:
    std::unique_ptr<vqtest::Shop> shop;
    int nextCode = 1;
    // Leaves tbClientes on the new client, which the Edit and Delete of the callers rely on. The
    // code goes up after the Post, so two calls in a row give neighbouring codes.
    int addClient(const QString& nome, const QString& telefone)
    {
        Dados->tbClientes->Append();
        Dados->tbClientesCodigo->setAsInteger(nextCode);
        Dados->tbClientesNome->setAsString(nome);
        Dados->tbClientesTelefone->setAsString(telefone);
        Dados->tbClientes->Post();
        return nextCode++;
    }
    // Keeps the order in which the lookup returns the clients, so the tests can check that order
    // too.
    QList<int> codesFor(const QString& caller)
    {
        QList<int> codes;
        for (const ligacao::Cliente& c : ligacao::clientesDoTelefone(*Dados->BancodeDados, telefone::digitsOf(caller)))
            codes << c.codigo;
        return codes;
    }
};

void TstTelefone::initTestCase() { shop = std::make_unique<vqtest::Shop>(); }
void TstTelefone::cleanupTestCase() { shop.reset(); }

void TstTelefone::numberRule_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("match");
    QTest::newRow("same 8 digits, punctuation") << "33331111" << "3333-1111" << true;
    QTest::newRow("area code on the line, none stored") << "1133331111" << "3333-1111" << true;
    QTest::newRow("country and area code on the line") << "+55 11 3333-1111" << "(11) 3333-1111" << true;
    QTest::newRow("trunk prefix on the line") << "011933331111" << "11 93333-1111" << true;
    QTest::newRow("9 digits mobile, area code stored") << "933331111" << "11 93333-1111" << true;
    QTest::newRow("stored with country code, line without") << "1133331111" << "+55 (11) 3333-1111" << true;
    QTest::newRow("old 8 digit mobile stored, 9 digits on the line") << "11993331111" << "9333-1111" << true;
    // Both numbers carry an area code, so they are equally long and must be equal; sharing the
    // last eight digits is not enough.
    QTest::newRow("other area code") << "2133331111" << "(11) 3333-1111" << false;
    QTest::newRow("other number") << "33331112" << "3333-1111" << false;
    // 3331111 is the end of the caller's number but has 7 digits, one fewer than the end match
    // accepts.
    QTest::newRow("7 digits end is too short") << "1133331111" << "333-1111" << false;
    QTest::newRow("7 digits equal") << "3331111" << "333-1111" << true;
    QTest::newRow("short line end of a stored number") << "3331111" << "3333-1111" << false;
    QTest::newRow("stored 9 digits, line has the 8 of the end") << "33331111" << "93333-1111" << true;
    // The digits of the extension count as well: the stored number becomes 3333111122, which no
    // longer ends with 33331111.
    QTest::newRow("digits in the middle only") << "33331111" << "3333-1111 r 22" << false;
    QTest::newRow("extension typed after the number") << "33331111" << "3333-1111 ramal" << true;
    QTest::newRow("empty line") << "" << "3333-1111" << false;
    QTest::newRow("withheld") << "P" << "" << false;
    QTest::newRow("no telephone stored") << "33331111" << "" << false;
    // Nines are the awkward case for a lookup by range, because a last digit of 9 has no higher
    // digit to serve as the upper end.
    QTest::newRow("all nines") << "99999999" << "9999-9999" << true;
    QTest::newRow("all nines with area code") << "1199999999" << "9999-9999" << true;
    QTest::newRow("nines then the line's end") << "99999999" << "1199999999" << true;
}

void TstTelefone::numberRule()
{
    QFETCH(QString, caller);
    QFETCH(QString, stored);
    QFETCH(bool, match);
    // The case is first checked against the plain rule above, so a wrong row in the table is told
    // apart from a wrong answer by the database.
    QCOMPARE(matches(telefone::digitsOf(caller), telefone::digitsOf(stored)), match);
    // The database finds the same: the client stored by the register's table, and no other.
    addClient(QStringLiteral("Outro"), QStringLiteral("4444-0000"));
    const int code = addClient(QStringLiteral("Cliente"), stored);
    QCOMPARE(codesFor(caller).contains(code), match);
    // code - 1 is the client added just before with 4444-0000, which none of the callers matches.
    QVERIFY(!codesFor(caller).contains(code - 1));
    // Removes the client under test, on which the table still stands. Left there, it would match
    // callers of later rows, as many of them share 33331111.
    Dados->tbClientes->Delete();
}

void TstTelefone::everyWriteKeepsTheDigits()
{
    const int code = addClient(QStringLiteral("Ana"), QStringLiteral("(11) 3333-2222"));
    QCOMPARE(codesFor("1133332222"), QList<int>{code});
    // A change of the telephone through the register's table.
    Dados->tbClientes->Edit();
    Dados->tbClientesTelefone->setAsString(QStringLiteral("5555-6666"));
    Dados->tbClientes->Post();
    // The old digits must go with the old telephone, or the caller would still be shown as Ana.
    QVERIFY(codesFor("1133332222").isEmpty());
    QCOMPARE(codesFor("55556666"), QList<int>{code});
    // Rows written behind the program's back, and a column written wrong on purpose.
    shop->exec("INSERT INTO clientes (Codigo, Nome, Telefone) VALUES (900, 'Bia', '+55 21 98888-7777')");
    shop->exec("UPDATE clientes SET Digitos = '123' WHERE Codigo = 900");
    // The client is found although Digitos was just overwritten by plain SQL, so the column is put
    // right inside the database and does not depend on the program's tables.
    QCOMPARE(codesFor("21988887777"), QList<int>{900});
    shop->exec("UPDATE clientes SET Telefone = NULL WHERE Codigo = 900");
    QVERIFY(codesFor("21988887777").isEmpty());
    // Several clients on one number come back in code order.
    shop->exec("INSERT INTO clientes (Codigo, Nome, Telefone) VALUES (902, 'Caio', '7777-1234'), (901, 'Duda', '(31) 7777-1234')");
    // 902 was inserted first but comes second. 901 matches by equality, 902 by its eight digits at
    // the end of the caller's ten.
    QCOMPARE(codesFor("31 7777 1234"), (QList<int>{901, 902}));
}

void TstTelefone::lookupIsAnIndexRange()
{
    if (vqtest::onPostgres())
        QSKIP("the plan is read from SQLite's own words");
    // Digits are stored reversed, which turns "ends with" into "starts with". 33331111 becomes
    // 11113333, and a longer number such as 1133331111 becomes 1111333311, which sorts between the
    // two bounds.
    auto s = Dados->BancodeDados->connection().prepare(
        "EXPLAIN QUERY PLAN SELECT Codigo FROM clientes WHERE Digitos >= '11113333' AND Digitos < '11113334'");
    QString plan;
    while (s->step())
        plan += s->value(3, db::ColumnType::Text).toString();
    s->reset();
    QVERIFY2(plan.contains("idxDigitos"), qPrintable(plan));
    auto o = Dados->BancodeDados->connection().prepare(
        "EXPLAIN QUERY PLAN SELECT Numero FROM pedidos WHERE Cliente = 1 ORDER BY Numero DESC LIMIT 5");
    plan.clear();
    while (o->step())
        plan += o->value(3, db::ColumnType::Text).toString();
    o->reset();
    // The index must also deliver the orders by Numero. A temporary B-tree in the plan would mean
    // that all of a client's orders are read and sorted to show five.
    QVERIFY2(plan.contains("idxPedidosCliente") && !plan.contains("TEMP B-TREE"), qPrintable(plan));
}

// A shop's database of the version before: its clients get their digits in the upgrade.
void TstTelefone::olderDatabaseGetsTheDigits()
{
    vqtest::TempAlias alias;
    // A fixed number: the test is about the step that adds the digits, so it stays at 3 when later
    // versions are added.
    constexpr int versionBefore = 3;
    std::vector<db::SchemaStep> before;
    for (const db::SchemaStep& step : TDados::schemaUpgrades())
        if (step.version <= versionBefore)
            before.push_back(step);
    {
        std::unique_ptr<db::Connection> c =
            vqtest::onPostgres()
                ? db::openPostgres({vqtest::serverHost(), alias.port, alias.database, "postgres", {}, {}, 300, TDados::schema(),
                                    versionBefore, before})
                : db::openSqlite({alias.databasePath, 300, TDados::schema(), versionBefore, before});
        // Makes sure the database really is the older one; with the index already there the
        // upgrade would prove nothing.
        QVERIFY(!c->indexColumns("idxDigitos").size());
        c->exec("INSERT INTO clientes (Codigo, Nome, Telefone) VALUES (1, 'Ana', '(11) 3333-1111'), (2, 'Bia', NULL)");
    }
    // codesFor reads the global Dados, so it is pointed at the upgraded shop for a while and then
    // put back. Otherwise it would go on pointing at a local object that is gone.
    TDados* shared = Dados;
    {
        TDados upgraded;
        Dados = &upgraded;
        QCOMPARE(codesFor("+55 11 3333-1111"), QList<int>{1});
        QCOMPARE(upgraded.BancodeDados->connection().indexColumns("idxPedidosCliente").size(), 2);
    }
    Dados = shared;
}

QTEST_GUILESS_MAIN(TstTelefone)
#include "tst_telefone.moc"
