// The backup of a shop database on a PostgreSQL server: the same kind of SQLite file as a desk's
// own backups, one moment of the server's database while another desk takes orders, and put back
// onto an empty database of the server with the copy command.
#include "data/base.h"
#include "tests/backup/Commands.h"
#include "tests/backup/Files.h"
#include "tests/backup/OrdersDesk.h"
#include "tests/support/TempAlias.h"

#include <QtTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vqtest;

namespace {

void addToAliasFile(const TempAlias& alias, const QString& text)
{
    QFile f(alias.aliasFile);
    QVERIFY(f.open(QIODevice::Append));
    f.write(text.toUtf8());
}

// A loopback port that was free a moment ago: nothing listens there.
int closedPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), size);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    ::close(s);
    return ntohs(a.sin_port);
}

}

class TstServerBackup : public QObject {
    Q_OBJECT
private slots:
    void backupWhileAnotherDeskTakesOrdersAndItsWayBack();
    void unreachableServerLeavesNothing_data();
    void unreachableServerLeavesNothing();
};

void TstServerBackup::backupWhileAnotherDeskTakesOrdersAndItsWayBack()
{
    TempAlias alias;
    const QString folder = alias.dir.filePath("copias");
    addToAliasFile(alias, "backup_dir=" + folder + "\n");
    OrdersDesk desk;
    QVERIFY2(desk.reach(10), "the desk took no orders");

    // Into the backups folder, named after the server's database, while the desk goes on.
    const Run dated = vorquell({"--backup"});
    QCOMPARE(dated.status, 0);
    QVERIFY2(dated.out.contains("Copiando: 100%"), qPrintable(describe(dated)));
    const QString file = writtenFile(dated);
    QVERIFY2(QFileInfo(file).fileName().contains(QRegularExpression("^" + alias.database + "-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.sqlite$")),
             qPrintable(describe(dated)));
    QCOMPARE(QFileInfo(file).absolutePath(), folder);
    QCOMPARE(modeOf(folder), 0700);
    QCOMPARE(modeOf(file), 0600);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList(QFileInfo(file).fileName())); // nothing partial left
    verifyWholeOrders(file);
    QVERIFY(valueOf(file, "SELECT COUNT(*) FROM pedidos").toInt() >= 10);

    // Never into a folder that is not there: a pen drive not mounted.
    const Run unmounted = vorquell({"--backup", alias.dir.filePath("pen/copia.sqlite")});
    QVERIFY2(unmounted.status == 1 && unmounted.err.contains("a pasta " + alias.dir.filePath("pen") + " não existe"),
             qPrintable(describe(unmounted)));
    QVERIFY(!QFileInfo::exists(alias.dir.filePath("pen")));

    // Into a file of the operator's choice, checked as any desk's backup.
    const QString named = alias.dir.filePath("pen.sqlite");
    QVERIFY2(desk.reach(desk.committed() + 5), "the desk stopped taking orders");
    const Run chosen = vorquell({"--backup", named});
    QCOMPARE(chosen.status, 0);
    QCOMPARE(writtenFile(chosen), named);
    QVERIFY2(chosen.out.contains(" pedidos, "), qPrintable(chosen.out));
    verifyWholeOrders(named);
    const Run check = vorquell({"--check", named});
    QVERIFY2(check.status == 0 && check.out.contains("íntegro"), qPrintable(describe(check)));
    QVERIFY2(desk.reach(desk.committed() + 5), "the desk stopped taking orders");
    desk.stop();

    // A server's database is not replaced by --restore: the backup is copied onto an empty one.
    const Run restore = vorquell({"--restore", named});
    QVERIFY2(restore.status > 0 && restore.err.contains("--copy"), qPrintable(describe(restore)));
    ServerDatabase empty;
    addToAliasFile(alias, "[Copia]\npath=" + named + "\n" + empty.aliasSection("Nova"));
    const Run back = vorquell({"--copy", "Copia", "Nova"});
    QVERIFY2(back.status == 0, qPrintable(describe(back)));
    QVERIFY2(back.out.contains(QString("pedidos: %1 linhas").arg(valueOf(named, "SELECT COUNT(*) FROM pedidos"))),
             qPrintable(describe(back)));
}

void TstServerBackup::unreachableServerLeavesNothing_data()
{
    QTest::addColumn<QString>("backupDir"); // under the test's folder; empty: the program's own
    QTest::addColumn<QStringList>("args");
    QTest::newRow("into the program's own folder") << "" << QStringList{"--backup"};
    QTest::newRow("into the alias's backup_dir") << "copias/loja" << QStringList{"--backup"};
    QTest::newRow("into a file") << "" << QStringList{"--backup", "@/copia.sqlite"};
}

// An alias naming a port where no server listens: the command fails with the reason, and no
// folder, lock or file of a backup is left behind.
void TstServerBackup::unreachableServerLeavesNothing()
{
    QFETCH(QString, backupDir);
    QFETCH(QStringList, args);
    QTemporaryDir home;
    const int port = closedPort();
    QVERIFY(port > 0);
    const QString aliasFile = home.filePath("aliases.ini");
    {
        QFile f(aliasFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QString("[Vorquell]\ndriver=postgres\nhost=127.0.0.1\nport=%1\ndatabase=loja\nuser=postgres\n").arg(port).toUtf8());
        if (!backupDir.isEmpty())
            f.write(("backup_dir=" + home.filePath(backupDir) + "\n").toUtf8());
    }
    const QByteArray aliases = qgetenv("VORQUELL_ALIASES"), data = qgetenv("XDG_DATA_HOME");
    qputenv("VORQUELL_ALIASES", QFile::encodeName(aliasFile));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("dados")));
    args.replaceInStrings("@", home.path());
    const QStringList before = treeState(home.path());
    const Run r = vorquell(args);
    qputenv("VORQUELL_ALIASES", aliases);
    qputenv("XDG_DATA_HOME", data);
    QVERIFY2(r.status == 1 && r.err.startsWith("vorquell: ") && !r.out.contains("gravada"), qPrintable(describe(r)));
    QCOMPARE(treeState(home.path()), before);
}

QTEST_GUILESS_MAIN(TstServerBackup)
#include "tst_server_backup.moc"
