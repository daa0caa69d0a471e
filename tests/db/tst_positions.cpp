// Row positions under indexes whose key may be null: counts, positions after key searches,
// moves, steps and a grid's reading all agree on one order, nulls first in row order.
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "tests/db/Fixture.h"
#include "tests/support/TempAlias.h"

#include <QDate>
#include <QtTest>
#include <algorithm>
#include <numeric>

using namespace db;

namespace {

// Each row's `Ordem` tells the order it was stored in, 1..n; a null key is an invalid QVariant.
struct Shop {
    // Declared before owner, so it is destroyed after it: members go in reverse order, and what
    // owner holds is deleted while the alias still exists.
    vqtest::TempAlias alias;
    QObject owner;
    TDatabase* database;
    TTable* table;

    // Leaves the table closed; the test stores its rows first and opens it afterwards. An empty
    // index name stands for the order by Codigo.
    Shop(const QString& tableFile, const QString& index)
    {
        database = aliasDatabase(
            &owner, "BancoTeste", "BDTeste",
            {
                "CREATE TABLE clientes (rid {rowid}, Codigo INTEGER, Telefone VARCHAR(20), Ordem INTEGER)",
                "CREATE UNIQUE INDEX pk_clientes ON clientes (Codigo)",
                "CREATE INDEX idxTelefone ON clientes (Telefone)",
                "CREATE TABLE pedidos (rid {rowid}, Numero INTEGER, Data DATE, Cliente INTEGER, Ordem INTEGER)",
                "CREATE UNIQUE INDEX pk_pedidos ON pedidos (Numero)",
                "CREATE INDEX idxData ON pedidos (Data)",
                "CREATE INDEX idxDataCliente ON pedidos (Data, Cliente)",
            });
        table = new TTable(&owner, "tbTeste");
        table->DatabaseName = "BDTeste";
        table->TableName = tableFile;
        table->setIndexName(index);
    }
};

}

class TstPositions : public QObject {
    Q_OBJECT
private slots:
    void nullKeysKeepPositions_data();
    void nullKeysKeepPositions();
};

void TstPositions::nullKeysKeepPositions_data()
{
    QTest::addColumn<QString>("tableFile");
    QTest::addColumn<QString>("index");
    // Keys in the order they are stored: the row of keys[i] gets Ordem i + 1.
    QTest::addColumn<QVariantList>("keys");
    QTest::addColumn<QVariant>("search");
    QTest::addColumn<int>("found"); // 0-based position of the row the search lands on
    QTest::addColumn<QVariantList>("clients"); // the second key column of idxDataCliente

    const QVariant null;
    QTest::newRow("telephones, three without")
        << "clientes.db" << "idxTelefone" << QVariantList{null, null, null, "111", "555", "999"} << QVariant("555") << 4 << QVariantList();
    // The nulls, rows 2, 4 and 6, take positions 0 to 2, then 111 takes 3 and 555 takes 4, so the
    // expected Ordem values are 2, 4, 6, 3, 1, 5.
    QTest::newRow("telephones, nulls among values")
        << "clientes.db" << "idxTelefone" << QVariantList{"555", null, "111", null, "999", null} << QVariant("555") << 4 << QVariantList();
    // Two rows share 2 May. After two nulls and 1 May they stand at 3 and 4, and the search must
    // land on the first of them, row 1.
    QTest::newRow("order dates, some without")
        << "pedidos.db" << "idxData"
        << QVariantList{QDate(2024, 5, 2), null, QDate(2024, 5, 1), null, QDate(2024, 5, 3), QDate(2024, 5, 2)}
        << QVariant(QDate(2024, 5, 2)) << 3 << QVariantList();
    // Codigo has a unique index, which still admits both nulls because nulls do not count as equal
    // to each other.
    QTest::newRow("client codes, some empty")
        << "clientes.db" << "" << QVariantList{7, null, 3, null, 9} << QVariant(7) << 3 << QVariantList();

    // More rows than one read fetches, so reads cross the null boundary in every direction.
    QVariantList many;
    // Odd rows have no telephone. 7919 shares no factor with 600, so the 300 others all differ,
    // and they are stored out of order: row index 2 gives 15838 % 600 = 238, hence "100238". Six
    // digits throughout make text order the same as number order.
    for (int i = 0; i < 600; ++i)
        many << (i % 2 ? QVariant() : QVariant(QString("%1").arg(100000 + (i * 7919) % 600, 6, 10, QChar('0'))));
    // The position is the 300 null rows plus the telephones that sort below the one searched for.
    QTest::newRow("telephones, 300 of 600 without")
        << "clientes.db" << "idxTelefone" << many << many[0] << 300 + int(std::count_if(many.begin(), many.end(), [&](const QVariant& v) {
               return v.isValid() && v.toString() < many[0].toString();
           })) << QVariantList();
    // The first telephone: the rows a grid reads just before it are the rows without one.
    QVariant first;
    for (const QVariant& v : many)
        if (v.isValid() && (!first.isValid() || v.toString() < first.toString()))
            first = v;
    QTest::newRow("telephones, 300 of 600 without, the first telephone")
        << "clientes.db" << "idxTelefone" << many << first << 300 << QVariantList();
    // A null in the second column sorts low only among rows of an equal first column.
    const QDate d1(2024, 5, 1), d2(2024, 5, 2), d3(2024, 5, 3);
    // Expected Ordem values: 8, 3 without a date, 2, 6 on d1, 7, 5, 1 on d2, then 4 on d3. The
    // search gives the date alone, so it lands on the lowest client of d2, at position 4.
    QTest::newRow("order dates and clients")
        << "pedidos.db" << "idxDataCliente" << QVariantList{d2, d1, null, d3, d2, d1, d2, null}
        << QVariant(d2) << 4 << QVariantList{5, null, 2, null, 4, 3, 1, null};
}

void TstPositions::nullKeysKeepPositions()
{
    QFETCH(QString, tableFile);
    QFETCH(QString, index);
    QFETCH(QVariantList, keys);
    QFETCH(QVariant, search);
    QFETCH(int, found);
    QFETCH(QVariantList, clients);

    Shop shop(tableFile, index);
    // The prefix idxData covers idxDataCliente too, whose first column is also Data.
    const QString keyColumn = index.startsWith("idxData") ? "Data" : index == "idxTelefone" ? "Telefone" : "Codigo";
    Connection& c = shop.database->connection();
    // chopped(3) drops ".db" to get the SQL table name. With clients the statement becomes INSERT
    // INTO pedidos (Data, Ordem, Cliente) VALUES (?, ?, ?), which fixes the bind order below.
    auto insert = c.prepare(QString("INSERT INTO %1 (%2, Ordem%3) VALUES (?, ?%4)")
                                .arg(tableFile.chopped(3), keyColumn, clients.isEmpty() ? "" : ", Cliente", clients.isEmpty() ? "" : ", ?"));
    c.exec("BEGIN");
    for (int i = 0; i < keys.size(); ++i) {
        insert->bind(0, keys[i]);
        insert->bind(1, i + 1);
        if (!clients.isEmpty())
            insert->bind(2, clients[i]);
        insert->step();
        insert->reset();
    }
    c.exec("COMMIT");

    // The expected order: nulls first in the order they were stored, then by key.
    std::vector<int> order(size_t(keys.size()));
    std::iota(order.begin(), order.end(), 0);
    // Null sorts below any value, and two nulls are equal because neither is less than the other.
    // Integers and dates are compared by their own type; as text, 10 would come before 9.
    auto less = [](const QVariant& a, const QVariant& b) {
        if (!a.isValid() || !b.isValid())
            return !a.isValid() && b.isValid();
        if (a.typeId() == QMetaType::Int)
            return a.toInt() < b.toInt();
        if (a.typeId() == QMetaType::QDate)
            return a.toDate() < b.toDate();
        return a.toString() < b.toString();
    };
    // The sort must be stable: rows with equal keys, nulls included, keep the order they were
    // stored in. Clients decide only when neither date is less than the other.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (less(keys[a], keys[b]) || less(keys[b], keys[a]) || clients.isEmpty())
            return less(keys[a], keys[b]);
        return less(clients[a], clients[b]);
    });
    // Turns a position into the Ordem expected there, one more than the row's index in keys.
    auto identity = [&](int position) { return order[size_t(position)] + 1; };
    TTable* t = shop.table;
    t->Open();
    TField* ordem = t->FieldByName("Ordem");
    auto current = [&] { return ordem->AsInteger(); };
    const int n = int(keys.size());
    QCOMPARE(t->RecordCount(), n);

    // Reads by position through rowAt, without moving the cursor itself, and requires position n
    // to give no row. A failed check returns from this lambda only: the test is marked failed but
    // goes on, and `after` tells which step came before.
    auto gridReadsAll = [&](const char* after) {
        for (int p = 0; p < n; ++p) {
            Row row;
            QVERIFY2(t->rowAt(p, row), after);
            QCOMPARE(row.values[size_t(ordem->index())].toInt(), identity(p));
        }
        Row beyond;
        QVERIFY(!t->rowAt(n, beyond));
    };

    // The position is asked for straight after the search, before any step could have counted the
    // rows ahead.
    t->FindNearest({search});
    QCOMPARE(t->RecNo(), found);
    QCOMPARE(current(), identity(found));
    gridReadsAll("after the nearest search");
    // An exact search must choose the same row as the nearest one, also where several rows share
    // the key.
    QVERIFY(t->FindKey({search}));
    QCOMPARE(t->RecNo(), found);
    gridReadsAll("after the exact search");

    // Back from the found row to the first, across the nulls.
    for (int p = found - 1; p >= 0; --p) {
        t->Prior();
        QCOMPARE(t->RecNo(), p);
        QCOMPARE(current(), identity(p));
    }
    // The cursor is already on position 0; Bof is expected once a further Prior finds nothing
    // before it.
    t->Prior();
    QVERIFY(t->Bof());

    t->Last();
    QCOMPARE(t->RecNo(), n - 1);
    for (int p = n - 2; p >= 0; --p) {
        t->Prior();
        QCOMPARE(t->RecNo(), p);
        QCOMPARE(current(), identity(p));
    }
    // Starts from position 0, where the walk back ended, and crosses from nulls to values in the
    // other direction.
    for (int p = 1; p < n; ++p) {
        t->Next();
        QCOMPARE(t->RecNo(), p);
        QCOMPARE(current(), identity(p));
    }
    t->Next();
    QVERIFY(t->Eof());

    // Long and short jumps both ways: with six rows and found at 4, the targets are 5, 0, 4, 3, 1,
    // 4.
    for (int p : {n - 1, 0, found, n / 2, 1, n - 2}) {
        t->MoveTo(p);
        QCOMPARE(t->RecNo(), p);
        QCOMPARE(current(), identity(p));
    }
    // Last moves the cursor away from the found row, so the grid's reading is checked again with
    // the cursor at the end.
    t->FindNearest({search});
    t->Last();
    gridReadsAll("after the last row");
}

QTEST_GUILESS_MAIN(TstPositions)
#include "tst_positions.moc"
