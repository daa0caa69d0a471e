// Several programs take orders on one database file at once, as desks of one shop do: codes
// are never handed out twice, the counters follow the codes, every stored order is whole.
#include "data/base.h"
#include "tests/support/TempAlias.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>
#include <memory>

using namespace db;

namespace {

constexpr int catalogueProduct = 1000000; // priced 2: an order's lines 1, 2, 3 total 12

struct Told {
    QList<int> pedidos, produtos;
    QSet<int> committed, gaveUp;
    QList<int> clients; // of committed orders
    QList<int> clientsGivenUp; // drawn in orders given up
    QStringList errors;
    void read(const QByteArray& output)
    {
        for (const QByteArray& line : output.split('\n')) {
            const QList<QByteArray> w = line.split(' ');
            if (w[0] == "pedido")
                pedidos << w[1].toInt();
            else if (w[0] == "produto")
                produtos << w[1].toInt();
            else if (w[0] == "committed" && w.size() == 3) {
                committed << w[1].toInt();
                if (w[2].toInt())
                    clients << w[2].toInt();
            } else if (w[0] == "gaveup") {
                gaveUp << w[1].toInt();
                if (w.size() == 3 && w[2].toInt())
                    clientsGivenUp << w[2].toInt();
            }
            else if (w[0] == "error")
                errors << QString::fromUtf8(line);
        }
    }
};

int distinct(const QList<int>& codes) { return int(QSet<int>(codes.begin(), codes.end()).size()); }

int highest(const QList<int>& codes) { return codes.isEmpty() ? 0 : *std::max_element(codes.begin(), codes.end()); }

struct Check {
    std::unique_ptr<TDados> dados = std::make_unique<TDados>();
    QString one(const QString& sql)
    {
        auto s = dados->BancodeDados->connection().prepare(sql);
        s->step();
        QString v = s->value(0, ColumnType::Text).toString();
        s->reset();
        return v;
    }
    QSet<int> codes(const QString& sql)
    {
        auto s = dados->BancodeDados->connection().prepare(sql);
        QSet<int> all;
        while (s->step())
            all << s->value(0, ColumnType::Integer).toInt();
        s->reset();
        return all;
    }
    // Whole: an order has its three lines and their total; no line without its order.
    void storedOrdersWhole()
    {
        if (!vqtest::onPostgres())
            QCOMPARE(one("PRAGMA integrity_check"), QString("ok"));
        QCOMPARE(one("SELECT COUNT(*) FROM pedidos p WHERE (SELECT COUNT(*) FROM itens i WHERE i.Numero = p.Numero) <> 3 "
                     "OR p.Valor IS NULL OR p.Valor <> 12"),
                 QString("0"));
        QCOMPARE(one("SELECT COUNT(*) FROM itens i WHERE NOT EXISTS (SELECT 1 FROM pedidos p WHERE p.Numero = i.Numero)"), QString("0"));
        QCOMPARE(one("SELECT COUNT(*) FROM informativo"), QString("1"));
    }
};

void prepareShop()
{
    TDados setup;
    auto s = setup.BancodeDados->connection().prepare("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (?, 'Pão', 2)");
    s->bind(0, catalogueProduct);
    s->step();
    s->reset();
    // The counters table stays empty: the first draws of the programs meet on it.
}

}

class TstDesks : public QObject {
    Q_OBJECT
private slots:
    void desksAtOnce_data();
    void desksAtOnce();
    void desksKilledAtRandom();
};

void TstDesks::desksAtOnce_data()
{
    QTest::addColumn<int>("programs");
    QTest::addColumn<int>("orders"); // each
    QTest::newRow("two desks") << 2 << 250;
    QTest::newRow("four desks") << 4 << 125;
    // Several desks taking orders at once is what the server is for: a long run of four.
    if (vqtest::onPostgres())
        QTest::newRow("four desks, over 2,000 draws") << 4 << 450;
}

void TstDesks::desksAtOnce()
{
    QFETCH(int, programs);
    QFETCH(int, orders);
    vqtest::TempAlias alias(10000);
    prepareShop();
    std::vector<std::unique_ptr<QProcess>> workers;
    QElapsedTimer clock;
    clock.start();
    for (int p = 0; p < programs; ++p) {
        auto w = std::make_unique<QProcess>();
        w->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        w->start(VQ_ORDER_WORKER, {QString::number(orders), QString::number(7919 * (p + 1))});
        QVERIFY(w->waitForStarted());
        workers.push_back(std::move(w));
    }
    Told told;
    for (auto& w : workers) {
        QVERIFY(w->waitForFinished(240000));
        QCOMPARE(w->exitCode(), 0);
        told.read(w->readAllStandardOutput());
    }
    const qint64 ms = clock.elapsed();
    const int draws = int(told.pedidos.size() + told.produtos.size() + told.clients.size());
    qInfo("%d programs: %d draws (%d orders, %d products, %d clients kept), %d given up, %d errors, %lld ms", programs, draws,
          int(told.pedidos.size()), int(told.produtos.size()), int(told.clients.size()), int(told.gaveUp.size()),
          int(told.errors.size()), ms);
    QVERIFY2(told.errors.isEmpty(), qPrintable(told.errors.join('\n')));
    QCOMPARE(told.pedidos.size(), programs * orders);
    QCOMPARE(distinct(told.pedidos), told.pedidos.size());
    QCOMPARE(distinct(told.produtos), told.produtos.size());
    // A client code drawn in a given-up order is drawn again on SQLite; on a server it was
    // stored at once, so that no desk waited for the order, and stays used up.
    const QList<int> clientsDrawn = vqtest::onPostgres() ? told.clients + told.clientsGivenUp : told.clients;
    QCOMPARE(distinct(clientsDrawn), clientsDrawn.size());
    QVERIFY(!told.gaveUp.isEmpty());

    Check check;
    check.storedOrdersWhole();
    QCOMPARE(check.codes("SELECT Numero FROM pedidos"), told.committed);
    QCOMPARE(check.codes("SELECT Codigo FROM clientes"), QSet<int>(told.clients.begin(), told.clients.end()));
    QCOMPARE(check.one("SELECT coalesce(Pedido, 0) FROM informativo").toInt(), highest(told.pedidos));
    QCOMPARE(check.one("SELECT coalesce(Produto, 0) FROM informativo").toInt(), highest(told.produtos));
    QCOMPARE(check.one("SELECT coalesce(Cliente, 0) FROM informativo").toInt(), highest(clientsDrawn));
}

// Killed at any moment, two desks at once lose nothing committed and hand out nothing twice.
void TstDesks::desksKilledAtRandom()
{
    vqtest::TempAlias alias(10000);
    prepareShop();
    QRandomGenerator random(20261231);
    Told told;
    // 25 rounds at least; more while too few orders were committed to prove anything, as on a
    // machine slow to start the desks' programs.
    for (int run = 0; run < 25 || (told.committed.size() <= 50 && run < 200); ++run) {
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int p = 0; p < 2; ++p) {
            auto w = std::make_unique<QProcess>();
            w->start(VQ_ORDER_WORKER, {"100000", QString::number(run * 2 + p + 1)});
            QVERIFY(w->waitForStarted());
            workers.push_back(std::move(w));
        }
        QTest::qWait(int(random.bounded(60, 240)));
        for (auto& w : workers) {
            w->kill();
            w->waitForFinished();
            told.read(w->readAllStandardOutput());
        }
    }
    qInfo("killed desks: %d orders drawn, %d committed, %d errors", int(told.pedidos.size()), int(told.committed.size()),
          int(told.errors.size()));
    QVERIFY2(told.committed.size() > 50, "the desks committed too few orders to prove anything");
    QCOMPARE(distinct(told.pedidos), told.pedidos.size());
    QCOMPARE(distinct(told.produtos), told.produtos.size());

    Check check;
    check.storedOrdersWhole();
    const QSet<int> stored = check.codes("SELECT Numero FROM pedidos");
    for (int n : told.committed)
        QVERIFY2(stored.contains(n), qPrintable(QString("committed order %1 lost").arg(n)));
    for (int n : told.gaveUp)
        QVERIFY(!stored.contains(n));
    QVERIFY(check.one("SELECT coalesce(Pedido, 0) FROM informativo").toInt() >= highest(told.pedidos));
}

QTEST_GUILESS_MAIN(TstDesks)
#include "tst_desks.moc"
