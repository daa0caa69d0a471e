// The dataset rules on a real SQLite file: states, settling, navigation, key searches,
// master/detail, lookups and calculated fields, suspended updates.
#include "Fixture.h"
#include "platform/db/Errors.h"
#include "platform/db/PostgresDriver.h"
#include "tests/support/Failure.h"

#include <QtTest>

using namespace db;
using vqtest::failure;

namespace {

// Keeps the kinds of event in the order they arrive, so a test can check both how many came and
// which.
struct Recorder : TDataLink {
    QList<DataEventKind> events;
    void dataEvent(const DataEvent& e) override { events << e.kind; }
};

}

// Each test builds its own fixture, so no rows pass from one to the next. A slot ending in _data
// supplies the cases for the slot of the same name.
class TstDataSet : public QObject {
    Q_OBJECT
private slots:
    void editBeginsRowOnEmptyTableElseRereads();
    void settlingBeforeOperations_data();
    void settlingBeforeOperations();
    void postCancelDelete();
    void deleteMovesNextElsePreviousElseNone();
    void endOfDataRules();
    void openOnNoRowsIsEndOfData();
    void keySearches();
    void indexNameKeepsRow();
    void detailFollowsMaster();
    void masterPostSettlesDetailFirst();
    void detailReadsItsRangeWhenAsked();
    void lookupsAndCalculatedFields();
    void walkReadsItsLookupTableAsItStands();
    void lookupsInTheTransactionFollowTheProgramsWrites();
    void suspendedUpdatesHoldLinks();
    void nullReadingAndSizeCut();
    void sizeCutBetweenCharacters_data();
    void sizeCutBetweenCharacters();
    void errorTexts_data();
    void errorTexts();
};

// With no row to edit, Edit() begins a new one; with a row, it reads that row again from the file
// before editing starts.
void TstDataSet::editBeginsRowOnEmptyTableElseRereads()
{
    LayerFixture f;
    f.openAll();
    QVERIFY(f.master->Eof());
    f.master->Edit();
    QCOMPARE(f.master->State(), TDataSetState::dsInsert);
    f.masterNumero->setAsInteger(7);
    f.master->Post();
    QCOMPARE(f.count("SELECT COUNT(*) FROM mestre"), 1);

    // Written around the dataset, so the name in memory stays empty until Edit() reads the row
    // again.
    f.exec("UPDATE mestre SET Nome = 'outro' WHERE Numero = 7");
    QCOMPARE(f.masterNome->AsString(), QString());
    f.master->Edit();
    QCOMPARE(f.master->State(), TDataSetState::dsEdit);
    QCOMPARE(f.masterNome->AsString(), QString("outro"));
    f.masterNome->setAsString("meu");
    f.master->Edit(); // nothing in edit state: the assignment stays
    QCOMPARE(f.masterNome->AsString(), QString("meu"));
}

// Each operation first stores a pending row that had a field assigned, else drops it.
void TstDataSet::settlingBeforeOperations_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("assigned");
    // Eight operations, each with and without an assignment, make sixteen cases.
    for (QString op : {"First", "Next", "Prior", "Append", "FindKey", "IndexName", "Lookup", "Last"}) {
        QTest::addRow("%s after assignment", qPrintable(op)) << op << true;
        QTest::addRow("%s untouched", qPrintable(op)) << op << false;
    }
}

void TstDataSet::settlingBeforeOperations()
{
    QFETCH(QString, operation);
    QFETCH(bool, assigned);
    LayerFixture f;
    f.fill(3);
    f.openAll();
    f.master->Append();
    f.masterNumero->setAsInteger(99); // assigned in both cases so a stored row is recognisable
    // The untouched case: the row holding 99 is cancelled and another begun with nothing assigned,
    // so no 99 may reach the file.
    if (!assigned) {
        f.master->Cancel();
        f.master->Append();
    }
    // Built for every case, but opened only by the Lookup one.
    auto* lookupOwner = new TTable(&f.owner, "tbOutra");
    lookupOwner->DatabaseName = "BDTeste";
    lookupOwner->TableName = "detalhe.db";
    auto* key = new TIntegerField(lookupOwner, "Numero");
    auto* name = new TStringField(lookupOwner, "NomeMestre", 30);
    new TIntegerField(lookupOwner, "Qtd");
    name->FieldKind = TFieldKind::fkLookup;
    name->LookupDataSet = f.master;
    name->LookupKeyFields = "Numero";
    name->KeyFields = "Numero";
    name->LookupResultField = "Nome";
    Q_UNUSED(key);

    if (operation == "First") f.master->First();
    else if (operation == "Next") f.master->Next();
    else if (operation == "Prior") f.master->Prior();
    else if (operation == "Last") f.master->Last();
    else if (operation == "Append") f.master->Append();
    else if (operation == "FindKey") f.master->FindKey({2});
    else if (operation == "IndexName") f.master->setIndexName("idxNome");
    else if (operation == "Lookup") {
        // Opening needs a row with a key to look up. Finding the name of master 1 makes the lookup
        // search the master table, which has to settle its pending row first.
        f.exec("INSERT INTO detalhe (Numero, Qtd) VALUES (1, 1)");
        lookupOwner->Open();
    }
    QCOMPARE(f.count("SELECT COUNT(*) FROM mestre WHERE Numero = 99"), assigned ? 1 : 0);
    // Append ends by beginning another row, so it alone does not return to browse.
    if (operation != "Append")
        QCOMPARE(f.master->State(), TDataSetState::dsBrowse);
}

void TstDataSet::postCancelDelete()
{
    LayerFixture f;
    f.fill(2);
    f.openAll();
    int afterPost = 0;
    // Counts the rows really stored, to tell a post from a cancel.
    f.master->AfterPost = [&](TDataSet&) { ++afterPost; };
    f.master->Cancel(); // nothing in browse
    f.master->Edit();
    f.masterNome->setAsString("novo");
    f.master->Cancel();
    // Cancel brings back the name the row had before the edit.
    QCOMPARE(f.masterNome->AsString(), QString("M1"));
    f.master->Append();
    f.masterNumero->setAsInteger(5);
    f.master->Post();
    QCOMPARE(afterPost, 1);
    QCOMPARE(f.master->State(), TDataSetState::dsBrowse);
    QCOMPARE(f.masterNumero->AsInteger(), 5); // the stored row is current
    f.master->Append();
    f.masterNumero->setAsInteger(6);
    f.master->Delete(); // cancels in insert state
    // Masters 1, 2 and 5. The pending 6 was dropped without a post, so the counter below stays at
    // 1 and no stored row was deleted in its place.
    QCOMPARE(f.count("SELECT COUNT(*) FROM mestre"), 3);
    QCOMPARE(afterPost, 1);
}

void TstDataSet::deleteMovesNextElsePreviousElseNone()
{
    LayerFixture f;
    f.fill(3);
    f.openAll();
    // Of 1, 2 and 3, deleting 2 moves on to 3. Deleting 3 finds nothing after it and goes back to
    // 1, and deleting 1 leaves no row.
    f.master->FindKey({2});
    f.master->Delete();
    QCOMPARE(f.masterNumero->AsInteger(), 3);
    f.master->Delete();
    QCOMPARE(f.masterNumero->AsInteger(), 1);
    // Falling back to the previous row is not an end of data.
    QVERIFY(!f.master->Eof());
    f.master->Delete();
    QVERIFY(f.master->Eof());
    QVERIFY(f.master->IsEmpty());
    QCOMPARE(f.masterNumero->IsNull(), true);
    QCOMPARE(f.count("SELECT COUNT(*) FROM mestre"), 0);
}

void TstDataSet::endOfDataRules()
{
    LayerFixture f;
    f.fill(300); // more than one chunk
    f.openAll();
    QVERIFY(f.master->Bof() && !f.master->Eof());
    // Starts at 1 because opening already stands on the first row: 299 moves reach row 300, and
    // the next one only sets the end of data.
    int seen = 1;
    while (true) {
        f.master->Next();
        if (f.master->Eof())
            break;
        ++seen;
    }
    QCOMPARE(seen, 300);
    QCOMPARE(f.masterNumero->AsInteger(), 300); // the last row is kept
    // The end was met while standing on row 300, so a single step back gives 299.
    f.master->Prior();
    QCOMPARE(f.masterNumero->AsInteger(), 299);
    f.master->First();
    QVERIFY(f.master->Bof());
    // Before the first row there is nothing, so the move leaves row 1 current.
    f.master->Prior();
    QCOMPARE(f.masterNumero->AsInteger(), 1);
    QCOMPARE(f.master->RecordCount(), 300);
    f.master->Last();
    // RecNo counts from zero: the last of 300 rows is 299.
    QCOMPARE(f.master->RecNo(), 299);

}

void TstDataSet::openOnNoRowsIsEndOfData()
{
    LayerFixture empty;
    empty.openAll();
    QVERIFY(empty.master->Eof());
    // Going to the first row clears the end of data only when there is a row to stand on.
    empty.master->First();
    QVERIFY(empty.master->Eof());
}

void TstDataSet::keySearches()
{
    LayerFixture f;
    f.exec("INSERT INTO mestre (Numero, Nome) VALUES (10, 'b'), (20, 'd'), (30, NULL), (40, 'a')");
    f.openAll();
    QVERIFY(f.master->FindKey({20}));
    QCOMPARE(f.masterNome->AsString(), QString("d"));
    // An exact search that finds nothing answers false and leaves the current row alone, so 20 is
    // still current.
    QVERIFY(!f.master->FindKey({25}));
    QCOMPARE(f.masterNumero->AsInteger(), 20); // unmoved
    // Takes the first row at or above the value: 25 is missing, so 30 is found.
    f.master->FindNearest({25});
    QCOMPARE(f.masterNumero->AsInteger(), 30);
    f.master->FindNearest({99});
    QCOMPARE(f.masterNumero->AsInteger(), 40); // none at least the value: the last

    f.master->setIndexName("idxNome"); // nulls sort first
    // By name the rows are now 30 (null), 40 'a', 10 'b' and 20 'd'. The first at or after "c" is
    // 'd', number 20. Searches take a value of the index in use, here a name and no longer a
    // number.
    f.master->FindNearest({"c"});
    QCOMPARE(f.masterNumero->AsInteger(), 20);
    f.master->First();
    QCOMPARE(f.masterNumero->AsInteger(), 30);
    f.master->Next();
    QCOMPARE(f.masterNome->AsString(), QString("a"));
    QVERIFY(f.master->FindKey({"b"}));
    QCOMPARE(f.masterNumero->AsInteger(), 10);
    // From 'b', the first step back reaches 'a' and the second the null name, at position 0.
    f.master->Prior();
    f.master->Prior();
    QCOMPARE(f.masterNumero->AsInteger(), 30);
    QCOMPARE(f.master->RecNo(), 0);
}

void TstDataSet::indexNameKeepsRow()
{
    LayerFixture f;
    f.exec("INSERT INTO mestre (Numero, Nome) VALUES (1, 'z'), (2, 'a'), (3, 'm')");
    f.openAll();
    f.master->FindKey({3});
    // By name the order is 'a' (2), 'm' (3), 'z' (1). The change of order keeps row 3 current, and
    // the next row is then looked for in the new order.
    f.master->setIndexName("idxNome");
    QCOMPARE(f.masterNumero->AsInteger(), 3);
    f.master->Next();
    QCOMPARE(f.masterNumero->AsInteger(), 1); // 'z' after 'm'
    // An empty name goes back to the order of Numero, again without leaving the row: after 1 comes
    // 2.
    f.master->setIndexName("");
    QCOMPARE(f.masterNumero->AsInteger(), 1);
    f.master->Next();
    QCOMPARE(f.masterNumero->AsInteger(), 2);
    // A name that no index of the table has is an error, not a return to the default order.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, f.master->setIndexName("semIndice"));
}

void TstDataSet::detailFollowsMaster()
{
    LayerFixture f;
    f.fill(3, 2);
    f.openAll();
    // Each of the three masters has two details, and only those of the current master are counted.
    QCOMPARE(f.detail->RecordCount(), 2);
    QCOMPARE(f.detailNumero->AsInteger(), 1);
    f.master->Next();
    QCOMPARE(f.detailNumero->AsInteger(), 2);
    // Assigning the master's field moves the detail at once, before any post.
    f.master->Edit();
    f.masterNumero->setAsInteger(3);
    QCOMPARE(f.detailNumero->AsInteger(), 3);
    // No detail has number 50, so the range is empty while the master is still being edited.
    f.masterNumero->setAsInteger(50);
    QVERIFY(f.detail->Eof());
    // The master goes back to the 2 it had before the edit, and the detail goes back with it.
    f.master->Cancel();
    QCOMPARE(f.detailNumero->AsInteger(), 2);
    // New detail rows take the master's values; editing an empty range begins one.
    f.master->Append();
    f.masterNumero->setAsInteger(8);
    // The master is a new row not yet posted, and 8 has no details. Edit() therefore begins a row
    // and copies the 8 from the master's pending value.
    f.detail->Edit();
    QCOMPARE(f.detail->State(), TDataSetState::dsInsert);
    QCOMPARE(f.detailNumero->AsInteger(), 8);
    f.detailQtd->setAsInteger(4);
    f.detail->Post();
    QCOMPARE(f.count("SELECT COUNT(*) FROM detalhe WHERE Numero = 8 AND Qtd = 4"), 1);
}

void TstDataSet::masterPostSettlesDetailFirst()
{
    LayerFixture f;
    f.fill(1, 1);
    f.openAll();
    QStringList order;
    f.master->AfterPost = [&](TDataSet&) { order << "master"; };
    f.detail->AfterPost = [&](TDataSet&) { order << "detail"; };
    f.master->Edit();
    f.masterNome->setAsString("x");
    // Beginning a detail does not post the master's pending edit: the order checked below has the
    // detail stored first.
    f.detail->Append();
    f.detailQtd->setAsInteger(9);
    // The pending detail had its Qtd assigned, so the master's post stores it before storing the
    // master itself.
    f.master->Post();
    QCOMPARE(order, QStringList({"detail", "master"}));
    // A detail begun and left untouched is dropped by the master's cancel.
    f.master->Edit();
    f.detail->Append();
    f.master->Cancel();
    QCOMPARE(f.detail->State(), TDataSetState::dsBrowse);
    // One detail from fill() and the one with Qtd 9; the untouched row was not stored.
    QCOMPARE(f.count("SELECT COUNT(*) FROM detalhe"), 2);
}

// A master's moves read nothing of the detail until the detail is asked: a new master given
// its key at once reads the detail once, for that key. The rows the detail finds are those
// of the master's key at the question, a null key's included, and a read that failed is made
// again by the next question.
void TstDataSet::detailReadsItsRangeWhenAsked()
{
    LayerFixture f;
    f.fill(2, 2);
    f.exec("INSERT INTO detalhe (Numero, Qtd) VALUES (NULL, 7)");
    f.openAll();
    // Counts the exchanges with a Postgres server, so the difference from here shows how many
    // reads were made.
    const long before = postgresRoundTrips();
    f.master->Append();
    f.masterNumero->setAsInteger(2);
    // Neither the new row nor its key made the detail read anything.
    QCOMPARE(postgresRoundTrips(), before);
    QCOMPARE(f.detailNumero->AsInteger(), 2);
    // The first question costs one exchange. On a connection that makes no exchanges, the expected
    // difference is zero.
    QCOMPARE(postgresRoundTrips() - before, f.database->connection().exchanges() ? 1L : 0L);
    f.detail->Next();
    // Master 2 has the quantities 1 and 2, so one step reaches 2.
    QCOMPARE(f.detailQtd->AsInteger(), 2);
    f.master->Cancel();
    // The new master's key is still null, and the range is the detail whose Numero is null too,
    // the one with Qtd 7. A plain SQL "=" would not match it, since null equals nothing there.
    f.master->Append();
    QVERIFY(!f.detail->Eof());
    QCOMPARE(f.detailQtd->AsInteger(), 7);
    f.masterNumero->setAsInteger(9);
    QVERIFY(f.detail->IsEmpty());
    f.master->Cancel();

    // With the table renamed, a read of the detail has to fail. First() on the master still
    // passes, as it asks nothing of the detail; the error comes from Eof().
    f.exec("ALTER TABLE detalhe RENAME TO guardado");
    f.master->First();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, f.detail->Eof());
    f.exec("ALTER TABLE guardado RENAME TO detalhe");
    // The failure is not kept as an answer: the read is made again and finds the two details of
    // master 1.
    QVERIFY(!f.detail->Eof());
    QCOMPARE(f.detailNumero->AsInteger(), 1);
    QCOMPARE(f.detail->RecordCount(), 2);
}

void TstDataSet::lookupsAndCalculatedFields()
{
    LayerFixture f;
    f.fill(2, 1);
    TStringField* nome = f.masterNameIn(f.detail, "NomeMestre", 5);
    auto* dobro = new TIntegerField(f.detail, "Dobro");
    dobro->FieldKind = TFieldKind::fkCalculated;
    QStringList trace;
    // The trace takes the looked-up name as it stands when the calculation runs, which shows that
    // lookups are filled before calculated fields.
    f.detail->OnCalcFields = [&](TDataSet&) {
        trace << "calc:" + nome->AsString();
        dobro->setAsInteger(f.detailQtd->AsInteger() * 2);
    };
    // Records the calculated value as the change handler sees it, to check that the calculation
    // comes before the handler.
    f.detailQtd->OnChange = [&](TField&) { trace << "change:" + dobro->AsString(); };
    f.detail->MasterSource = nullptr; // an independent table now
    f.openAll();
    QCOMPARE(nome->AsString(), QString("M1"));
    // Puts the master on row 2 while the detail needs the name of master 1, so a lookup that moved
    // the master would be seen below.
    f.master->Last(); // the lookup never moves its table
    f.detail->First();
    QCOMPARE(f.masterNumero->AsInteger(), 2);
    // Forgets the calculations made by opening and moving; only those of the edit are checked.
    trace.clear();
    f.detail->Edit();
    QCOMPARE(trace, QStringList({"calc:M1"}));
    f.detailQtd->setAsInteger(21);
    // The assignment calculates again first, 21 * 2 = 42, and then calls the handler, which
    // already finds 42.
    QCOMPARE(trace, QStringList({"calc:M1", "calc:M1", "change:42"}));
    f.detailNumero->setAsInteger(3);
    QVERIFY(nome->IsNull()); // no master 3
    // A calculated field takes a value only while OnCalcFields runs.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, dobro->setAsInteger(1));
    f.detail->Cancel();
    // The second detail has Numero 2 and Qtd 1, hence the name "M2" and a double of 2.
    f.detail->Next();
    QCOMPARE(nome->AsString(), QString("M2"));
    QCOMPARE(dobro->AsInteger(), 2);
}

// Each walk of a range reads its lookups as their table stands at that walk: in its order of
// the moment, nothing while it is closed, and from the table the field looks into now.
void TstDataSet::walkReadsItsLookupTableAsItStands()
{
    LayerFixture f;
    f.fill(1, 3);
    // Quantity 1 has two prices: 10 first by quantity, 11 first by Ordem.
    f.exec("INSERT INTO precos (rid, Qtd, Preco, Ordem) VALUES (1, 1, 10, 2), (2, 1, 11, 1), (3, 2, 20, 3), (4, 3, 30, 4)");
    // Opens one more table on precos. Two of them let the field change the table it looks into
    // while the data stays the same.
    const auto pricesTable = [&](const char* name) {
        auto* t = new TTable(&f.owner, name);
        t->DatabaseName = "BDTeste";
        t->TableName = "precos.db";
        t->Open();
        return t;
    };
    TTable* precos = pricesTable("tbPrecos");
    TTable* outros = pricesTable("tbOutrosPrecos");
    auto* preco = new TIntegerField(f.detail, "Preco");
    preco->FieldKind = TFieldKind::fkLookup;
    preco->LookupDataSet = precos;
    preco->LookupKeyFields = "Qtd";
    preco->KeyFields = "Qtd";
    preco->LookupResultField = "Preco";
    f.openAll();
    const auto walkedSum = [&] {
        int sum = 0;
        // The values come in the order of the columns asked for, so line[1] is the price; a null
        // price adds 0.
        f.detail->WalkColumns({f.detailQtd, preco}, [&](const std::vector<QVariant>& line) { sum += line[1].toInt(); });
        return sum;
    };
    // Quantities 1, 2 and 3 cost 10 + 20 + 30 = 60. Walking twice checks that a second walk gives
    // the same answer as the first.
    QCOMPARE(walkedSum(), 60);
    QCOMPARE(walkedSum(), 60);
    // By Ordem the price 11 comes before 10 for quantity 1, and a lookup takes the first match: 11
    // + 20 + 30 = 61.
    precos->setIndexName("idxOrdem");
    QCOMPARE(walkedSum(), 61);
    QCOMPARE(walkedSum(), 61);
    // Looking into a closed table gives null prices, and the sum is 0 with no error.
    precos->Close();
    QCOMPARE(walkedSum(), 0);
    precos->Open();
    QCOMPARE(walkedSum(), 61);
    // This table never had its index changed, so it finds 10 first again and the sum returns to
    // 60.
    preco->LookupDataSet = outros;
    QCOMPARE(walkedSum(), 60);
    // Changed by SQL, not through either table, yet the next walk must see it: 12 + 20 + 30 = 62.
    f.exec("UPDATE precos SET Preco = 12 WHERE rid = 1");
    QCOMPARE(walkedSum(), 62);
}

// Inside the program's transaction a lookup answers as its table stands after the program's
// own writes to it, made through any table on it.
void TstDataSet::lookupsInTheTransactionFollowTheProgramsWrites()
{
    LayerFixture f;
    f.fill(2, 1);
    TStringField* nome = f.masterNameIn(f.detail, "NomeMestre", 10);
    // A second table on mestre that the lookup field does not know, used to write the master's
    // name from elsewhere.
    auto* outro = new TTable(&f.owner, "tbOutroMestre");
    outro->DatabaseName = "BDTeste";
    outro->TableName = "mestre.db";
    outro->IndexFieldNames = "Numero";
    f.openAll();
    outro->Open();
    f.database->StartTransaction();
    // Reads the name inside an edit, then raises Qtd by one, so each call has an assigned row to
    // post.
    const auto editedName = [&] {
        f.detail->Edit();
        const QString name = nome->AsString();
        f.detailQtd->setAsInteger(f.detailQtd->AsInteger() + 1);
        f.detail->Post();
        return name;
    };
    QCOMPARE(editedName(), QString("M1"));
    // Asked again with nothing written to mestre in between: the answer must stay the same.
    QCOMPARE(editedName(), QString("M1"));
    f.master->Edit();
    f.masterNome->setAsString("Novo");
    f.master->Post();
    QCOMPARE(editedName(), QString("Novo"));
    // The write goes through the other table this time, and the lookup must follow it just as it
    // followed its own.
    QVERIFY(outro->FindKey({1}));
    outro->Edit();
    outro->FieldByName("Nome")->setAsString("Outro");
    outro->Post();
    QCOMPARE(editedName(), QString("Outro"));
    // Undoes both new names, so a name read inside the transaction must not be answered after it.
    f.database->Rollback();
    QCOMPARE(editedName(), QString("M1"));
}

void TstDataSet::suspendedUpdatesHoldLinks()
{
    LayerFixture f;
    f.fill(3, 1);
    f.openAll();
    // Listens on the master's source as a visual control would. Declared after the fixture, it is
    // destroyed before that source.
    Recorder control;
    control.setDataSource(f.masterSource);
    // The calls nest: two of these need two EnableControls() before the links hear anything.
    f.master->DisableControls();
    f.master->DisableControls();
    f.master->Next();
    f.master->Next();
    QVERIFY(control.events.isEmpty());
    QCOMPARE(f.detailNumero->AsInteger(), 1); // the detail link is held too
    f.master->EnableControls();
    QVERIFY(control.events.isEmpty());
    f.master->EnableControls();
    // The two moves held back arrive as a single event, and the detail goes straight from master 1
    // to master 3.
    QCOMPARE(control.events, QList<DataEventKind>({DataEventKind::DataSetChanged}));
    QCOMPARE(f.detailNumero->AsInteger(), 3);
}

void TstDataSet::nullReadingAndSizeCut()
{
    LayerFixture f;
    f.exec("INSERT INTO mestre (Numero, Nome) VALUES (NULL, NULL)");
    f.openAll();
    // A null reads as 0 or as an empty text, so only IsNull() tells it from a real zero; shown to
    // the user it is blank, not "0".
    QCOMPARE(f.masterNumero->AsInteger(), 0);
    QCOMPARE(f.masterNome->AsString(), QString());
    QVERIFY(f.masterNumero->IsNull());
    QCOMPARE(f.masterNumero->DisplayText(), QString());
    f.master->Edit();
    // 64 characters, cut to the 30 of the field. Quotes, semicolon and dashes are to be stored as
    // plain text, so the count below still finds the table and the row.
    f.masterNome->setAsString(QString("Ação 'citada' \"dupla\"; DROP TABLE mestre; --") + QString(20, 'x'));
    f.master->Post();
    QCOMPARE(f.masterNome->AsString().size(), 30);
    QCOMPARE(f.masterNome->AsString().left(9), QString("Ação 'cit"));
    QCOMPARE(f.count("SELECT COUNT(*) FROM mestre WHERE Nome LIKE 'Ação%'"), 1);
    TDateField d(f.master, "Nada");
    d.FieldKind = TFieldKind::fkCalculated;
    // A date field without a value reads as 30 December 1899.
    QCOMPARE(d.AsDate(), QDate(1899, 12, 30));
}

// The size counts UTF-16 units (30 here); what does not fit goes whole, never half a character.
void TstDataSet::sizeCutBetweenCharacters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Leaves exactly two of the 30 units free.
    const QString letters(28, u'a');
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two units
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA7\xF0\x9F\x87\xB7"); // two emoji, one character
    const QString accented = QStringLiteral("e\u0301"); // a letter and its combining accent
    // 28 + 1 + 2 = 31 units: half the emoji would fit, so all of it goes and 29 units remain.
    QTest::newRow("emoji across the end") << letters + "b" + emoji << letters + "b";
    // 28 + 2 = 30: the emoji just fits and only the "c" is cut.
    QTest::newRow("emoji ending at the end") << letters + emoji + "c" << letters + emoji;
    // The first half of the flag would fill the two free units, but it is only part of one
    // character, so both halves go.
    QTest::newRow("flag across the end") << letters + flag << letters;
    // The letter e alone would fit as the thirtieth unit, but it would lose its accent, so the two
    // are dropped together.
    QTest::newRow("accent across the end") << letters + "b" + accented << letters + "b";
    QTest::newRow("accent ending at the end") << letters + accented + "c" << letters + accented;
    QTest::newRow("plain letters") << letters + "bcd" << letters + "bc";
}

void TstDataSet::sizeCutBetweenCharacters()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    LayerFixture f;
    f.fill(1);
    f.openAll();
    f.master->Edit();
    f.masterNome->setAsString(typed);
    // The cut is made on assignment and is visible before the post; the file is then read by SQL
    // to check that the same text was stored.
    QCOMPARE(f.masterNome->AsString(), stored);
    f.master->Post();
    auto s = f.database->connection().prepare("SELECT Nome FROM mestre WHERE Numero = 1");
    s->step();
    const QString inFile = s->value(0, ColumnType::Text).toString();
    s->reset();
    QCOMPARE(inFile, stored);
}

void TstDataSet::errorTexts_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("expected");
    QTest::newRow("post in browse") << "post" << "tbMestre: Dataset not in edit or insert mode";
    QTest::newRow("assign in browse") << "assign" << "tbMestre: Dataset not in edit or insert mode";
    QTest::newRow("closed dataset") << "closed" << "tbDetalhe: Cannot perform this operation on a closed dataset";
    QTest::newRow("isolation") << "isolation" << "BancoTeste: The transaction isolation level must be dirty read for local databases";
    // The engine's own texts.
    const bool pg = vqtest::onPostgres();
    QTest::newRow("key present") << "duplicate"
                                 << (pg ? "duplicate key value violates unique constraint \"pk_mestre\""
                                        : "UNIQUE constraint failed: mestre.Numero");
    QTest::newRow("missing table") << "missing" << (pg ? "relation \"nada\" does not exist" : "no such table: nada");
    QTest::newRow("invalid integer") << "integer" << "'12a' is not a valid integer value for field 'Numero'";
    QTest::newRow("unknown alias") << "alias" << "Alias de banco de dados desconhecido: Outro";
}

void TstDataSet::errorTexts()
{
    QFETCH(QString, action);
    QFETCH(QString, expected);
    LayerFixture f;
    f.fill(1);
    f.master->Open();
    QString text = failure([&] {
        if (action == "post") f.master->Post();
        else if (action == "assign") f.masterNome->setAsString("x");
        else if (action == "closed") f.detail->Next();
        else if (action == "isolation") {
            // Local databases take only dirty read, the level the fixture sets.
            f.database->TransIsolation = TTransIsolation::tiReadCommitted;
            f.database->StartTransaction();
        } else if (action == "duplicate") {
            f.master->Append();
            // fill(1) already stored a master 1, and pk_mestre is unique.
            f.masterNumero->setAsInteger(1);
            f.master->Post();
        } else if (action == "missing") {
            // Has no owner, but finds the fixture's database by DatabaseName; only the table
            // itself is missing.
            TTable t(nullptr, "tbNada");
            t.DatabaseName = "BDTeste";
            t.TableName = "nada.db";
            t.Open();
        } else if (action == "integer") {
            f.master->Edit();
            f.masterNumero->setAsString("12a");
        } else if (action == "alias") {
            TDatabase other(nullptr, "Outro");
            other.AliasName = "Outro";
            other.setConnected(true);
        }
    });
    // Compares only the beginning, as an engine may add details after its message.
    QCOMPARE(text.left(expected.size()), expected);
    if (action == "duplicate") // outside a transaction a failed post leaves nothing pending
        QCOMPARE(f.master->State(), TDataSetState::dsBrowse);
}

QTEST_GUILESS_MAIN(TstDataSet)
#include "tst_dataset.moc"
