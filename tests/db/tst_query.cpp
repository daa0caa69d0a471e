// Queries: text and parameters, re-running, read-only rows, reading rows as they are reached.
#include "Fixture.h"
#include "platform/db/Errors.h"
#include "platform/db/PostgresDriver.h"

#include <QtTest>

using namespace db;

class TstQuery : public QObject {
    Q_OBJECT
private slots:
    void textRebuildsParameters();
    void closeOpenRerunsAndRowsAreReadOnly();
    void rowsAreReadAsReached();
    void rowsStayReadableAcrossCommitAndRollback();
    void everyRowComesOncePastTheFirstScreen();
    void readingOnAfterATurnMissesNoRow();
    void lookupsFollowTheOpening();
    void lookupsOfManyRowsAgreeRowByRow();
    void aColumnAddedMeanwhileMovesNoField();
    void integersAreReadWhole_data();
    void integersAreReadWhole();
    void integerFieldsRefuseWiderNumbers_data();
    void integerFieldsRefuseWiderNumbers();
};

namespace {

// The fixture's masters, in a query opened over them.
void openMasters(TQuery& q)
{
    q.DatabaseName = "BDTeste";
    q.SQL.Add("Select * From Mestre");
    q.Open();
}

// A table whose numbers may be wider than the 32 bits of an integer field.
void makeWideTable(LayerFixture& f, qint64 value)
{
    f.exec(vqtest::onPostgres() ? "CREATE TABLE public.largos (rid BIGSERIAL PRIMARY KEY, Numero BIGINT)"
                                : "CREATE TABLE largos (rid INTEGER PRIMARY KEY, Numero BIGINT)");
    auto insert = f.database->connection().prepare("INSERT INTO largos (Numero) VALUES (?)");
    insert->bind(0, QVariant(value));
    insert->step();
    insert->reset();
}

}

// Both engines give an integer column its whole 64 bits, by value and by the typed read.
void TstQuery::integersAreReadWhole_data()
{
    QTest::addColumn<qint64>("value");
    QTest::newRow("past 32 bits") << qint64(2147483648LL);
    QTest::newRow("below 32 bits") << qint64(-2147483649LL);
    QTest::newRow("a sum of cents") << qint64(19521733753LL);
    QTest::newRow("past 2^32") << qint64(4294967296LL + 7);
    QTest::newRow("largest") << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min();
}

void TstQuery::integersAreReadWhole()
{
    QFETCH(qint64, value);
    LayerFixture f;
    makeWideTable(f, value);
    auto s = f.database->connection().prepare("SELECT Numero FROM largos");
    QVERIFY(s->step());
    QCOMPARE(s->value(0, ColumnType::Integer).toLongLong(), value);
    ColumnValue typed;
    s->read(0, ColumnType::Integer, typed);
    QCOMPARE(int(typed.kind), int(ColumnValue::Integer));
    QCOMPARE(typed.bits, value);
    s->reset();
}

// A number that does not fit an integer field is refused as the field refuses such a text,
// never read cut to 32 bits; one that fits reads as it is.
void TstQuery::integerFieldsRefuseWiderNumbers_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("refused");
    QTest::newRow("largest that fits") << qint64(2147483647) << false;
    QTest::newRow("smallest that fits") << qint64(-2147483648LL) << false;
    QTest::newRow("past 32 bits") << qint64(2147483648LL) << true;
    QTest::newRow("below 32 bits") << qint64(-2147483649LL) << true;
    QTest::newRow("2^32 + 5") << qint64(4294967301LL) << true;
}

void TstQuery::integerFieldsRefuseWiderNumbers()
{
    QFETCH(qint64, value);
    QFETCH(bool, refused);
    LayerFixture f;
    makeWideTable(f, value);
    const QString refusal = QString("'%1' is not a valid integer value for field 'Numero'").arg(value);
    TTable table(nullptr, "tbLargos");
    table.DatabaseName = "BDTeste";
    table.TableName = "largos.db";
    auto* tableNumero = new TIntegerField(&table, "Numero");
    TQuery query(nullptr, "QueryLargos");
    query.DatabaseName = "BDTeste";
    query.SQL.Add("Select * From Largos");
    auto* queryNumero = new TIntegerField(&query, "Numero");
    for (auto [dataSet, numero] : {std::pair<TDataSet*, TField*>{&table, tableNumero}, {&query, queryNumero}}) {
        QString error;
        QVariant read;
        try {
            dataSet->Open();
            read = numero->Value();
        } catch (const EDatabaseError& e) {
            error = e.message();
        }
        QCOMPARE(error, refused ? refusal : QString());
        if (!refused) {
            QCOMPARE(read, QVariant(int(value)));
            QCOMPARE(numero->AsInteger(), int(value));
        }
    }
}

void TstQuery::textRebuildsParameters()
{
    LayerFixture f;
    f.fill(5);
    TQuery q(nullptr, "QueryTeste");
    openMasters(q);
    QCOMPARE(q.ParamCount(), 0);
    q.SQL.Add("WHERE Numero >= :Inicio and Nome <> ':naoParametro' and Numero <= :Fim");
    QVERIFY(!q.Active()); // a change of text closes the query
    QCOMPARE(q.ParamCount(), 2);
    q.ParamByName("Inicio")->setAsInteger(2);
    q.ParamByName("fim")->setAsInteger(3);
    q.Open();
    QCOMPARE(q.FieldByName("Numero")->AsInteger(), 2);
    q.Next();
    q.Next();
    QVERIFY(q.Eof());
    QCOMPARE(q.FieldByName("Numero")->AsInteger(), 3);
    QVERIFY(!q.FindField("rid")); // the row identity is no field
}

void TstQuery::closeOpenRerunsAndRowsAreReadOnly()
{
    LayerFixture f;
    f.fill(1);
    TQuery q(nullptr, "QueryTeste");
    q.DatabaseName = "BDTeste";
    q.SQL.Add("Select * From Mestre");
    auto* numero = new TIntegerField(&q, "Numero");
    q.Open();
    f.exec("INSERT INTO mestre (Numero) VALUES (2)");
    q.Last();
    QCOMPARE(numero->AsInteger(), 1);
    q.Close();
    q.Open();
    q.Last();
    QCOMPARE(numero->AsInteger(), 2);
    QVERIFY(!q.CanModify());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q.Edit());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, numero->setAsInteger(3));
}

void TstQuery::rowsAreReadAsReached()
{
    LayerFixture f;
    f.fill(20000);
    TQuery q(nullptr, "QueryTeste");
    openMasters(q);
    QCOMPARE(q.RecordCount(), 1);
    QVERIFY(q.canFetchMore());
    Row row;
    // A grid's fetch takes the rows a server sent with the first and asks it for no more.
    const long roundTrips = db::postgresRoundTrips();
    q.fetchMore();
    QCOMPARE(db::postgresRoundTrips(), roundTrips);
    QVERIFY(q.RecordCount() >= 30);
    QVERIFY(q.rowAt(999, row));
    QCOMPARE(q.RecordCount(), 1000);
    QCOMPARE(q.RecNo(), 0); // reading a row for a grid does not move the query
    q.MoveTo(19999);
    QVERIFY(!q.canFetchMore() || q.RecordCount() == 20000);
    QCOMPARE(q.FieldByName("Numero")->AsInteger(), 20000);
}

void TstQuery::rowsStayReadableAcrossCommitAndRollback()
{
    LayerFixture f;
    f.fill(600);
    TQuery q(nullptr, "QueryTeste");
    openMasters(q);
    q.MoveTo(299);
    f.openAll();
    // A half-read query must not hold back what the connection stores outside a transaction.
    f.master->FindKey({1});
    f.master->Edit();
    f.masterNome->setAsString("gravado");
    f.master->Post();
    f.database->StartTransaction();
    f.master->Append();
    f.masterNumero->setAsInteger(1000);
    f.master->Post();
    f.database->Rollback();
    f.database->StartTransaction();
    f.exec("DELETE FROM mestre");
    f.database->Commit();
    Row row;
    QVERIFY(q.rowAt(10, row));
    QCOMPARE(q.FieldByName("Numero")->AsInteger(), 300);
    q.Last();
    QVERIFY(q.RecordCount() >= 300);
    QCOMPARE(f.count("SELECT COUNT(*) FROM mestre"), 0);
}

// A read past its first screen gives every row once and keeps the text's order, even where the
// engine plans the first screen and the whole read differently: many prices of one order, a
// cheap index for a few rows and a sort for all of them.
void TstQuery::everyRowComesOncePastTheFirstScreen()
{
    LayerFixture f;
    if (vqtest::onPostgres())
        vqtest::serverExec(QString("ALTER DATABASE %1 SET cursor_tuple_fraction = 1; ALTER DATABASE %1 SET random_page_cost = 40")
                               .arg(f.alias.database));
    const int rows = 3000;
    f.exec("BEGIN");
    for (int i = 1; i <= rows; ++i)
        f.exec(QString("INSERT INTO precos (Qtd, Preco, Ordem) VALUES (%1, %1, %2)").arg(i).arg(i * 7919 % 1009 % 10));
    f.exec("COMMIT");
    f.exec("ANALYZE precos");
    TQuery q(nullptr, "QueryPrecos");
    q.DatabaseName = "BDTeste";
    q.SQL.Add("Select Qtd, Ordem From precos Order By Ordem");
    q.Open();
    QSet<int> seen;
    int last = -1;
    for (; !q.Eof(); q.Next()) {
        const int ordem = q.FieldByName("Ordem")->AsInteger();
        QVERIFY(ordem >= last);
        last = ordem;
        QVERIFY2(!seen.contains(q.FieldByName("Qtd")->AsInteger()), "a row came twice");
        seen.insert(q.FieldByName("Qtd")->AsInteger());
    }
    QCOMPARE(seen.size(), rows);
}

// Reading on in a later turn, after another program changed and removed rows already read,
// gives every row past them once: none is passed over, none read again.
void TstQuery::readingOnAfterATurnMissesNoRow()
{
    LayerFixture f;
    f.fill(100);
    TQuery q(nullptr, "QueryTeste");
    openMasters(q);
    q.MoveTo(39);
    QCoreApplication::processEvents(); // the turn ends: the query lets go of its snapshot
    f.exec("UPDATE mestre SET Nome = 'renomeado' WHERE Numero = 5");
    f.exec("DELETE FROM mestre WHERE Numero = 10");
    QList<int> numbers;
    for (q.First(); !q.Eof(); q.Next())
        numbers << q.FieldByName("Numero")->AsInteger();
    QList<int> expected;
    for (int n = 1; n <= 100; ++n)
        expected << n;
    QCOMPARE(numbers, expected);
}

namespace {

// The details, each with its master's name looked up.
TStringField* detailsWithNames(TQuery& q, LayerFixture& f)
{
    q.DatabaseName = "BDTeste";
    q.SQL.Add("Select * From Detalhe");
    new TIntegerField(&q, "Numero");
    new TIntegerField(&q, "Qtd");
    return f.masterNameIn(&q, "Nome", 30);
}

}

// A query's lookups name what its opening reads: rows naming one key alike, and a key's new
// value shown from the next opening on.
void TstQuery::lookupsFollowTheOpening()
{
    LayerFixture f;
    f.exec("INSERT INTO mestre (Numero, Nome) VALUES (1, 'Ana'), (2, 'Bia')");
    f.exec("INSERT INTO detalhe (Numero, Qtd) VALUES (1, 10), (2, 20), (1, 30)");
    f.openAll();
    TQuery q(nullptr, "QueryDetalhe");
    TStringField* nome = detailsWithNames(q, f);
    auto names = [&] {
        QStringList all;
        for (q.First(); !q.Eof(); q.Next())
            all << nome->AsString();
        return all;
    };
    q.Open();
    QCOMPARE(names(), QStringList({"Ana", "Bia", "Ana"}));
    f.exec("UPDATE mestre SET Nome = 'Alice' WHERE Numero = 1");
    q.Close();
    q.Open();
    QCOMPARE(names(), QStringList({"Alice", "Bia", "Alice"}));
}

// Rows a server sent together have their lookups asked together: every row still names what its
// own key finds, a key found nowhere names nothing, and keys past one batch are answered too.
void TstQuery::lookupsOfManyRowsAgreeRowByRow()
{
    LayerFixture f;
    f.fill(150);
    f.exec("BEGIN");
    for (int i = 1; i <= 200; ++i)
        f.exec(QString("INSERT INTO detalhe (Numero, Qtd) VALUES (%1, %2)").arg(i % 7 == 0 ? 999 : (i * 37) % 150 + 1).arg(i));
    f.exec("COMMIT");
    f.openAll();
    TQuery q(nullptr, "QueryDetalhe");
    TStringField* nome = detailsWithNames(q, f);
    TField* numero = q.FieldByName("Numero");
    q.Open();
    int rows = 0;
    for (q.First(); !q.Eof(); q.Next(), ++rows) {
        const int n = numero->AsInteger();
        QCOMPARE(nome->AsString(), n == 999 ? QString() : QString("M%1").arg(n));
    }
    QCOMPARE(rows, 200);
}

// A column added to the table while the program runs (a newer program's upgrade of the
// schema) moves no field onto another's column: the next opening reads every field, its
// lookups' included, from its own, and so does reading on past the rows kept.
void TstQuery::aColumnAddedMeanwhileMovesNoField()
{
    LayerFixture f;
    f.fill(1300, 1);
    f.openAll();
    TQuery q(nullptr, "QueryDetalhe");
    TStringField* nome = detailsWithNames(q, f);
    TField* numero = q.FieldByName("Numero");
    TField* qtd = q.FieldByName("Qtd");
    q.Open();
    QCOMPARE(nome->AsString(), QString("M1"));
    q.Close();
    f.exec("ALTER TABLE detalhe ADD COLUMN Extra VARCHAR(10)");
    f.exec("UPDATE detalhe SET Extra = 'alheio'");
    q.Open();
    int rows = 0;
    for (; !q.Eof(); q.Next(), ++rows) {
        QCOMPARE(nome->AsString(), QString("M%1").arg(numero->AsInteger()));
        QCOMPARE(qtd->AsInteger(), 1);
        if (rows == 100)
            QCoreApplication::processEvents(); // the turn ends: reading on is a statement of its own
    }
    QCOMPARE(rows, 1300);
}

QTEST_GUILESS_MAIN(TstQuery)
#include "tst_query.moc"
