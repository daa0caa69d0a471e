// A shop's database written by the first release: opened by this one, it is upgraded once, in
// one transaction, and reads as before.
#include "data/base.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteDriver.h"
#include "tests/support/TempAlias.h"

#include <QFile>
#include <QtTest>
#include <sqlite3.h>

using namespace db;

namespace {

// Plain SQLite on the file, as another program would read it.
struct RawFile {
    sqlite3* h = nullptr;
    explicit RawFile(const QString& path) { sqlite3_open(QFile::encodeName(path).constData(), &h); }
    ~RawFile() { sqlite3_close(h); }
    // A failed QCOMPARE returns from this helper, not from the test that called it: the failure is
    // recorded and the test goes on.
    void exec(const char* sql) { QCOMPARE(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK); }
    // A NULL value comes out as an empty string. A statement that cannot be prepared gives an
    // empty list, because stepping a null statement returns no row.
    QStringList column(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &s, nullptr);
        QStringList values;
        while (sqlite3_step(s) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return values;
    }
    // No row, or text that is not a number, gives 0.
    int number(const char* sql) { return column(sql).value(0).toInt(); }
};

const char* const openOrders = "Select * From Pedidos\nWHERE Situacao=False or Situacao Is Null";

// Every row of the four tables, each column as text.
QStringList allRows(RawFile& f)
{
    QStringList rows;
    for (const char* table : {"pedidos", "itens", "clientes", "informativo"}) {
        sqlite3_stmt* s = nullptr;
        // Ordered by rid, so the lists taken before and after the upgrade can be compared line by
        // line.
        sqlite3_prepare_v2(f.h, QByteArray("SELECT * FROM ").append(table).append(" ORDER BY rid").constData(), -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            QStringList columns{QString::fromLatin1(table)};
            // The column is left out by name, so the same function reads the file at both versions
            // and the two results can be equal.
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                if (qstrcmp(sqlite3_column_name(s, c), "Digitos") != 0) // added by an upgrade
                    columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
            rows << columns.join(',');
        }
        sqlite3_finalize(s);
    }
    return rows;
}

// A first-release database with orders of every state, stored out of their number order.
void firstReleaseShop(const QString& path)
{
    // Created with version 1 and no upgrade steps, then closed at once by the reset, so that the
    // rows are written by plain SQLite.
    openSqlite({path, 300, TDados::schema(), 1, {}}).reset();
    RawFile f(path);
    f.exec("INSERT INTO clientes (Codigo, Nome, Telefone) VALUES (1, 'Ana', '(11) 3333-1111'), (2, 'Bruno', NULL)");
    // Open orders are those with Situacao 0 or NULL: 3, 9, 7 and 2 in the order stored. Sorted by
    // number they would be 2, 3, 7, 9, so a list that changes its order is noticed.
    f.exec("INSERT INTO pedidos (Numero, Cliente, Situacao) VALUES (5, 1, 1), (3, 2, NULL), (9, 1, 0), (1, 2, 1), "
           "(7, 1, NULL), (2, 2, 0), (8, 1, 1)");
    f.exec("INSERT INTO itens (Numero, Produto, Quantidade) VALUES (3, 1, 2), (9, 1, 1)");
    f.exec("INSERT INTO informativo (Cliente, Produto, Pedido) VALUES (2, 0, 9)");
}

// Reads through the program's own query class, where the raw file is read with plain SQLite, so
// the list is checked as the program shows it.
QList<int> listNumbers(TDados& dados)
{
    TQuery q(&dados, "QueryPedidos");
    q.DatabaseName = "BDVorquell";
    q.SQL.setText(openOrders);
    q.Open();
    QList<int> numbers;
    for (; !q.Eof(); q.Next())
        numbers << q.FieldByName("Numero")->AsInteger();
    return numbers;
}

}

class TstUpgrade : public QObject {
    Q_OBJECT
private slots:
    void firstReleaseFileIsUpgradedOnce();
    void failedUpgradeLeavesTheFileAsItWas();
    void newerFileIsRefusedUntouched();
};

void TstUpgrade::firstReleaseFileIsUpgradedOnce()
{
    vqtest::TempAlias alias;
    firstReleaseShop(alias.databasePath);
    QStringList rowsBefore, openBefore;
    {
        // The block closes this connection before the program opens the file for its upgrade.
        RawFile f(alias.databasePath);
        QCOMPARE(f.number("PRAGMA user_version"), 1);
        rowsBefore = allRows(f);
        openBefore = f.column("SELECT Numero FROM (Select * From Pedidos WHERE Situacao=False or Situacao Is Null)");
    }
    QCOMPARE(openBefore, QString("3 9 7 2").split(' '));

    // The first pass upgrades the file; the second opens one already upgraded and must find
    // nothing to do.
    for (int opening = 0; opening < 2; ++opening) {
        TDados dados;
        QList<int> open = listNumbers(dados);
        QCOMPARE(open, (QList<int>{3, 9, 7, 2}));
        // The program lets go of the file first, so what is read next is what it has stored.
        dados.BancodeDados->setConnected(false);

        RawFile f(alias.databasePath);
        QCOMPARE(f.number("PRAGMA user_version"), TDados::schemaVersion());
        // The upgrade may add columns and indexes, but each value that was there before must read
        // the same.
        QCOMPARE(allRows(f), rowsBefore);
        QCOMPARE(f.number("SELECT COUNT(*) FROM pedidos"), 7);
        // The shop's data has its one row, empty until the shop fills it in.
        QCOMPARE(f.column("SELECT COALESCE(Nome, '-') FROM loja"), QStringList{"-"});
        // The list reads through the new index, and a second opening changes no schema.
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(f.h, "EXPLAIN QUERY PLAN Select * From Pedidos WHERE Situacao=False or Situacao Is Null", -1, &s, nullptr);
        QString plan;
        while (sqlite3_step(s) == SQLITE_ROW)
            plan += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
        sqlite3_finalize(s);
        QVERIFY2(plan.contains("idxAbertos"), qPrintable(plan));
        // The clients already there get their telephone's digits, reversed for the call card.
        QCOMPARE(f.column("SELECT Digitos FROM clientes ORDER BY Codigo"), (QStringList{"1111333311", ""}));
        // Static so that the value of the first pass is still there in the second. SQLite raises
        // schema_version with each change of the schema, so an equal number means that no index or
        // table was made again.
        static int schemaAfterFirst = 0;
        if (opening == 0)
            schemaAfterFirst = f.number("PRAGMA schema_version");
        else
            QCOMPARE(f.number("PRAGMA schema_version"), schemaAfterFirst);
    }
}

void TstUpgrade::failedUpgradeLeavesTheFileAsItWas()
{
    vqtest::TempAlias alias;
    firstReleaseShop(alias.databasePath);
    // The first step is good and the second names a table that does not exist, so the failure
    // comes after some work has been done.
    const std::vector<SchemaStep> steps{
        {2, {"CREATE INDEX idxNovo ON pedidos (Cliente)"}},
        {3, {"CREATE INDEX idxErrado ON nenhuma (x)"}},
    };
    QVERIFY_THROWS_EXCEPTION(EDBEngineError, openSqlite({alias.databasePath, 300, TDados::schema(), 3, steps}));
    RawFile f(alias.databasePath);
    // Still 1 and not 2: the good step is undone with the bad one, and the next start begins from
    // a file in a known state.
    QCOMPARE(f.number("PRAGMA user_version"), 1);
    QCOMPARE(f.number("SELECT COUNT(*) FROM sqlite_schema WHERE name = 'idxNovo'"), 0);
    QCOMPARE(f.number("SELECT COUNT(*) FROM pedidos"), 7);
}

void TstUpgrade::newerFileIsRefusedUntouched()
{
    vqtest::TempAlias alias;
    firstReleaseShop(alias.databasePath);
    {
        RawFile f(alias.databasePath);
        // A version higher than this program knows, as a later release would leave it.
        f.exec("PRAGMA user_version=99");
    }
    QFile file(alias.databasePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The whole file is kept to be compared byte for byte, which would also show a change that no
    // query reveals.
    const QByteArray before = file.readAll();
    file.close();
    QVERIFY_THROWS_EXCEPTION(EDBEngineError, openSqlite({alias.databasePath, 300, TDados::schema(), TDados::schemaVersion(),
                                                         TDados::schemaUpgrades()}));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // A log file beside the database would mean that the refused opening had already begun to work
    // on it.
    QVERIFY(!QFile::exists(alias.databasePath + "-wal"));
}

QTEST_GUILESS_MAIN(TstUpgrade)
#include "tst_upgrade.moc"
