// The shop database on a PostgreSQL server: the alias, the schema and its version, desks
// holding rows of their own, a lost connection and a server restarted under four desks.
#include "data/base.h"
#include "platform/db/Alias.h"
#include "platform/db/Errors.h"
#include "platform/db/PostgresDriver.h"
#include "tests/support/Failure.h"
#include "tests/support/TempAlias.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QtTest>
#include <memory>

using namespace db;
using vqtest::failure;

namespace {

// Runs the program's data module against real PostgreSQL databases and checks what a desk sees and
// what the server keeps. Most tests make a Shop, which opens the data module on a temporary alias,
// gathers its opening errors in a list instead of stopping, and gives shortcuts to type orders and
// lines. A rival desk is played by a second connection or by a worker process, and a network
// failure by ending the server's sessions. The restart test uses a server of its own and writes
// its own alias file. The data module must be closed before its alias goes, and opened again for a
// changed database to be judged anew.
struct Shop {
    vqtest::TempAlias alias;
    std::unique_ptr<TDados> dados;
    QStringList errors;
    Shop() : alias(300) { open(); }
    ~Shop()
    {
        // The data module closes its connection here, while the alias still exists; members are
        // destroyed only after this body.
        dados.reset();
        Dados = nullptr;
    }
    void open()
    {
        // The old module is destroyed before the new one is built, so two of them never share the
        // database, and the error list then tells of the last opening alone.
        dados.reset();
        errors.clear();
        dados = std::make_unique<TDados>(nullptr, [this](const std::exception& e) { errors << e.what(); });
        Dados = dados.get();
    }
    // Runs on the data module's own connection, so inside an order's transaction it belongs to
    // that transaction. The tables are not told: what is inserted here shows in an open table only
    // after it is read again.
    void exec(const QString& sql) { dados->BancodeDados->connection().exec(sql); }
    QString one(const QString& sql)
    {
        // Gives the first column of the first row as text, or an empty string when there is no
        // row. The reset ends the read, so that no statement stays open on the shared connection.
        auto s = dados->BancodeDados->connection().prepare(sql);
        const QString v = s->step() ? s->value(0, ColumnType::Text).toString() : QString();
        s->reset();
        return v;
    }
    // The same database opened under a schema version of the test's choosing: 1 with no upgrades
    // builds an old database, 99 gets into one the program itself refuses. The wait of 300 matches
    // the shop's alias.
    PostgresOptions server(int version, std::vector<SchemaStep> upgrades) const
    {
        return {alias.host, alias.port, alias.database, "postgres", {}, {}, 300, TDados::schema(), version, std::move(upgrades)};
    }
    // Starts no transaction: called alone the order is stored at once, and between
    // StartTransaction and Commit it waits for the confirmation.
    void order(int numero)
    {
        dados->tbPedidos->Append();
        dados->tbPedidosNumero->setAsInteger(numero);
        dados->tbPedidosData->setAsDate(QDate(2026, 12, 31));
        dados->tbPedidos->Post();
    }
    // The line goes to the order the table stands on and is always of product 1. Unless a test
    // inserts that product there is no price, and the order's total stays 0.
    void line(int quantidade)
    {
        dados->tbItens->Append();
        dados->tbItensProduto->setAsInteger(1);
        dados->tbItensQuantidade->setAsInteger(quantidade);
        dados->tbItens->Post();
    }
    // Every connection of this shop's database is cut, as a network failure would.
    void cutConnections()
    {
        // The session sending this is left out by its pid, or it would end itself, and the filter
        // by database name leaves the other databases of the server alone.
        vqtest::serverExec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1' "
                                          "AND pid <> pg_backend_pid()")
                               .arg(alias.database));
    }
};

QString script() { return QStringLiteral(VQ_SOURCE_DIR "/scripts/test-postgres"); }

// A server of the test's own, so that restarting it disturbs no other test of the run.
struct OwnServer {
    // A directory beside the shared cluster's, not the same one, so that start, restart and stop
    // act on this server only.
    QString dir = qEnvironmentVariable("VQ_PG_CLUSTER") + QStringLiteral("-restart");
    QString host, port;
    bool started = false;
    OwnServer()
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(script(), {"start", dir});
        // Waits up to two minutes for the script; a timeout or a non-zero exit code leaves the
        // flag false, and the test fails on it before using the host or port.
        started = p.waitForFinished(120000) && p.exitCode() == 0;
        QFile h(dir + "/host"), f(dir + "/port");
        if (started && h.open(QIODevice::ReadOnly) && f.open(QIODevice::ReadOnly)) {
            host = QString::fromUtf8(h.readAll()).trimmed();
            port = QString::fromLatin1(f.readAll()).trimmed();
        }
    }
    // The stop is asked for even when the start failed, so a server that came up halfway is not
    // left running.
    ~OwnServer() { QProcess::execute(script(), {"stop", dir}); }
    bool restart() { return QProcess::execute(script(), {"restart", dir}) == 0; }
};

// Compared whole in two places: when the order is edited inside a transaction, and when a change
// made outside one is posted.
const QString orderOpenElsewhere = "Outro terminal está com este pedido aberto; tente novamente quando ele terminar";

}

// Qt Test runs the slots in the order declared and feeds aliasSettings from the function of the
// same name ending in _data. The tests share no database, so none depends on what an earlier one
// stored.
class TstPostgres : public QObject {
    Q_OBJECT
private slots:
    void aliasSettings_data();
    void aliasSettings();
    void newDatabaseBuiltWhole();
    void newerSchemaRefusedUntouched();
    void olderSchemaUpgraded();
    void foreignDatabaseRefusedUntouched();
    void sameOrderAtTwoDesks();
    void codeDrawnInsideAnOrderHoldsNoDesk();
    void lostConnectionReconnects();
    void lostConnectionDuringAnOrder();
    void serverRestartUnderFourDesks();
};

void TstPostgres::aliasSettings_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QString>("error"); // empty: accepted
    QTest::newRow("server") << QByteArray("driver=postgres\nhost=db.loja\nport=5433\ndatabase=loja\nuser=caixa\nsslmode=require\n")
                            << QString();
    QTest::newRow("service") << QByteArray("driver=postgres\nservice=loja\n") << QString();
    // A database is named here too, so the password is the only reason left for the refusal.
    QTest::newRow("password") << QByteArray("driver=postgres\ndatabase=loja\npassword=segredo\n")
                              << QString::fromUtf8("Alias Vorquell: a senha não vai no arquivo de aliases; ponha-a em ~/.pgpass ou no "
                                                   "arquivo de serviço");
    QTest::newRow("no database") << QByteArray("driver=postgres\nhost=db.loja\n")
                                 << "Alias Vorquell: driver=postgres pede database= ou service=";
}

void TstPostgres::aliasSettings()
{
    QFETCH(QByteArray, section);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QFile f(dir.filePath("aliases.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Vorquell]\n" + section);
    // Closed before the alias is resolved, so that the section is on disk when it is read.
    f.close();
    qputenv("VORQUELL_ALIASES", QFile::encodeName(f.fileName()));
    AliasSettings s;
    // The helper gives the error's text, or an empty string when nothing was thrown, so this one
    // comparison serves the accepted and the refused rows alike.
    QCOMPARE(failure([&] { s = resolveAlias("Vorquell"); }), error);
    // After a refusal the settings were never assigned, and there is nothing more to compare.
    if (!error.isEmpty())
        return;
    QCOMPARE(s.driver, QString("postgres"));
    if (QTest::currentDataTag() == QByteArray("server")) {
        QCOMPARE(QStringList({s.host, s.port, s.database, s.user, s.sslmode}), QStringList({"db.loja", "5433", "loja", "caixa", "require"}));
    } else {
        QCOMPARE(s.service, QString("loja"));
    }
}

void TstPostgres::newDatabaseBuiltWhole()
{
    Shop shop;
    QVERIFY2(shop.errors.isEmpty(), qPrintable(shop.errors.join('\n')));
    QCOMPARE(shop.one("SELECT version FROM vorquell_schema"), QString::number(TDados::schemaVersion()));
    // The whole sorted list is compared, so a table too many fails as surely as one missing.
    QCOMPARE(shop.one("SELECT string_agg(tablename, ',' ORDER BY tablename) FROM pg_tables WHERE schemaname = 'public'"),
             QString("clientes,informativo,itens,loja,pedidos,produtos,vorquell_schema"));
    // The column comes back in lower case because PostgreSQL folds unquoted names; the query on
    // pg_indexes below has to spell idxabertos that way for the same reason.
    QCOMPARE(shop.dados->BancodeDados->connection().indexColumns("idxTelefone"), QStringList({"telefone"}));
    QCOMPARE(shop.one("SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'idxabertos'"), QString("1"));
    QCOMPARE(shop.one("SELECT COUNT(*) FROM loja"), QString("1"));
    // The accented search of the lists folds case on the server as on SQLite.
    shop.exec("INSERT INTO clientes (Codigo, Nome) VALUES (1, 'Érica'), (2, 'elias')");
    Row found;
    // "éR" finds 'Érica' only if both É and r are compared without regard to case; folding plain
    // ASCII letters alone would miss the accented one.
    QVERIFY(shop.dados->tbClientes->FindPrefix(*shop.dados->tbClientesNome, "éR", found));
    QCOMPARE(found.values[size_t(shop.dados->tbClientesCodigo->index())].toInt(), 1);
}

void TstPostgres::newerSchemaRefusedUntouched()
{
    Shop shop;
    // One order stored beforehand, to be counted after the refusal.
    shop.exec("INSERT INTO pedidos (Numero) VALUES (1)");
    shop.exec("UPDATE vorquell_schema SET version = 99");
    shop.open();
    // The constructor reports the refusal through the handler, once, and still returns a module,
    // whose tables stay closed.
    QCOMPARE(shop.errors.size(), 1);
    QVERIFY2(shop.errors[0].contains(QString::fromUtf8("foi gravado por uma versão mais nova do programa (versão 99 do banco")),
             qPrintable(shop.errors[0]));
    QVERIFY(!shop.dados->tbPedidos->Active());
    // This connection claims version 99 as its own, so it is let in where the program was not.
    // Reading "99/1" shows that the refused opening changed neither the version nor the orders.
    auto c = openPostgres(shop.server(99, TDados::schemaUpgrades()));
    auto s = c->prepare("SELECT (SELECT version FROM vorquell_schema) || '/' || (SELECT COUNT(*) FROM pedidos)");
    QVERIFY(s->step());
    QCOMPARE(s->value(0, ColumnType::Text).toString(), QString("99/1"));
}

void TstPostgres::olderSchemaUpgraded()
{
    Shop shop;
    // The shop's constructor has already built a current database, so it is closed, dropped and
    // created empty before an old one can be built in its place.
    shop.dados.reset();
    shop.cutConnections();
    vqtest::serverExec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(shop.alias.database));
    // Sent apart from the DROP: PostgreSQL refuses both commands inside a transaction block, and
    // several statements sent together count as one.
    vqtest::serverExec(QStringLiteral("CREATE DATABASE %1").arg(shop.alias.database));
    {
        // Builds the schema at version 1 and stores one order with a null Situacao and one
        // released, so the upgrade meets both. The block closes this connection before the program
        // opens.
        auto first = openPostgres(shop.server(1, {}));
        first->exec("INSERT INTO pedidos (Numero, Situacao) VALUES (1, NULL), (2, TRUE)");
    }
    shop.open();
    QVERIFY2(shop.errors.isEmpty(), qPrintable(shop.errors.join('\n')));
    QCOMPARE(shop.one("SELECT version FROM vorquell_schema"), QString::number(TDados::schemaVersion()));
    QCOMPARE(shop.one("SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'idxabertos'"), QString("1"));
    QCOMPARE(shop.one("SELECT COUNT(*) FROM loja"), QString("1"));
    QCOMPARE(shop.one("SELECT COUNT(*) FROM pedidos"), QString("2"));
}

void TstPostgres::foreignDatabaseRefusedUntouched()
{
    vqtest::TempAlias alias;
    vqtest::serverExec(QStringLiteral("SELECT 1")); // the server is there
    {
        PostgresOptions o{alias.host, alias.port, alias.database, "postgres", {}, {}, 300, {"CREATE TABLE outra (x INTEGER)"}, 1, {}};
        auto c = openPostgres(o); // another program's database of its own
        // What is left is a database with a table in it but no record of a schema version, which
        // is what the program must take for another program's.
        c->exec("DROP TABLE vorquell_schema");
    }
    std::unique_ptr<TDados> dados;
    QStringList errors;
    // Built without a Shop, whose constructor would have put this program's own tables into the
    // database first.
    dados = std::make_unique<TDados>(nullptr, [&](const std::exception& e) { errors << e.what(); });
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].endsWith("não é um banco de dados deste programa: tem tabelas de outro programa"), qPrintable(errors[0]));
    dados.reset();
    PostgresOptions o{alias.host, alias.port, alias.database, "postgres", {}, {}, 300, {}, 1, {}};
    // Opened directly, with no tables to create, the database is refused still: the first refusal
    // did not turn it into one of this program's.
    QVERIFY(!failure([&] { openPostgres(o); }).isEmpty());
}

// Two desks on one order: the second waits as long as its alias says, is told that another
// desk has the order open, and starts nothing; other orders go on meanwhile; once the first
// desk confirms, its change is there and the second desk can alter the order.
void TstPostgres::sameOrderAtTwoDesks()
{
    Shop shop;
    // Both orders are stored outside a transaction, so the worker process can see them at once.
    shop.order(1);
    shop.order(2);
    QProcess holder;
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(VQ_ORDER_WORKER, {"hold", "1", "2500"});
    QVERIFY(holder.waitForReadyRead(10000));
    // The worker says "holding" once it has the order; an attempt made before that could win the
    // order and prove nothing.
    QCOMPARE(holder.readLine().trimmed(), QByteArray("holding"));

    TDatabase* bd = shop.dados->BancodeDados;
    QElapsedTimer clock;
    clock.start();
    bd->StartTransaction();
    QVERIFY(shop.dados->tbPedidos->FindKey({1}));
    QCOMPARE(failure([&] { shop.dados->tbPedidos->Edit(); }), orderOpenElsewhere);
    // The refusal must come after the alias's 300 ms have been waited out, not at the first sight
    // of the lock.
    QVERIFY(clock.elapsed() >= 300);
    QVERIFY(!bd->InTransaction()); // the command can be tried again
    QCOMPARE(shop.dados->tbPedidos->State(), TDataSetState::dsBrowse);

    // A release of the same order outside a transaction waits and is dropped as well.
    shop.dados->tbPedidos->Edit();
    // Outside a transaction Edit succeeds although the order is held; it is Post that meets the
    // other desk's lock.
    shop.dados->tbPedidosSituacao->setAsBoolean(true);
    QCOMPARE(failure([&] { shop.dados->tbPedidos->Post(); }), orderOpenElsewhere);
    QCOMPARE(shop.dados->tbPedidos->State(), TDataSetState::dsBrowse);

    clock.restart();
    bd->StartTransaction();
    QVERIFY(shop.dados->tbPedidos->FindKey({2}));
    shop.dados->tbPedidos->Edit();
    shop.dados->tbPedidosCliente->setAsInteger(5);
    shop.dados->tbPedidos->Post();
    shop.line(3);
    bd->Commit();
    // The order counter is drawn from while order 1 is still held, so an open order must not keep
    // the counter either.
    QCOMPARE(shop.dados->nextCode(shop.dados->tbInformativoPedido), 1);
    QVERIFY2(clock.elapsed() < 1000, "another order waited for the held one");

    QVERIFY(holder.waitForFinished(10000));
    QCOMPARE(holder.readAll().trimmed(), QByteArray("committed 1 77"));
    bd->StartTransaction();
    QVERIFY(shop.dados->tbPedidos->FindKey({1}));
    shop.dados->tbPedidos->Edit();
    // This desk read the order before the worker changed it; Edit inside a transaction reads the
    // row again, so 77 shows without reopening the table.
    QCOMPARE(shop.dados->tbPedidosCliente->AsInteger(), 77);
    shop.line(1);
    bd->Commit();
    // The total is 0 because product 1 was never inserted. In the next check a null Situacao on
    // order 2 shows that the release dropped from order 1 did not pass to the order edited after
    // it.
    QCOMPARE(shop.one("SELECT Cliente || '/' || Valor FROM pedidos WHERE Numero = 1"), QString("77/0"));
    QCOMPARE(shop.one("SELECT Cliente || '/' || (Situacao IS NULL) FROM pedidos WHERE Numero = 2"), QString("5/true"));
}

// A client code drawn inside an open order is stored at once: another desk's draw goes on
// while the order stays open, and the code stays used up when the order is given up.
void TstPostgres::codeDrawnInsideAnOrderHoldsNoDesk()
{
    Shop shop;
    QCOMPARE(shop.dados->nextCode(shop.dados->tbInformativoPedido), 1);
    TDatabase* bd = shop.dados->BancodeDados;
    bd->StartTransaction();
    shop.order(1);
    QCOMPARE(shop.dados->nextCode(shop.dados->tbInformativoCliente), 1);
    QCOMPARE(shop.dados->tbInformativoCliente->AsInteger(), 1);

    auto otherDesk = openPostgres(shop.server(TDados::schemaVersion(), TDados::schemaUpgrades()));
    QElapsedTimer clock;
    clock.start();
    // Updates the same row the open order's draw did, so it would wait if that draw were still
    // held by the transaction. It gives 2, since the 1 is already stored.
    auto draw = otherDesk->prepare("UPDATE informativo SET Cliente = coalesce(Cliente, 0) + 1 RETURNING Cliente");
    QVERIFY(draw->step());
    QCOMPARE(draw->value(0, ColumnType::Integer).toInt(), 2);
    draw->reset();
    // The bound is below the 300 ms lock wait, so a draw that ran into the lock and waited it out
    // could not pass.
    QVERIFY2(clock.elapsed() < 250, "the other desk waited for the open order");

    bd->Rollback();
    // 1 went to the order given up and 2 to the other desk, so 3 is next: the rollback gives no
    // code back.
    QCOMPARE(shop.dados->nextCode(shop.dados->tbInformativoCliente), 3);
}

void TstPostgres::lostConnectionReconnects()
{
    Shop shop;
    QCOMPARE(shop.dados->nextCode(shop.dados->tbInformativoPedido), 1);
    shop.cutConnections();
    // The first use after the cut finds the connection dead and fails with a message; the
    // statement is not quietly sent again.
    const QString lost = failure([&] { shop.dados->nextCode(shop.dados->tbInformativoPedido); });
    QVERIFY2(lost.startsWith("A conexão com o servidor do banco de dados"), qPrintable(lost));
    QCOMPARE(shop.dados->tbInformativo->State(), TDataSetState::dsBrowse);
    // The next try works over a new connection and gives 2, right after the 1 drawn before the
    // cut: the failed draw used up no number.
    QCOMPARE(shop.dados->nextCode(shop.dados->tbInformativoPedido), 2);
    shop.dados->tbPedidos->First();
    QVERIFY(shop.dados->tbPedidos->Eof());
}

// An order open when the connection drops can only be given up; what was confirmed before is
// there, and the next order is taken without starting the program again.
void TstPostgres::lostConnectionDuringAnOrder()
{
    Shop shop;
    shop.exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1, 'Pão', 2)");
    // The product was inserted past the table, so it is opened again to hold it.
    shop.dados->tbProdutos->Close();
    shop.dados->tbProdutos->Open();
    TDatabase* bd = shop.dados->BancodeDados;
    bd->StartTransaction();
    shop.order(1);
    shop.line(1);
    bd->Commit();

    bd->StartTransaction();
    shop.order(2);
    shop.line(2);
    shop.cutConnections();
    QVERIFY(!failure([&] { shop.line(3); }).isEmpty());
    // Confirming must fail too: the server dropped the order's earlier writes with the session,
    // and a commit on a new connection would seem to confirm an order that is gone.
    const QString confirm = failure([&] { bd->Commit(); });
    QVERIFY2(confirm.contains("desista dele"), qPrintable(confirm));
    // The line being typed is dropped first, then its order, then the transaction, after which the
    // desk can begin again.
    shop.dados->tbItens->Cancel();
    shop.dados->tbPedidos->Cancel();
    bd->Rollback();
    QVERIFY(!bd->InTransaction());

    bd->StartTransaction();
    shop.order(3);
    shop.line(1);
    bd->Commit();
    // Orders 1 and 3 each have one unit at 2; order 2 is absent altogether, with no header left
    // behind.
    QCOMPARE(shop.one("SELECT string_agg(Numero || ':' || Valor, ',' ORDER BY Numero) FROM pedidos"), QString("1:2,3:2"));
}

// A server restarted while four desks take orders: every order confirmed is there and whole,
// and every desk confirms orders again after the restart without being started again.
void TstPostgres::serverRestartUnderFourDesks()
{
    // Declared first and so destroyed last: the server stops only after the connections and worker
    // processes of this test are gone.
    OwnServer server;
    QVERIFY2(server.started, "the test's own PostgreSQL server did not start");
    vqtest::TempAlias unused; // sets the environment's alias file; replaced below
    QTemporaryDir dir;
    const QString aliasFile = dir.filePath("aliases.ini");
    QFile f(aliasFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The new server's standing database "postgres" is used, so none has to be created.
    f.write(QString("[Vorquell]\ndriver=postgres\nhost=%1\nport=%2\ndatabase=postgres\nuser=postgres\nbusy_timeout_ms=10000\n")
                .arg(server.host, server.port)
                .toUtf8());
    f.close();
    qputenv("VORQUELL_ALIASES", QFile::encodeName(aliasFile));
    {
        // The schema and the product are in place before any worker starts, so the four do not
        // build the same tables at once. The block closes this connection before the restart.
        TDados setup;
        setup.BancodeDados->connection().exec("INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1000000, 'Pão', 2)");
    }
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int p = 0; p < 4; ++p) {
        auto w = std::make_unique<QProcess>();
        w->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        w->start(VQ_ORDER_WORKER, {"400", QString::number(31 * (p + 1))});
        QVERIFY(w->waitForStarted());
        workers.push_back(std::move(w));
    }
    // Gives the desks time to be taking orders, so that the restart falls in the middle of their
    // work.
    QTest::qWait(1500);
    QVERIFY(server.restart());
    QSet<int> committed;
    int errors = 0;
    for (auto& w : workers) {
        QVERIFY(w->waitForFinished(240000));
        QCOMPARE(w->exitCode(), 0);
        // A confirmation counts as work after the restart only when an error came before it:
        // "committed, error, committed" passes, "committed, error" does not, and neither does a
        // desk that met no error at all.
        bool failed = false, workedAfter = false;
        for (const QByteArray& line : w->readAllStandardOutput().split('\n')) {
            if (line.startsWith("error")) {
                failed = true;
                ++errors;
            } else if (line.startsWith("committed")) {
                // The second word of the line is the order's number.
                committed << line.split(' ')[1].toInt();
                workedAfter = workedAfter || failed;
            }
        }
        QVERIFY2(workedAfter, "a desk confirmed nothing after the server came back");
    }
    qInfo("restart under four desks: %d orders confirmed, %d operations stopped by the restart", int(committed.size()), errors);
    TDados check;
    auto s = check.BancodeDados->connection().prepare("SELECT Numero FROM pedidos");
    QSet<int> stored;
    while (s->step())
        stored << s->value(0, ColumnType::Integer).toInt();
    s->reset();
    // Checked in this direction only: the server may hold an order no desk reported, when the
    // commit was done but its answer was lost in the restart.
    for (int n : committed)
        QVERIFY2(stored.contains(n), qPrintable(QString("confirmed order %1 lost").arg(n)));
    // Looks at every order stored, reported or not, for one without exactly 3 lines or with a
    // total other than 12; an order stored in part would be counted here.
    auto whole = check.BancodeDados->connection().prepare(
        "SELECT COUNT(*) FROM pedidos p WHERE (SELECT COUNT(*) FROM itens i WHERE i.Numero = p.Numero) <> 3 OR p.Valor <> 12");
    QVERIFY(whole->step());
    QCOMPARE(whole->value(0, ColumnType::Integer).toInt(), 0);
}

// The program's file backups are of SQLite files: on a server's database the command says so,
// and the program's start makes none.
QTEST_GUILESS_MAIN(TstPostgres)
#include "tst_postgres.moc"
