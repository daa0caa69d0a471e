// One shop database shared with other programs: locks held elsewhere, rows changed or removed
// elsewhere, failures that must leave nothing pending, the counters row, a full disk, idle
// reading, and two first starts on a new alias.
#include "data/base.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteDriver.h"
#include "platform/db/Wait.h"
#include "tests/support/Failure.h"
#include "tests/support/LockHolder.h"
#include "tests/support/TempAlias.h"

#include <QDate>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>
#include <memory>

using namespace db;

namespace {

// Compared whole, so both halves matter: the Portuguese sentence for the operator and the engine's
// own message after the colon.
const QString locked = "Outro terminal está usando o banco de dados; tente novamente em instantes: database is locked";

using vqtest::LockHolder;

// alias is declared before dados, so dados is destroyed first, while the database file it works on
// is still in place. The destructor body runs before either and clears the global Dados, which
// would otherwise point at a destroyed object.
struct Shop {
    vqtest::TempAlias alias;
    std::unique_ptr<TDados> dados;
    explicit Shop(int busyMs = 300) : alias(busyMs) { open(); }
    ~Shop() { Dados = nullptr; }
    // Called by the constructor and again by tests that need a second program start on the same
    // file. The old TDados is destroyed first; make_unique alone would build the new one while the
    // old still had the file open.
    void open()
    {
        dados.reset();
        dados = std::make_unique<TDados>();
        Dados = dados.get();
        // NOT EXISTS keeps a second open() from adding the product twice. Its price of 2 is behind
        // every total below: lines of 1, 2 and 3 units make 12.
        exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) SELECT 1, 'Pão', 2 WHERE NOT EXISTS (SELECT 1 FROM produtos)");
        // The product was inserted by plain SQL, behind the table's back; closing and opening
        // makes the table read it.
        dados->tbProdutos->Close();
        dados->tbProdutos->Open();
    }
    void exec(const QString& sql) { dados->BancodeDados->connection().exec(sql); }
    QVariant one(const QString& sql)
    {
        auto s = dados->BancodeDados->connection().prepare(sql);
        QVariant v = s->step() ? s->value(0, ColumnType::Text) : QVariant();
        s->reset();
        return v;
    }
    // Another program's connection to the same file.
    std::unique_ptr<Connection> other() { return openSqlite({alias.databasePath, 300, {}, dados->BancodeDados->SchemaVersion, {}}); }
    // The steps of a new order up to its lines, as the order window takes them.
    void beginOrder(int lines)
    {
        // The number is drawn before the transaction starts, so a rollback of the order does not
        // give it back. The transaction is left open: the caller commits it or rolls it back.
        const int numero = dados->nextCode(dados->tbInformativoPedido);
        dados->BancodeDados->StartTransaction();
        dados->tbPedidos->Append();
        dados->tbPedidosNumero->setAsInteger(numero);
        dados->tbPedidosData->setAsDate(QDate(2026, 5, 4));
        dados->tbPedidos->Post();
        // The quantities are 1, 2, 3 and so on, so beginOrder(2) stands for 3 units and a total of
        // 6.
        for (int q = 1; q <= lines; ++q)
            line(q);
    }
    void line(int quantidade)
    {
        // Numero is not set here, yet the tests find these lines under the number of the order
        // being entered, so an order must be current in tbPedidos when this is called.
        dados->tbItens->Append();
        dados->tbItensProduto->setAsInteger(1);
        dados->tbItensQuantidade->setAsInteger(quantidade);
        dados->tbItens->Post();
    }
};

}

// Each test makes its own Shop or alias, so none depends on rows left by another or on the order
// in which they run.
class TstSharing : public QObject {
    Q_OBJECT
private slots:
    void drawUnderAnothersLockFailsCleanly();
    void longWaitIsShownAndEnds();
    void codeDrawnInsideAnOrderGoesWithIt();
    void severalCountersRowsRepairedAtOpen();
    void failedReleaseIsNotStoredLater();
    void rowRemovedOrChangedElsewhereIsRefused();
    void lockTakenAtFirstWriteNotAtStart();
    void engineUndoingTheTransactionLosesNoWork();
    void fullDiskKeepsTheOrderInHand();
    void twoFirstStartsAtOnce();
    void idleListLetsCheckpointsComplete();
    void listAfterConfirmShowsTheOrder();
};

void TstSharing::drawUnderAnothersLockFailsCleanly()
{
    Shop shop;
    QCOMPARE(shop.dados->nextCode(shop.dados->tbInformativoPedido), 1);
    {
        // The other program's lock lasts until the end of this block, so the draws after it find
        // the database free again.
        LockHolder holder(shop.alias.databasePath);
        QCOMPARE(vqtest::failure([&] { shop.dados->nextCode(shop.dados->tbInformativoPedido); }), locked);
        // A failed draw must not leave the counters row in edit, or its half-made change could be
        // written by a later draw.
        QCOMPARE(shop.dados->tbInformativo->State(), TDataSetState::dsBrowse);
        QCOMPARE(vqtest::failure([&] { shop.dados->nextCode(shop.dados->tbInformativoCliente); }), locked);
    }
    // The next draw reads the stored counters, and touches only its own.
    shop.exec("UPDATE informativo SET Cliente = 40, Produto = 7");
    // The stored counter was still 1, since the refused draw used up no number, so this one gives
    // 2.
    QCOMPARE(shop.dados->nextCode(shop.dados->tbInformativoPedido), 2);
    QCOMPARE(shop.dados->tbInformativoPedido->AsInteger(), 2);
    QCOMPARE(shop.dados->tbInformativoCliente->AsInteger(), 40); // the row as stored
    // Cliente and Produto keep the values set by the UPDATE. A draw that wrote the whole row from
    // what it had read earlier would put the old counters back and hand out codes already in use.
    QCOMPARE(shop.one("SELECT Cliente || '/' || Produto || '/' || Pedido FROM informativo").toString(), QString("40/7/2"));
    // The last 32-bit code is followed by a refusal, never by a wrapped one.
    shop.exec("UPDATE informativo SET Pedido = 2147483647");
    // Only the refusal is checked, not its words. One more than 2147483647 does not fit a signed
    // 32-bit integer, and the stored counter must stay where it was.
    QVERIFY(!vqtest::failure([&] { shop.dados->nextCode(shop.dados->tbInformativoPedido); }).isEmpty());
    QCOMPARE(shop.one("SELECT Pedido FROM informativo").toString(), QString("2147483647"));
}

void TstSharing::longWaitIsShownAndEnds()
{
    // A longer wait than the default 300 ms, so that the hook has time to report the waiting phase
    // before the lock is refused.
    Shop shop(1500);
    QList<WaitPhase> phases;
    // Repeats of the same phase are folded into one, so the comparison below does not depend on
    // how many times the hook is called during the wait.
    setWaitHook([&](WaitPhase p) {
        if (phases.isEmpty() || phases.back() != p)
            phases << p;
    });
    {
        LockHolder holder(shop.alias.databasePath);
        QCOMPARE(vqtest::failure([&] { shop.dados->nextCode(shop.dados->tbInformativoPedido); }), locked);
    }
    // The hook holds a reference to the local phases, so it is taken out before the function
    // returns.
    setWaitHook({});
    QCOMPARE(phases, (QList<WaitPhase>{WaitPhase::Started, WaitPhase::Waiting, WaitPhase::Ended}));
}

void TstSharing::codeDrawnInsideAnOrderGoesWithIt()
{
    Shop shop;
    shop.beginOrder(1);
    // Drawn while the order's transaction is open, so the raised client counter is part of that
    // transaction. The rollback undoes it and the same code 1 comes out again.
    QCOMPARE(shop.dados->nextCode(shop.dados->tbInformativoCliente), 1);
    shop.dados->BancodeDados->Rollback();
    QCOMPARE(shop.dados->nextCode(shop.dados->tbInformativoCliente), 1);
    QCOMPARE(shop.dados->nextCode(shop.dados->tbInformativoPedido), 2); // drawn before: used up
}

void TstSharing::severalCountersRowsRepairedAtOpen()
{
    Shop shop;
    // No single row holds the right answer, and each column has a NULL or a lower value to pass
    // over. The highest of each column is kept: 8 from the second row, 5 from the third and 90
    // from the first.
    shop.exec("INSERT INTO informativo (Cliente, Produto, Pedido) VALUES (3, NULL, 90), (8, 2, 12), (NULL, 5, 40)");
    // The repair is part of opening, so the rows are put in first and the shop is then opened
    // again on the same file.
    shop.open();
    QCOMPARE(shop.one("SELECT COUNT(*) FROM informativo").toInt(), 1);
    QCOMPARE(shop.one("SELECT Cliente || '/' || Produto || '/' || Pedido FROM informativo").toString(), QString("8/5/90"));
    QCOMPARE(shop.dados->nextCode(shop.dados->tbInformativoPedido), 91);
}

void TstSharing::failedReleaseIsNotStoredLater()
{
    Shop shop;
    shop.beginOrder(1);
    shop.dados->BancodeDados->Commit();
    {
        LockHolder holder(shop.alias.databasePath);
        // Finding the row and editing it succeed under the other's lock; the refusal comes when
        // Post has to write.
        shop.dados->tbPedidos->FindKey({1});
        shop.dados->tbPedidos->Edit();
        shop.dados->tbPedidosSituacao->setAsBoolean(true);
        QCOMPARE(vqtest::failure([&] { shop.dados->tbPedidos->Post(); }), locked);
    }
    QCOMPARE(shop.dados->tbPedidos->State(), TDataSetState::dsBrowse);
    // A second order gives a change still held from the failed Post its chance to reach the file.
    // Order 1 must still have no Situacao afterwards.
    shop.beginOrder(1); // the next order, confirmed
    shop.dados->BancodeDados->Commit();
    QVERIFY(shop.one("SELECT Situacao FROM pedidos WHERE Numero = 1").isNull());
}

void TstSharing::rowRemovedOrChangedElsewhereIsRefused()
{
    Shop shop;
    for (int i = 0; i < 3; ++i) {
        shop.beginOrder(1);
        shop.dados->BancodeDados->Commit();
    }
    auto other = shop.other();
    // The table stands on order 2 before the other program removes it, so Delete works from a row
    // that is no longer in the file.
    shop.dados->tbPedidos->FindKey({2});
    other->exec("DELETE FROM pedidos WHERE Numero = 2");
    QCOMPARE(vqtest::failure([&] { shop.dados->tbPedidos->Delete(); }), QString("Record/Key deleted."));
    // Orders 1 and 3 are still there: the refused Delete did not fall on a neighbouring row.
    QCOMPARE(shop.one("SELECT group_concat(Numero) FROM pedidos").toString(), QString("1,3"));

    shop.dados->tbPedidos->FindKey({3});
    shop.dados->tbPedidos->Edit();
    // The other's change comes between Edit and Post and touches a different column, Cliente. Post
    // must still refuse, because the row is no longer the one that was read.
    other->exec("UPDATE pedidos SET Cliente = 77 WHERE Numero = 3");
    shop.dados->tbPedidosSituacao->setAsBoolean(true);
    QVERIFY(vqtest::failure([&] { shop.dados->tbPedidos->Post(); }).startsWith("Outro terminal alterou este registro"));
    // In SQL a NULL joined to text gives NULL, so coalesce makes the unset Situacao visible. The
    // result shows the other's 77 kept and nothing of the refused change stored.
    QCOMPARE(shop.one("SELECT coalesce(Situacao, 'nulo') || '/' || Cliente FROM pedidos WHERE Numero = 3").toString(), QString("nulo/77"));
    shop.dados->tbPedidos->Edit(); // read again, the change is made on the other's row
    shop.dados->tbPedidosSituacao->setAsBoolean(true);
    shop.dados->tbPedidos->Post();
    QCOMPARE(shop.one("SELECT Situacao || '/' || Cliente FROM pedidos WHERE Numero = 3").toString(), QString("1/77"));

    // Stored again unchanged, the row must still be as it was read, or still be there.
    shop.dados->tbPedidos->Edit();
    // No field is set between this Edit and the Post, so there is nothing new to write. Post must
    // check the row all the same, or the operator would believe in data that has changed.
    other->exec("UPDATE pedidos SET Cliente = 78 WHERE Numero = 3");
    QVERIFY(vqtest::failure([&] { shop.dados->tbPedidos->Post(); }).startsWith("Outro terminal alterou este registro"));
    QCOMPARE(shop.one("SELECT Cliente FROM pedidos WHERE Numero = 3").toInt(), 78);
    shop.dados->tbPedidos->Edit();
    other->exec("DELETE FROM pedidos WHERE Numero = 3");
    QCOMPARE(vqtest::failure([&] { shop.dados->tbPedidos->Post(); }), QString("Record/Key deleted."));
}

void TstSharing::lockTakenAtFirstWriteNotAtStart()
{
    Shop shop;
    shop.dados->BancodeDados->StartTransaction();
    // Append works in memory. Neither it nor StartTransaction takes the write lock, so an order
    // left open on the screen does not stop other programs until its first Post.
    shop.dados->tbPedidos->Append();
    auto other = shop.other();
    other->exec("INSERT INTO clientes (Codigo, Nome) VALUES (5, 'Outra mesa')"); // not kept waiting
    shop.dados->tbPedidosNumero->setAsInteger(1);
    shop.dados->tbPedidos->Post();
    // The first Post has taken the write lock, which is held until the Commit, so the other
    // connection waits its 300 ms and is refused.
    QCOMPARE(vqtest::failure([&] { other->exec("INSERT INTO clientes (Codigo) VALUES (6)"); }), locked);
    shop.dados->BancodeDados->Commit();
    other->exec("INSERT INTO clientes (Codigo) VALUES (6)");
    // A commit with nothing written, and a failed one, leave the layer as the engine is.
    shop.dados->BancodeDados->StartTransaction();
    shop.dados->BancodeDados->Commit();
    QVERIFY(!shop.dados->BancodeDados->InTransaction());
    // With no transaction open a Commit must fail, and the engine's own state is checked after it,
    // not just the layer's flag.
    QVERIFY(!vqtest::failure([&] { shop.dados->BancodeDados->Commit(); }).isEmpty());
    QVERIFY(!shop.dados->BancodeDados->connection().inTransaction());
}

// The engine may undo the whole transaction after a failure (a full disk at the commit, an I/O
// error); the work is then made again, so that the order in the operator's hands is whole.
void TstSharing::engineUndoingTheTransactionLosesNoWork()
{
    Shop shop;
    shop.beginOrder(2);
    QCOMPARE(shop.dados->nextCode(shop.dados->tbInformativoCliente), 1);
    // Sent straight to the connection, not through BancodeDados->Rollback(), so the layer is not
    // asked to end the transaction. The order, its two lines and the drawn client code are all
    // gone from the engine.
    shop.exec("ROLLBACK"); // as the engine does after such a failure
    shop.line(3);
    shop.dados->tbPedidos->Edit();
    shop.dados->tbPedidos->Post();
    shop.dados->BancodeDados->Commit();
    // Three lines with 1 + 2 + 3 = 6 units: the two undone ones were written again along with the
    // third. At a price of 2 the order is worth 12.
    QCOMPARE(shop.one("SELECT COUNT(*) || '/' || sum(Quantidade) FROM itens WHERE Numero = 1").toString(), QString("3/6"));
    QCOMPARE(shop.one("SELECT Valor FROM pedidos WHERE Numero = 1").toDouble(), 12.0);
    QCOMPARE(shop.one("SELECT Cliente || '/' || Pedido FROM informativo").toString(), QString("1/1"));
}

void TstSharing::fullDiskKeepsTheOrderInHand()
{
    Shop shop;
    const int pages = shop.one("PRAGMA page_count").toInt();
    shop.beginOrder(1);
    // The file may not grow beyond its size before the order. SQLite does not set this limit below
    // the pages already in use, and lines still fit while those pages have room.
    shop.one(QString("PRAGMA max_page_count = %1").arg(pages));
    // Lines long enough to need new pages; one of them finds the disk full.
    QString failed;
    for (int q = 2; q < 400 && failed.isEmpty(); ++q)
        failed = vqtest::failure([&] {
            shop.dados->tbItens->Append();
            shop.dados->tbItensProduto->setAsInteger(1);
            shop.dados->tbItensQuantidade->setAsInteger(1);
            shop.dados->tbItensValor->setAsFloat(q);
            shop.dados->tbItens->Post();
        });
    QCOMPARE(failed, QString("database or disk is full"));
    QCOMPARE(shop.dados->tbItens->State(), TDataSetState::dsInsert); // the line is still in hand
    QVERIFY(shop.dados->BancodeDados->InTransaction());
    // Counts the lines already stored; the one that found the disk full is not among them, hence
    // the kept + 1 below.
    const int kept = shop.dados->tbItens->RecordCount();
    shop.one("PRAGMA max_page_count = 1073741823"); // space freed
    shop.dados->tbPedidos->Edit();
    shop.dados->tbPedidos->Post();
    shop.dados->tbItens->Edit();
    shop.dados->tbItens->Post();
    shop.dados->BancodeDados->Commit();
    QCOMPARE(shop.one("SELECT COUNT(*) FROM itens WHERE Numero = 1").toInt(), kept + 1);
    // Every line has quantity 1 at price 2, so with 50 kept lines the order has 51 and is worth
    // 102. The Valor typed into the lines does not enter the total.
    QCOMPARE(shop.one("SELECT Valor FROM pedidos WHERE Numero = 1").toDouble(), 2.0 * (kept + 1));
}

void TstSharing::twoFirstStartsAtOnce()
{
    // Whether the two starts collide depends on timing, so the race is run ten times, each on a
    // new alias.
    for (int run = 0; run < 10; ++run) {
        vqtest::TempAlias alias(5000);
        QProcess a, b;
        // Both processes are started before either is waited for; otherwise the second would find
        // a finished database.
        for (QProcess* p : {&a, &b})
            p->start(VQ_ORDER_WORKER, {"1", "3"});
        for (QProcess* p : {&a, &b}) {
            QVERIFY(p->waitForFinished(20000));
            const QByteArray out = p->readAllStandardOutput() + p->readAllStandardError();
            // The output is searched as well, so an error that a worker prints while still exiting
            // with 0 fails the test.
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0 && !out.contains("error"),
                     (QByteArray::number(p->exitCode()) + ": " + out).constData());
        }
        QVERIFY(QFileInfo::exists(alias.databasePath));
        QCOMPARE(QDir(alias.dir.path()).entryList({"*.new*"}), QStringList());
    }
}

void TstSharing::idleListLetsCheckpointsComplete()
{
    Shop shop;
    shop.exec("BEGIN");
    for (int i = 1; i <= 1000; ++i)
        shop.exec(QString("INSERT INTO pedidos (Numero, Data) VALUES (%1, '2026-05-04')").arg(i));
    shop.exec("COMMIT");
    TQuery list(nullptr, "QueryPedidos");
    list.DatabaseName = "BDVorquell";
    list.SQL.Add("Select * From Pedidos");
    list.Open();
    // Thirty of the 1000 rows are read and the list stays open. In WAL mode an unfinished read
    // pins the log: a checkpoint cannot reset it past what that reader still sees, and it grows
    // with every commit of others.
    for (int p = 0; p < 30; ++p) {
        Row row;
        QVERIFY(list.rowAt(p, row)); // one screen of the list
    }
    QProcess writer;
    // A separate process commits 10,000 orders of three lines one by one. With
    // isolation_level=None Python starts no transactions of its own, so the explicit BEGIN
    // IMMEDIATE and COMMIT are the real ones.
    writer.start("python3", {"-c",
                             "import sqlite3,sys\n"
                             "c=sqlite3.connect(sys.argv[1],isolation_level=None)\n"
                             "c.execute('PRAGMA synchronous=NORMAL')\n"
                             "for n in range(100001,110001):\n"
                             "  c.execute('BEGIN IMMEDIATE')\n"
                             "  c.execute(\"INSERT INTO pedidos (Numero, Data, Valor) VALUES (?, '2026-05-04', 12)\", (n,))\n"
                             "  for q in (1,2,3): c.execute('INSERT INTO itens (Numero, Produto, Quantidade) VALUES (?, 1, ?)', (n, q))\n"
                             "  c.execute('COMMIT')\n",
                             shop.alias.databasePath});
    QVERIFY(writer.waitForStarted());
    // qWait keeps the event loop running, so work the program does when idle gets its turn.
    // Blocking in waitForFinished would stop it.
    while (writer.state() != QProcess::NotRunning)
        QTest::qWait(20); // the program idles on its list
    QCOMPARE(writer.exitCode(), 0);
    // Measured while the list and the shop are still open, because SQLite removes the log when the
    // last connection closes.
    const qint64 wal = QFileInfo(shop.alias.databasePath + "-wal").size();
    qInfo("WAL after 10,000 orders written by another program while the list was shown: %lld bytes (database %lld bytes)", wal,
          QFileInfo(shop.alias.databasePath).size());
    QVERIFY2(wal < 8 * 1024 * 1024, qPrintable(QString("WAL grew to %1 bytes").arg(wal)));
    Row row;
    QVERIFY(list.rowAt(500, row)); // reading on goes on from the rows kept
    // Positions count from 0 and order numbers from 1, so position 500 holds order 501, well past
    // the thirty rows read at first.
    QCOMPARE(row.values[size_t(list.FieldByName("Numero")->index())].toInt(), 501);
}

void TstSharing::listAfterConfirmShowsTheOrder()
{
    Shop shop;
    TQuery list(nullptr, "QueryPedidos");
    list.DatabaseName = "BDVorquell";
    list.SQL.Add("Select * From Pedidos WHERE Situacao=False or Situacao Is Null");
    list.Open();
    QVERIFY(list.IsEmpty());
    shop.beginOrder(2);
    // A query keeps the rows of its last opening, so it is closed and opened again to see the
    // current state.
    list.Close();
    list.Open();
    QVERIFY(list.IsEmpty()); // not confirmed yet: the list reads what is committed
    shop.dados->BancodeDados->Commit();
    list.Close();
    list.Open();
    QCOMPARE(list.FieldByName("Numero")->AsInteger(), 1);
    // Two lines of 1 and 2 units at price 2 make 6.
    QCOMPARE(list.FieldByName("Valor")->AsFloat(), 6.0);
}

QTEST_GUILESS_MAIN(TstSharing)
#include "tst_sharing.moc"
