// A process taking or deleting orders is killed at random moments; the database must come back
// whole.
#include "data/base.h"
#include "tests/support/TempAlias.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

using namespace db;

// Starts a worker program over and over on one temporary database, kills it after a random wait
// and gathers the lines it had printed. When the runs are over, a new data module opens the same
// database and the tables are compared with those lines. What the worker told as committed or
// deleted must hold, while work cut off by a kill may be there in full or not at all. Both tests
// also demand that enough work was seen, since runs killed too early would pass without proving
// anything.
class TstCrash : public QObject {
    Q_OBJECT
private slots:
    void killedWorkerLosesNothingCommitted();
    void killedDeleteLeavesTheOrderWholeOrGone();
};

namespace {

// Meant for queries that give one row, such as a COUNT: the result of step is not looked at. The
// value comes back as text, which is why counts are compared with "0".
QString one(Connection& c, const QString& sql)
{
    auto s = c.prepare(sql);
    s->step();
    QVariant v = s->value(0, ColumnType::Text);
    s->reset();
    return v.toString();
}

}

void TstCrash::killedWorkerLosesNothingCommitted()
{
    vqtest::TempAlias alias;
    {
        // The block ends the setup module before the first worker starts, so no connection of the
        // test stays open beside the killed processes.
        TDados setup;
        setup.BancodeDados->connection().exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1, 'Pão', 2)");
    }
    QList<int> drawn;
    QSet<int> committed;
    QRandomGenerator random(20261231);
    for (int run = 0; run < 60; ++run) {
        QProcess worker;
        worker.start(VQ_CRASH_WORKER, {});
        QVERIFY(worker.waitForStarted());
        // Waits 40 to 159 ms, the upper bound being excluded. The fixed seed repeats the waits,
        // not the exact point the worker has reached.
        QTest::qWait(int(random.bounded(40, 160)));
        worker.kill();
        worker.waitForFinished();
        for (const QByteArray& line : worker.readAllStandardOutput().split('\n')) {
            if (line.startsWith("drawn "))
                drawn << line.mid(6).toInt();
            else if (line.startsWith("committed "))
                committed << line.mid(10).toInt();
        }
    }
    QVERIFY2(committed.size() > 60, "the worker committed too few orders to prove anything");
    // A set drops duplicates, so equal sizes mean no repeats. The list spans all runs, so a
    // counter falling back after a kill would show here.
    QCOMPARE(QSet<int>(drawn.begin(), drawn.end()).size(), drawn.size()); // never handed out twice

    TDados check;
    Connection& c = check.BancodeDados->connection();
    auto one = [&](const QString& sql) { return ::one(c, sql); };
    QCOMPARE(one("PRAGMA integrity_check"), QString("ok"));
    // Every stored order is whole: five lines and its total; no line without its order.
    QCOMPARE(one("SELECT COUNT(*) FROM pedidos p WHERE (SELECT COUNT(*) FROM itens i WHERE i.Numero = p.Numero) <> 5 "
                 "OR p.Valor IS NULL OR p.Valor <> 30"),
             QString("0"));
    QCOMPARE(one("SELECT COUNT(*) FROM itens i WHERE NOT EXISTS (SELECT 1 FROM pedidos p WHERE p.Numero = i.Numero)"),
             QString("0"));
    auto s = c.prepare("SELECT Numero FROM pedidos");
    QSet<int> stored;
    while (s->step())
        stored << s->value(0, ColumnType::Integer).toInt();
    s->reset();
    for (int n : committed)
        QVERIFY2(stored.contains(n), qPrintable(QString("committed order %1 lost").arg(n)));
    QVERIFY(stored.size() - committed.size() <= 60); // at most the one being committed per kill
    // The counter may run ahead, as a drawn number need not end in a stored order, but if it
    // lagged, a later draw would repeat a stored number.
    QVERIFY(one("SELECT MAX(Numero) FROM pedidos").toInt() <= one("SELECT Pedido FROM informativo").toInt());
}

// Orders of 2,000 lines deleted as "&Elimina  Pedido" deletes them, the deleting process killed
// at random moments: every order is then whole, with all its lines and its total, or gone with
// all of them.
void TstCrash::killedDeleteLeavesTheOrderWholeOrGone()
{
    vqtest::TempAlias alias;
    {
        TDados setup;
        setup.BancodeDados->connection().exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1, 'Pão', 2)");
    }
    QSet<int> deleted;
    int killedWhileDeleting = 0;
    QRandomGenerator random(20261231);
    // Makes at least 20 runs, then stops as soon as ten kills fell inside a deletion, or after 60
    // runs.
    for (int run = 0; run < 60 && (run < 20 || killedWhileDeleting < 10); ++run) {
        QProcess worker;
        worker.start(VQ_CRASH_WORKER, {"deletes"});
        QVERIFY(worker.waitForStarted());
        QTest::qWait(int(random.bounded(60, 400)));
        worker.kill();
        worker.waitForFinished();
        bool deleting = false;
        for (const QByteArray& line : worker.readAllStandardOutput().split('\n')) {
            // Output ending in "deleting 5" and a newline splits into that line and an empty
            // piece, which must keep the flag. A following "deleted 5" clears it, so it stays true
            // only if the deletion was still open.
            deleting = line.startsWith("deleting ") || (deleting && line.isEmpty());
            if (line.startsWith("deleted "))
                deleted << line.mid(8).toInt();
        }
        killedWhileDeleting += deleting;
    }
    QVERIFY2(killedWhileDeleting >= 10, "too few kills fell inside a deletion to prove anything");

    TDados check;
    Connection& c = check.BancodeDados->connection();
    QCOMPARE(one(c, "PRAGMA integrity_check"), QString("ok"));
    // NULL <> 4000 is not true in SQL, so a missing total needs its own test.
    QCOMPARE(one(c, "SELECT COUNT(*) FROM pedidos p WHERE (SELECT COUNT(*) FROM itens i WHERE i.Numero = p.Numero) <> 2000 "
                    "OR p.Valor IS NULL OR p.Valor <> 4000"),
             QString("0"));
    QCOMPARE(one(c, "SELECT COUNT(*) FROM itens i WHERE NOT EXISTS (SELECT 1 FROM pedidos p WHERE p.Numero = i.Numero)"),
             QString("0"));
    for (int n : deleted)
        QCOMPARE(one(c, QString("SELECT COUNT(*) FROM pedidos WHERE Numero = %1").arg(n)), QString("0"));
    QVERIFY2(!deleted.isEmpty(), "no deletion was let finish");
}

QTEST_GUILESS_MAIN(TstCrash)
#include "tst_crash.moc"
