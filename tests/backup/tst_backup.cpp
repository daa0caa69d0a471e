// Backups taken while orders are being taken, their rotation over a year, and restores: a round
// trip that gives back every row, and files or moments that are refused with nothing changed.
#include "app/Backups.h"
#include "backup/Copy.h"
#include "backup/Folder.h"
#include "backup/Handle.h"
#include "backup/Restore.h"
#include "data/base.h"
#include "tests/backup/Files.h"
#include "tests/backup/OrdersDesk.h"
#include "tests/support/TempAlias.h"

#include <QProcess>
#include <QtTest>

#include <unistd.h>

using namespace vqtest;

// Drives the backup and restore code directly, against a database that each test makes for itself
// under a fresh TempAlias. A backup folder is told the time by its caller, so a year of rotation
// runs without waiting and on known weekdays. Results are judged by comparing states: rows for
// databases that should hold the same data, hashes and folder listings for files that must not
// have changed. A slot with a _data partner runs once for each row there. Two child processes
// supply the other programs: a worker that commits orders and a holder that keeps the database
// open.
class TstBackup : public QObject {
    Q_OBJECT
private slots:
    void backupWhileTakingOrdersIsASnapshot();
    void yearOfDailyBackupsKeepsTheStatedSet();
    void fileOnlyNamedLikeABackupLeavesItDue();
    void rotationCountsAndRemovesOnlyBackups_data();
    void rotationCountsAndRemovesOnlyBackups();
    void restoreGivesBackEveryRow();
    void restoreWhereNoDatabaseIsLeft_data();
    void restoreWhereNoDatabaseIsLeft();
    void refusedRestoreChangesNothing_data();
    void refusedRestoreChangesNothing();
};

// Each backup is held up after its first step until the worker has committed two more orders,
// so that orders are stored while every copy is being made.
void TstBackup::backupWhileTakingOrdersIsASnapshot()
{
    // Made before everything else in the test, because the setup, the worker and the copies all
    // use the database it stands for.
    TempAlias alias;
    {
        // Opened and closed at once: this leaves the tables in place for addClients and the
        // worker.
        TDados setup;
    }
    addClients(alias.databasePath, 12000); // a copy of several steps
    OrdersDesk desk;
    // Some orders are stored before the first copy starts. The result is not looked at here, as
    // the check after the loop catches a worker that stopped.
    desk.reach(5);
    QList<backup::Counts> taken;
    for (int i = 0; i < 4; ++i) {
        const QString target = alias.dir.filePath(QString("copia%1.sqlite").arg(i));
        int steps = 0;
        // The copy calls this function between its steps, so waiting inside it holds the copy half
        // done. Only the first call waits, or each step would cost two more orders.
        taken << backup::copyDatabase(alias.databasePath, target, programDatabase(), [&](int, int) {
            if (steps++ == 0)
                desk.reach(desk.committed() + 2);
        });
        // With a single step the wait would come when everything was already copied, and the test
        // would prove nothing about orders stored meanwhile.
        QVERIFY(steps > 1);
        QCOMPARE(modeOf(target), 0600);
    }
    // reach() also returns when the worker has died, and nothing restarts it. If it is still
    // running now, it was running through all four copies, and each wait ended with its orders
    // committed.
    QVERIFY(desk.taking());
    desk.stop();
    for (int i = 0; i < 4; ++i) {
        const QString copy = alias.dir.filePath(QString("copia%1.sqlite").arg(i));
        verifyWholeOrders(copy);
        // The counts that copyDatabase returns must be those of the finished copy, not of the
        // database, which has moved on since.
        for (const auto& [table, rows] : taken[i])
            QCOMPARE(valueOf(copy, "SELECT count(*) FROM " + table).toLongLong(), rows);
        // Entry 0 of the counts is read as the orders. If copy 0 counted 6, two more were
        // committed before it ended, so copy 1 must count at least 8.
        if (i > 0) // the orders committed during the copy before are in this one, not in that
            QVERIFY(taken[i][0].second >= taken[i - 1][0].second + 2);
    }
}

// A shop open every day but Sunday, a backup each morning, through 2024.
void TstBackup::yearOfDailyBackupsKeepsTheStatedSet()
{
    TempAlias alias;
    fillShop(alias.databasePath);
    backup::BackupFolder backups(alias.databasePath);
    // 2024 has 366 days and 52 Sundays, so 314 backups are taken.
    for (QDate day(2024, 1, 1); day.year() == 2024; day = day.addDays(1)) {
        if (day.dayOfWeek() == Qt::Sunday)
            continue;
        // The minute follows the day of the month, 09:31 on the 31st, so the backups do not all
        // share one time of day.
        const QDateTime morning(day, QTime(9, day.day() % 50, 7));
        QVERIFY2(backups.due(morning), qPrintable(day.toString(Qt::ISODate)));
        const QString file = backups.take(programDatabase(), morning);
        QCOMPARE(file, backups.nameFor(morning));
        QVERIFY(!backups.due(morning.addSecs(12 * 3600)));
        // Seven daily, four weekly and twelve monthly backups, 23 at most. Checked after each
        // take, since it is take() that removes the older ones. One file can fill several places:
        // at the year's end only 20 are left.
        QVERIFY(backups.backupTimes().size() <= 7 + 4 + 12);
    }
    QList<QDateTime> times = backups.backupTimes();
    std::sort(times.begin(), times.end());
    QStringList days;
    for (const QDateTime& t : times)
        days << t.date().toString(Qt::ISODate);
    // The last open day of each month. 31 March and 30 June were Sundays, so the 30th and the 29th
    // stand for them. December's is the 31st, already among the daily ones.
    const QStringList monthly = {"2024-01-31", "2024-02-29", "2024-03-30", "2024-04-30", "2024-05-31", "2024-06-29",
                                 "2024-07-31", "2024-08-31", "2024-09-30", "2024-10-31", "2024-11-30"};
    // The last backup of each week, a Saturday in a full week. The two newest of the four weekly
    // ones are also daily ones and are listed there.
    const QStringList weekly = {"2024-12-14", "2024-12-21"}; // with Saturday the 28th and Tuesday the 31st
    // The last seven backups, not the last seven days: the 29th was a Sunday and has none.
    const QStringList daily = {"2024-12-24", "2024-12-25", "2024-12-26", "2024-12-27", "2024-12-28", "2024-12-30", "2024-12-31"};
    QCOMPARE(days, monthly + weekly + daily);
    QCOMPARE(modeOf(backups.folder), 0700);
    for (const QDateTime& t : times)
        QCOMPARE(modeOf(backups.nameFor(t)), 0600);
    QCOMPARE(everyRow(backups.nameFor(times.last())), everyRow(alias.databasePath));
}

// An empty or cut file named like this morning's backup (a copy by hand that failed) is no
// backup: the day's backup is still taken.
void TstBackup::fileOnlyNamedLikeABackupLeavesItDue()
{
    TempAlias alias;
    fillShop(alias.databasePath);
    backup::BackupFolder backups(alias.databasePath);
    const QDateTime now(QDate(2024, 5, 17), QTime(11, 0, 0));
    QVERIFY(QDir().mkpath(backups.folder));
    // No bytes at all, then the first bytes of a SQLite header. Truncate lets the second content
    // replace the first under the same name, 10:00 of the same day.
    for (const QByteArray& content : {QByteArray(), QByteArray("SQLite form")}) {
        QFile f(backups.nameFor(now.addSecs(-3600)));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        QVERIFY2(backups.due(now), content.constData());
    }
    // Taken at 10:59, a name apart from the planted 10:00, so the file left there does not stand
    // in its way.
    backups.take(programDatabase(), now.addSecs(-60));
    QVERIFY(!backups.due(now));
}

void TstBackup::rotationCountsAndRemovesOnlyBackups_data()
{
    QTest::addColumn<QString>("planted");
    QTest::newRow("backups named for each month of next year") << "future";
    QTest::newRow("text files") << "text";
    QTest::newRow("another program's databases") << "foreign";
    QTest::newRow("damaged copies") << "damaged";
    QTest::newRow("links to a backup elsewhere") << "link";
    QTest::newRow("backups of another user") << "other owner";
}

// A real backup from yesterday morning, and files named as backups that the rotation would
// count in its place (named later the same day, or after now) or remove (named earlier). None of
// them is counted or removed: the real one and the one taken now stay, and so does each of them.
void TstBackup::rotationCountsAndRemovesOnlyBackups()
{
    QFETCH(QString, planted);
    if (planted == "other owner" && ::geteuid() != 0)
        QSKIP("only the superuser can give a test's file to another user");
    TempAlias alias;
    fillShop(alias.databasePath);
    backup::BackupFolder backups(alias.databasePath);
    const QDateTime now(QDate(2024, 6, 12), QTime(9, 0)); // a Wednesday
    // Tuesday the 11th at 08:00, between the two names planted below for the same day, 07:00 and
    // 10:00.
    const QString real = backups.take(programDatabase(), now.addDays(-1).addSecs(-3600));

    QList<QDateTime> names;
    if (planted == "future")
        for (int month = 1; month <= 12; ++month)
            names << QDateTime(QDate(2025, month, 15), QTime(9, 0));
    else
        names << now.addDays(-1).addSecs(-2 * 3600) << now.addDays(-1).addSecs(3600);
    // Outside the backups folder, so that following a link to remove or rewrite its target would
    // show in the hash compared at the end.
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("copia.sqlite");
    QVERIFY(QFile::copy(real, outside));
    for (const QDateTime& t : names) {
        const QString file = backups.nameFor(t);
        if (planted == "link") {
            QVERIFY(QFile::link(outside, file));
            continue;
        }
        if (planted == "text") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Numero;Cliente\n1;2\n");
            continue;
        }
        if (planted == "foreign") {
            // A sound SQLite database with a version number, but without the program's tables:
            // opening without error is not enough to be counted.
            execOn(file, "CREATE TABLE contas (id INTEGER); PRAGMA user_version=1");
            continue;
        }
        QVERIFY(QFile::copy(real, file));
        if (planted == "damaged") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(4096); // the header of the second page, a table's root
            // The first 4096 bytes stay whole, so the file still begins as a SQLite database and
            // the damage shows only when more of it is read.
            f.write(QByteArray(16, '\xff'));
        } else if (planted == "other owner") {
            QCOMPARE(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
        }
    }
    // Taken once all is planted and before the new backup, so the real backup and each planted
    // file must reappear with the same hash.
    const QStringList before = treeState(backups.folder);
    const QByteArray outsideBefore = hashOf(outside);

    QVERIFY(backups.due(now)); // the newest backup is yesterday's
    const QString taken = backups.take(programDatabase(), now);
    QVERIFY(!backups.due(now.addSecs(3600)));
    // In the "future" case this also shows that names dated 2025 do not pass for the next day's
    // backup.
    QVERIFY(backups.due(now.addDays(1)));

    QStringList expected = before;
    // Written as treeState writes its entries, name, space and hash, then sorted into place: the
    // new backup is the only difference allowed.
    expected << QFileInfo(taken).fileName() + QLatin1Char(' ') + QString::fromLatin1(hashOf(taken));
    expected.sort();
    QCOMPARE(treeState(backups.folder), expected);
    QCOMPARE(everyRow(taken), everyRow(alias.databasePath));
    QCOMPARE(everyRow(real), everyRow(alias.databasePath));
    QCOMPARE(hashOf(outside), outsideBefore);
}

// Takes a copy, changes the database, restores, and then checks three databases: the restored one
// equals the copy, the one set aside holds the changed rows, and the copy itself is untouched.
void TstBackup::restoreGivesBackEveryRow()
{
    TempAlias alias;
    fillShop(alias.databasePath);
    const QString copy = alias.dir.filePath("copia.sqlite");
    backup::copyDatabase(alias.databasePath, copy, programDatabase());
    const QStringList saved = everyRow(copy);
    QCOMPARE(saved, everyRow(alias.databasePath));

    // Rows removed, altered and added, so a restore that merged the copy into the database instead
    // of replacing it would be found out.
    execOn(alias.databasePath, "DELETE FROM itens; UPDATE clientes SET Nome = 'outro'; INSERT INTO pedidos (Numero) VALUES (3)");
    const QStringList replaced = everyRow(alias.databasePath);
    // Fixed because it ends up in the name of the database set aside: 18:00 on 1 June gives
    // 2024-06-01-180000.
    const QDateTime now(QDate(2024, 6, 1), QTime(18, 0));
    backup::Restored r = backup::restoreDatabase(copy, alias.databasePath, programDatabase(), now);

    QCOMPARE(everyRow(alias.databasePath), saved);
    QCOMPARE(r.kept, alias.dir.filePath("vorquell-substituido-2024-06-01-180000.sqlite"));
    QCOMPARE(everyRow(r.kept), replaced);
    QCOMPARE(modeOf(alias.databasePath), 0600);
    QVERIFY(!QFileInfo::exists(alias.databasePath + ".restaurando"));
    QCOMPARE(everyRow(copy), saved); // the backup itself is left as it was
    // The program itself must be able to open the result. It finds two orders, as number 3 was
    // added after the copy and went with the replaced database.
    TDados after;
    QVERIFY(after.tbPedidos->Active());
    QCOMPARE(after.tbPedidos->RecordCount(), 2);
}

void TstBackup::restoreWhereNoDatabaseIsLeft_data()
{
    QTest::addColumn<bool>("destroyed");
    QTest::newRow("deleted") << false;
    QTest::newRow("overwritten with other bytes") << true;
}

// With nothing at the path, the restore has nothing to set aside; with unreadable bytes there, it
// must still keep them. Either way the copy's rows end up in place.
void TstBackup::restoreWhereNoDatabaseIsLeft()
{
    QFETCH(bool, destroyed);
    TempAlias alias;
    fillShop(alias.databasePath);
    const QString copy = alias.dir.filePath("copia.sqlite");
    backup::copyDatabase(alias.databasePath, copy, programDatabase());
    backup::removeDatabaseFiles(alias.databasePath);
    // 24 bytes repeated 400 times, 9600 in all. It has no rows to read, so the file set aside is
    // compared byte by byte.
    const QByteArray garbage = QByteArray("not a database any more ").repeated(400);
    if (destroyed) {
        QFile f(alias.databasePath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    const QDateTime now(QDate(2024, 6, 1), QTime(18, 0));
    backup::Restored r = backup::restoreDatabase(copy, alias.databasePath, programDatabase(), now);
    QCOMPARE(everyRow(alias.databasePath), everyRow(copy));
    if (destroyed) {
        QCOMPARE(r.kept, alias.dir.filePath("vorquell-substituido-2024-06-01-180000.sqlite"));
        QFile kept(r.kept);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), garbage);
    } else {
        QVERIFY(r.kept.isEmpty());
    }
    // The pattern would also match a log or an unfinished restore left beside the database. The
    // file set aside begins with "vorquell-" and is not matched.
    QCOMPARE(QDir(alias.dir.path()).entryList({"vorquell.sqlite*"}, QDir::Files), QStringList{"vorquell.sqlite"});
}

void TstBackup::refusedRestoreChangesNothing_data()
{
    // The reason is a part of the sentence the operator is shown, so each row must be refused for
    // its own cause and not merely fail.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("damaged") << "damaged" << "está danificado";
    QTest::newRow("text") << "text" << "não é um banco de dados do Vorquell";
    QTest::newRow("foreign database") << "foreign" << "faltam as tabelas pedidos";
    QTest::newRow("negative version") << "negative" << "não é um banco de dados deste programa (versão -1 do banco)";
    QTest::newRow("newer version") << "newer" << "versão mais nova do programa";
    QTest::newRow("database in use") << "in use" << "está aberto em outro programa";
    QTest::newRow("a log without its database") << "orphan log" << "sem o banco de dados";
}

// Starts from a good backup and spoils one thing. In the first five cases that is the backup file;
// in "in use" and "orphan log" the backup stays good and the place it would go to is what forbids
// the restore.
void TstBackup::refusedRestoreChangesNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    TempAlias alias;
    fillShop(alias.databasePath);
    QTemporaryDir elsewhere;
    const QString bad = elsewhere.filePath("arquivo.sqlite");
    backup::copyDatabase(alias.databasePath, bad, programDatabase());
    if (file == "damaged") {
        QFile f(bad);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(4096); // the header of the second page, a table's root
        f.write(QByteArray(16, '\xff'));
    } else if (file == "text") {
        QFile::remove(bad);
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Numero;Cliente\n1;2\n");
    } else if (file == "foreign") {
        // Without this the table would be added to a copy of the program's own database, which
        // would still have all its tables.
        QFile::remove(bad);
        execOn(bad, "CREATE TABLE contas (id INTEGER); PRAGMA user_version=1");
    } else if (file == "negative") {
        execOn(bad, "PRAGMA user_version=-1");
    } else if (file == "newer") {
        execOn(bad, "PRAGMA user_version=99");
    } else if (file == "orphan log") {
        // The program ends without closing its connection, its log left with commits in it; the
        // database itself is then deleted by mistake. Another database's log read into the
        // restored one would damage it.
        sqlite3* h = nullptr;
        sqlite3_open(QFile::encodeName(alias.databasePath).constData(), &h);
        db::addSqliteFunctions(h);
        // With automatic checkpoints off, the new row stays in the log instead of moving into the
        // database file.
        sqlite3_exec(h, "PRAGMA wal_autocheckpoint=0; INSERT INTO clientes (Codigo, Nome) VALUES (99, 'só no log')", nullptr, nullptr, nullptr);
        // Copied while the connection is open: closing the last connection moves the log into the
        // database and deletes it. The copy is renamed into place after that.
        QVERIFY(QFile::copy(alias.databasePath + "-wal", alias.dir.filePath("log")));
        sqlite3_close(h);
        QVERIFY(QFile::remove(alias.databasePath));
        QVERIFY(QFile::rename(alias.dir.filePath("log"), alias.databasePath + "-wal"));
    }
    QProcess holder;
    if (file == "in use") {
        holder.start(VQ_HOLDER, {alias.databasePath});
        // The holder prints "open" only after it has read from the database, so the restore cannot
        // start before the file is in use.
        QVERIFY(holder.waitForReadyRead(5000));
        QCOMPARE(holder.readAllStandardOutput(), QByteArray("open\n"));
    }
    // Taken after the holder has opened the database, so the files SQLite keeps beside an open one
    // are already counted.
    const QStringList before = folderState(alias.dir.path());
    // The backup lies in another folder, which the listing does not cover.
    const QByteArray backupBefore = hashOf(bad);
    try {
        backup::restoreDatabase(bad, alias.databasePath, programDatabase(), QDateTime::currentDateTime());
        // Leaves the test function at once; a holder still running is then killed by QProcess's
        // destructor.
        QFAIL("the restore was not refused");
    } catch (const backup::BackupError& e) {
        QVERIFY2(e.sentence().contains(reason), qPrintable(e.sentence()));
    }
    // Compared before the holder is killed, with the database still open as it was when the first
    // listing was made.
    QCOMPARE(folderState(alias.dir.path()), before);
    QCOMPARE(hashOf(bad), backupBefore);
    holder.kill();
    holder.waitForFinished();
}

// Runs with a QCoreApplication and no display; the tests need no windows, only what QProcess uses.
QTEST_GUILESS_MAIN(TstBackup)
#include "tst_backup.moc"
#include "platform/db/SqliteFunctions.h"
