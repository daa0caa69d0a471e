// Moving a shop's whole database to another: every row and the counters, checked, all or nothing.
#include "copy/CopyDatabase.h"
#include "data/base.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "tests/support/TempAlias.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <memory>

namespace {

const QStringList tables{"clientes", "produtos", "pedidos", "itens", "informativo", "loja"};

// An alias file naming a database of each role in one temporary folder; "Vorquell" is the
// source, as the program sees it. On PostgreSQL the target is a database on the test server:
// a one-desk shop moving to several desks, and back.
struct Aliases {
    QTemporaryDir dir;
    std::unique_ptr<vqtest::ServerDatabase> server;
    Aliases()
    {
        QFile f(dir.filePath("aliases.ini"));
        f.open(QIODevice::WriteOnly);
        for (const char* name : {"Vorquell", "Origem"})
            f.write(QString("[%1]\npath=origem.sqlite\n").arg(name).toUtf8());
        if (vqtest::onPostgres()) {
            server = std::make_unique<vqtest::ServerDatabase>();
            f.write(server->aliasSection("Destino").toUtf8());
        } else {
            f.write("[Destino]\npath=destino.sqlite\n");
        }
        f.write("[Volta]\npath=volta.sqlite\n");
        f.close();
        qputenv("VORQUELL_ALIASES", QFile::encodeName(dir.filePath("aliases.ini")));
    }
    QString path(const char* file) const { return dir.filePath(file); }
};

std::unique_ptr<db::TDatabase> open(const QString& alias)
{
    auto d = std::make_unique<db::TDatabase>(nullptr, alias);
    d->AliasName = alias;
    TDados::useSchema(*d);
    return d;
}

// Every stored value but the row identities, read by each column's type, in stored order.
QList<QVariantList> rows(const QString& alias, const QString& table)
{
    auto d = open(alias);
    auto s = d->connection().prepare(QString("SELECT * FROM %1 ORDER BY rid").arg(table));
    QList<QVariantList> all;
    while (s->step()) {
        QVariantList row;
        for (int i = 0; i < s->columnCount(); ++i)
            if (s->columnName(i).toLower() != "rid")
                row << s->value(i, s->declaredType(i, nullptr));
        all << row;
    }
    return all;
}

void fillShop()
{
    TDados dados;
    Dados = &dados;
    auto& c = dados.BancodeDados->connection();
    c.exec("INSERT INTO clientes (Codigo, Nome, Endereco, Telefone) VALUES (1, 'Ana', 'Rua A', '555-1'), "
           "(2, 'JOÃO D''ÁVILA 🍕', NULL, '555-2'), (3, NULL, NULL, NULL)");
    c.exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1, 'Pão', 2.5), (2, 'Queijo', 10.33), (3, 'Grátis', NULL)");
    c.exec("INSERT INTO pedidos (Numero, Data, Hora, Cliente, Valor, Situacao) VALUES "
           "(1, '2024-05-17', '10:00:00', 1, 25.99, 1), (2, '2024-05-18', '23:59:59', 2, 1234560, 0), "
           "(3, NULL, NULL, NULL, NULL, NULL)");
    c.exec("INSERT INTO itens (Numero, Produto, Quantidade, Valor) VALUES (1, 2, 2, 20.66), (1, 1, 2, 5.33), (2, 3, 1, NULL)");
    c.exec("INSERT INTO informativo (Cliente, Produto, Pedido) VALUES (3, 3, 7)");
    c.exec("UPDATE loja SET Nome = 'Padaria Estrela', CNPJ = '12.345.678/0001-90'");
    Dados = nullptr;
}

}

class TstCopy : public QObject {
    Q_OBJECT
private slots:
    void everyRowThereAndBack();
    void manyRowsGoInBatches();
    void oneMomentWhileOrdersAreTaken();
    void refusals_data();
    void refusals();
    void largeSumsKeepEveryCent_data();
    void largeSumsKeepEveryCent();
    void sourceColumnsOtherThanTheProgramsRefused_data();
    void sourceColumnsOtherThanTheProgramsRefused();
};

void TstCopy::everyRowThereAndBack()
{
    Aliases aliases;
    fillShop();
    qint64 lastDone = -1, lastTotal = -1;
    const dbcopy::Figures there = dbcopy::copyDatabase("Origem", "Destino", [&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
    });
    QCOMPARE(lastDone, 14);
    QCOMPARE(lastTotal, 14);
    QCOMPARE(there.at("pedidos").rows, 3);
    QCOMPARE(there.at("pedidos").cents.at("Valor"), 2599 + 123456000);
    QCOMPARE(there.at("itens").cents.at("Valor"), 2066 + 533);
    QCOMPARE(there.at("produtos").cents.at("Preco_Unit"), 250 + 1033);
    const dbcopy::Figures back = dbcopy::copyDatabase("Destino", "Volta");
    QCOMPARE(back, there);
    for (const QString& table : tables) {
        const QList<QVariantList> original = rows("Origem", table);
        QVERIFY(!original.isEmpty());
        QCOMPARE(rows("Destino", table), original);
        QCOMPARE(rows("Volta", table), original);
    }
    // The copy carries on where the shop left off.
    TDados dados;
    Dados = &dados;
    QCOMPARE(dados.nextCode(dados.tbInformativoPedido), 8);
    Dados = nullptr;
}

// Rows are stored a batch to a statement: full batches and the rest after them arrive whole
// and in order.
void TstCopy::manyRowsGoInBatches()
{
    Aliases aliases;
    fillShop();
    {
        auto d = open("Origem");
        d->connection().exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                             "INSERT INTO itens (Numero, Produto, Quantidade, Valor) SELECT 3, i % 3, i, i * 0.25 FROM n");
    }
    const dbcopy::Figures there = dbcopy::copyDatabase("Origem", "Destino");
    QCOMPARE(there.at("itens").rows, 603);
    QCOMPARE(dbcopy::copyDatabase("Destino", "Volta"), there);
    const QList<QVariantList> original = rows("Origem", "itens");
    QCOMPARE(rows("Destino", "itens"), original);
    QCOMPARE(rows("Volta", "itens"), original);
}

// Another desk's order committed while the copy reads the clients is not in the copy: what is
// counted and what is copied are one moment of the source, table after table.
void TstCopy::oneMomentWhileOrdersAreTaken()
{
    Aliases aliases;
    fillShop();
    {
        auto d = open("Origem");
        d->connection().exec("WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 10010) "
                             "INSERT INTO clientes (Codigo, Nome) SELECT i, 'C' || i FROM n");
    }
    const dbcopy::Figures there = dbcopy::copyDatabase("Origem", "Destino");
    auto desk = open("Destino");
    int orders = 0;
    const dbcopy::Figures back = dbcopy::copyDatabase("Destino", "Volta", [&](qint64 done, qint64) {
        if (done != 10000)
            return;
        db::Connection& c = desk->connection();
        c.begin();
        c.exec("INSERT INTO pedidos (Numero, Cliente, Valor, Situacao) VALUES (8, 1, 7.5, FALSE)");
        c.exec("INSERT INTO itens (Numero, Produto, Quantidade, Valor) VALUES (8, 1, 3, 7.5)");
        c.commit();
        ++orders;
    });
    QCOMPARE(orders, 1);
    QCOMPARE(back, there);
    QCOMPARE(rows("Volta", "pedidos"), rows("Origem", "pedidos"));
    QCOMPARE(rows("Volta", "itens"), rows("Origem", "itens"));
    QCOMPARE(rows("Destino", "pedidos").size(), 4);
}

void TstCopy::refusals_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("target holding rows") << "Origem" << "Destino"
                                         << QString::fromUtf8("O banco de dados de destino (Destino) já tem dados: a cópia só é "
                                                              "feita para um banco de dados vazio");
    QTest::newRow("missing source") << "Volta" << "Destino" << QString::fromUtf8("O banco de dados de origem %1 não existe");
}

void TstCopy::refusals()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    Aliases aliases;
    fillShop();
    dbcopy::copyDatabase("Origem", "Destino");
    const QList<QVariantList> before = rows("Destino", "pedidos");
    try {
        dbcopy::copyDatabase(from, to);
        QFAIL("no error");
    } catch (const db::EDatabaseError& e) {
        QCOMPARE(e.message(), message.arg(aliases.path("volta.sqlite")));
    }
    QCOMPARE(rows("Destino", "pedidos"), before);
    QVERIFY(!QFile::exists(aliases.path("volta.sqlite")));
}

// A shop's sums of money pass the 21 million that 32 bits of cents hold: the figures keep every
// cent there and back, and a sum that differs by 2^32 cents is a difference.
void TstCopy::largeSumsKeepEveryCent_data()
{
    QTest::addColumn<QString>("values"); // of the orders
    QTest::addColumn<qint64>("cents");
    QTest::newRow("past 32 bits") << "195217337.53" << qint64(19521733753LL);
    QTest::newRow("2^32 cents and one") << "42949672.97" << qint64(4294967297LL);
    QTest::newRow("many orders") << "99999999.99, 99999999.99, 0.02" << qint64(20000000000LL);
    QTest::newRow("a large refund") << "-30000000.01, 5" << qint64(-2999999501LL);
}

void TstCopy::largeSumsKeepEveryCent()
{
    QFETCH(QString, values);
    QFETCH(qint64, cents);
    Aliases aliases;
    fillShop();
    {
        auto d = open("Origem");
        d->connection().exec("DELETE FROM pedidos");
        int numero = 0;
        for (const QString& v : values.split(", "))
            d->connection().exec(QString("INSERT INTO pedidos (Numero, Valor) VALUES (%1, %2)").arg(++numero).arg(v));
    }
    const dbcopy::Figures there = dbcopy::copyDatabase("Origem", "Destino");
    QCOMPARE(there.at("pedidos").cents.at("Valor"), cents);
    const dbcopy::Figures back = dbcopy::copyDatabase("Destino", "Volta");
    QCOMPARE(back, there);
    QCOMPARE(rows("Volta", "pedidos"), rows("Origem", "pedidos"));
}

// The source file is outside input: a column the program does not know, or one it lacks, refuses
// the copy before anything is written, whatever the column's name would do in a statement.
void TstCopy::sourceColumnsOtherThanTheProgramsRefused_data()
{
    QTest::addColumn<QString>("craft");
    QTest::addColumn<QString>("message");
    QTest::newRow("extra column") << "ALTER TABLE clientes ADD COLUMN Apelido VARCHAR(20)"
                                  << QString::fromUtf8("A cópia foi recusada: a tabela clientes da origem tem colunas que este "
                                                       "programa não conhece (Apelido)");
    QTest::newRow("statement in a column's name")
        << "ALTER TABLE produtos ADD COLUMN \"rid) SELECT 9, 'plantado', 1, 5 --\" INTEGER"
        << QString::fromUtf8("A cópia foi recusada: a tabela produtos da origem tem colunas que este programa não conhece "
                             "(rid) SELECT 9, 'plantado', 1, 5 --)");
    QTest::newRow("missing column") << "ALTER TABLE clientes DROP COLUMN Endereco"
                                    << QString::fromUtf8("A cópia foi recusada: faltam na tabela clientes da origem as colunas "
                                                         "deste programa Endereco");
}

void TstCopy::sourceColumnsOtherThanTheProgramsRefused()
{
    QFETCH(QString, craft);
    QFETCH(QString, message);
    Aliases aliases;
    fillShop();
    open("Origem")->connection().exec(craft);
    try {
        dbcopy::copyDatabase("Origem", "Destino");
        QFAIL("no error");
    } catch (const db::EDatabaseError& e) {
        QCOMPARE(e.message(), message);
    }
    for (const QString& table : tables)
        if (table != "informativo" && table != "loja") // each holds its one row from the start
            QVERIFY2(rows("Destino", table).isEmpty(), qPrintable(table));
}

QTEST_GUILESS_MAIN(TstCopy)
#include "tst_copy.moc"
