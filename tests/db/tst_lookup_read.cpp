// A query's lookups read with its rows in one statement answer as the lookup itself does: the
// first row of the lookup table by its key, in the table's order, cut to the field's size.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tests/db/Fixture.h"
#include "tests/support/TempAlias.h"

#include <QtTest>

using namespace db;

class TstLookupRead : public QObject {
    Q_OBJECT
private slots:
    void namesAgreeWithTheLookup_data();
    void namesAgreeWithTheLookup();
    void aNewOrderOfTheLookupTableIsFollowed();
    void aLookupTableClosedAndOpenedAgainNamesAgain();
    void aClosedListHoldsNoSnapshotOnTheServer();
    void uniqueKeysAreFoundInTheCatalogue();
};

namespace {

constexpr int orderCount = 1100; // past the rows whose names the statement reads

// Clients with accents, a code held twice, a name longer than the list's 20 characters, a code
// without a name; orders naming them, a client that does not exist and none.
struct Shop {
    vqtest::TempAlias alias;
    QObject owner;
    TDatabase* database;
    TTable* nomes;

    Shop()
    {
        database = aliasDatabase(
            &owner, "BancoLista", "BDLista",
            {
                "CREATE TABLE pedidos (rid {rowid}, Numero INTEGER, Data DATE, Cliente INTEGER, Situacao BOOLEAN)",
                "CREATE UNIQUE INDEX pk_pedidos ON pedidos (Numero)",
                "CREATE TABLE nomes (rid {rowid}, Codigo INTEGER, Nome VARCHAR(50), Ordem INTEGER)",
                "CREATE INDEX pk_nomes ON nomes (Codigo)",
                "CREATE INDEX idxOrdem ON nomes (Ordem)",
            });
        database->setConnected(true);
        exec("INSERT INTO nomes (Codigo, Nome, Ordem) VALUES (1, 'João Conceição', 1), (2, 'Primeira', 9), "
             "(2, 'Segunda', 2), (3, 'Antônia Aparecida dos Santos', 3), (4, NULL, 4), (5, 'Zé', 5)");
        exec("BEGIN");
        for (int n = 1; n <= orderCount; ++n) {
            const int kind = n % 7;
            const QString cliente = kind == 6 ? QStringLiteral("99") : kind == 0 ? QStringLiteral("NULL") : QString::number(kind);
            exec(QStringLiteral("INSERT INTO pedidos (Numero, Data, Cliente, Situacao) VALUES (%1, '%2', %3, %4)")
                     .arg(n)
                     .arg(QDate(2021, 3, 1 + n % 3).toString(Qt::ISODate))
                     .arg(cliente)
                     .arg(n % 4 == 0 ? "TRUE" : n % 4 == 1 ? "NULL" : "FALSE"));
        }
        exec("COMMIT");
        nomes = new TTable(&owner, "tbNomes");
        nomes->DatabaseName = "BDLista";
        nomes->TableName = "nomes.db";
        new TIntegerField(nomes, "Codigo");
        new TStringField(nomes, "Nome", 50);
        new TIntegerField(nomes, "Ordem");
        nomes->Open();
    }
    void exec(const QString& sql) { database->connection().exec(sql); }
};

// The list's fields over `text`, its name looked up in `table`.
TQuery* listOf(QObject* owner, const QString& databaseName, TDataSet* table, const QString& text)
{
    auto* q = new TQuery(owner, "QueryLista");
    q->DatabaseName = databaseName;
    new TIntegerField(q, "Numero");
    new TDateField(q, "Data");
    new TIntegerField(q, "Cliente");
    new TBooleanField(q, "Situacao");
    auto* nome = new TStringField(q, "Nome", 20);
    nome->FieldKind = TFieldKind::fkLookup;
    nome->LookupDataSet = table;
    nome->LookupKeyFields = "Codigo";
    nome->KeyFields = "Cliente";
    nome->LookupResultField = "Nome";
    q->SQL.setText(text);
    if (q->ParamCount())
        q->ParamByName("DataPedido")->setAsDate(QDate(2021, 3, 2));
    return q;
}

// Every row as the grid shows it: number, client code and name.
QStringList rowsOf(TQuery& q)
{
    QStringList rows;
    q.Close();
    q.Open();
    for (; !q.Eof(); q.Next())
        rows << QStringLiteral("%1 %2 %3").arg(q.FieldByName("Numero")->AsInteger()).arg(q.FieldByName("Cliente")->IsNull() ? "-" : q.FieldByName("Cliente")->AsString(), q.FieldByName("Nome")->AsString());
    return rows;
}

// The name each client code shows, the table in its primary order.
QString expectedName(const QString& code)
{
    static const QHash<QString, QString> names{{"1", "João Conceição"}, {"2", "Primeira"}, {"3", "Antônia Aparecida do"},
                                               {"5", "Zé"}};
    return names.value(code);
}

}

void TstLookupRead::namesAgreeWithTheLookup_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("every order") << "Select * From Pedidos";
    QTest::newRow("open orders") << "Select * From Pedidos\nWHERE Situacao=False or Situacao Is Null";
    QTest::newRow("one day") << "Select * From Pedidos\nWHERE Data=:DataPedido";
}

// The same rows and names as through a lookup table of another connection, which the rows'
// statement cannot read: the lookup's own answers.
void TstLookupRead::namesAgreeWithTheLookup()
{
    QFETCH(QString, text);
    Shop shop;
    // SQLite keeps what an integer column is given: a key read as the number it begins with.
    if (!vqtest::onPostgres())
        shop.exec("INSERT INTO pedidos (Numero, Data, Cliente, Situacao) VALUES (2001, '2021-03-02', '3abc', NULL), "
                  "(2002, '2021-03-02', 2.7, NULL)");
    aliasDatabase(&shop.owner, "BancoOutro", "BDOutro", {});
    auto* otherNomes = new TTable(&shop.owner, "tbOutrosNomes");
    otherNomes->DatabaseName = "BDOutro";
    otherNomes->TableName = "nomes.db";
    new TIntegerField(otherNomes, "Codigo");
    new TStringField(otherNomes, "Nome", 50);
    otherNomes->Open();
    TQuery* read = listOf(&shop.owner, "BDLista", shop.nomes, text);
    TQuery* lookedUp = listOf(&shop.owner, "BDLista", otherNomes, text);
    const QStringList rows = rowsOf(*read);
    QCOMPARE(rows, rowsOf(*lookedUp));
    QVERIFY(rows.size() > 300);
    for (const QString& row : rows) {
        const QStringList parts = row.split(' ');
        QCOMPARE(row.section(' ', 2), expectedName(parts[1]));
    }
    // Read again, from the statement kept for the text.
    QCOMPARE(rowsOf(*read), rows);
}

// Rows kept but not yet shown when the lookup table takes another order name the first row of
// the new order, as the lookup itself does from then on.
void TstLookupRead::aNewOrderOfTheLookupTableIsFollowed()
{
    Shop shop;
    TQuery* q = listOf(&shop.owner, "BDLista", shop.nomes, "Select * From Pedidos");
    q->Open();
    q->fetchMore();
    shop.nomes->setIndexName("idxOrdem");
    Row row;
    QVERIFY(q->rowAt(8, row)); // order 9 names client 2, held twice; no row before it was shown but the first
    QCOMPARE(row.values[2].toInt(), 2);
    QCOMPARE(row.values[4].toString(), QString("Segunda"));
}

// A row read while the lookup table was closed names nothing, and its client once the table is
// open again.
void TstLookupRead::aLookupTableClosedAndOpenedAgainNamesAgain()
{
    Shop shop;
    TQuery* q = listOf(&shop.owner, "BDLista", shop.nomes, "Select * From Pedidos");
    q->Open();
    q->fetchMore();
    shop.nomes->Close();
    Row row;
    QVERIFY(q->rowAt(7, row)); // order 8 names client 1
    QVERIFY(!row.values[4].isValid());
    shop.nomes->Open();
    QVERIFY(q->rowAt(7, row));
    QCOMPARE(row.values[4].toString(), QString("João Conceição"));
}

// The end of a reading is sent at once, though its answer is read later: other desks' changes
// are not held back by a list that is closed, and the next opening reads anew.
void TstLookupRead::aClosedListHoldsNoSnapshotOnTheServer()
{
    if (!vqtest::onPostgres())
        QSKIP("a server's read transactions");
    Shop shop;
    TQuery* q = listOf(&shop.owner, "BDLista", shop.nomes, "Select * From Pedidos");
    PGconn* admin = vqtest::serverConnect(shop.alias.database, QStringLiteral("postgres"));
    const auto readingSessions = [&] {
        PGresult* r = PQexec(admin, "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                    "AND state LIKE 'idle in transaction%'");
        const int n = QByteArray(PQgetvalue(r, 0, 0)).toInt();
        PQclear(r);
        return n;
    };
    q->Open();
    QTRY_COMPARE(readingSessions(), 1);
    q->Close();
    QTRY_COMPARE(readingSessions(), 0);
    shop.exec("UPDATE nomes SET Nome = 'Joana' WHERE Codigo = 1");
    q->Open();
    QCOMPARE(q->FieldByName("Nome")->AsString(), QString("Joana"));
    q->Close();
    QTRY_COMPARE(readingSessions(), 0);
    PQfinish(admin);
}

QTEST_GUILESS_MAIN(TstLookupRead)
// A lookup by a whole number that a unique index keys alone asks for no order: only such an
// index, over every row, says so.
void TstLookupRead::uniqueKeysAreFoundInTheCatalogue()
{
    vqtest::TempAlias alias;
    QObject owner;
    TDatabase* database = aliasDatabase(&owner, "BancoChaves", "BDChaves",
                                        {
                                            "CREATE TABLE chaves (rid {rowid}, A INTEGER, B INTEGER, C INTEGER, D INTEGER, "
                                            "E INTEGER, F INTEGER)",
                                            "CREATE UNIQUE INDEX uA ON chaves (A)",
                                            "CREATE INDEX nB ON chaves (B)",
                                            "CREATE UNIQUE INDEX uCD ON chaves (C, D)",
                                        });
    database->setConnected(true);
    Connection& c = database->connection();
    // Made as written, in words both engines take alike.
    c.exec("CREATE UNIQUE INDEX uE ON chaves (E) WHERE E > 0");
    c.exec("CREATE UNIQUE INDEX uF ON chaves ((F + 1))");
    QVERIFY(c.uniqueOn("chaves", "A"));
    QVERIFY(c.uniqueOn("CHAVES", "a"));
    for (const char* column : {"B", "C", "D", "E", "F", "rid_x"})
        QVERIFY2(!c.uniqueOn("chaves", column), column);
    QVERIFY(!c.uniqueOn("outra", "A"));
}

#include "tst_lookup_read.moc"
