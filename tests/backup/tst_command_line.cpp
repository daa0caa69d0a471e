// The program's command line as an operator types it: --help, a backup while another desk takes
// orders, --check, a restore and its refusals, with their exit statuses; a disk that fills
// during a backup; and the automatic backup at start, whose failure is told on standard error
// and shown once, in the standard error box, at the next start.
#include "app/Backups.h"
#include "backup/Folder.h"
#include "data/base.h"
#include "platform/db/SqliteDriver.h"
#include "tests/backup/Commands.h"
#include "tests/backup/Files.h"
#include "tests/backup/OrdersDesk.h"
#include "tests/support/Modal.h"
#include "tests/support/TempAlias.h"
#include "tests/support/UiTestMain.h"
#include "tests/support/Wait.h"

#include <QtTest>
#include <sqlite3.h>

using namespace vqtest;

namespace {

// The alias file of `alias` with a backup_dir= line added.
void useBackupDir(const TempAlias& alias, const QString& dir)
{
    QFile f(alias.aliasFile);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QString("[Vorquell]\ndriver=sqlite\npath=%1\nbackup_dir=%2\n").arg(alias.databasePath, dir).toUtf8());
}

// A backup of yesterday's in the default folder, and a copy of it named for each month of next
// year, as a clock set a year ahead once leaves them. Returns the files named for next year.
QStringList plantNextYear(const backup::BackupFolder& backups)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString yesterday = backups.take(programDatabase(), now.addDays(-1));
    QStringList names;
    for (int month = 1; month <= 12; ++month) {
        const QString name = backups.nameFor(QDateTime(QDate(now.date().year() + 1, month, 1), QTime(9, 0)));
        if (!QFile::copy(yesterday, name))
            return {};
        names << name;
    }
    return names;
}

}

class TstCommandLine : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QCOMPARE(takeModalLeftovers(), QStringList()); }
    void helpListsTheCommands();
    void versionNamesTheLibrariesItRunsWith_data();
    void versionNamesTheLibrariesItRunsWith();
    void refusedCommandsChangeNothing_data();
    void refusedCommandsChangeNothing();
    void backupCheckAndRestoreWhileAnotherDeskTakesOrders();
    void diskFillingDuringABackupLeavesAllAsItWas();
    void automaticBackupAtStart();
    void failedAutomaticBackupIsShownOnceAtTheNextStart();
    void backupByHandBesideBackupsNamedForNextYear();
    void automaticBackupBesideBackupsNamedForNextYear();
    void oneRuleForWhatIsTheProgramsFile_data();
    void oneRuleForWhatIsTheProgramsFile();
    void folderAndReadOnlyDiskSayWhatTheyAre_data();
    void folderAndReadOnlyDiskSayWhatTheyAre();
    void copyTellsEveryCentOfItsSums_data();
    void copyTellsEveryCentOfItsSums();
};

void TstCommandLine::helpListsTheCommands()
{
    const Run r = vorquell({"--help"});
    QCOMPARE(r.status, 0);
    for (const char* command : {"--backup [ARQUIVO]", "--restore ARQUIVO", "--check", "--version, -V", "--help"})
        QVERIFY2(r.out.contains(command), qPrintable(r.out));
    QVERIFY(r.err.isEmpty());
}

void TstCommandLine::versionNamesTheLibrariesItRunsWith_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("long") << "--version";
    QTest::newRow("short") << "-V";
}

// The libraries' versions are those loaded at run time, read here from the same libraries.
void TstCommandLine::versionNamesTheLibrariesItRunsWith()
{
    QFETCH(QString, option);
    const Run r = vorquell({option});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QString("Vorquell System %1\nSQLite %2\nQt %3\n").arg(VQ_PROJECT_VERSION, sqlite3_libversion(), qVersion()));
    QVERIFY(r.err.isEmpty());
    QCOMPARE(vorquell({option, "x"}).status, 2);
}

void TstCommandLine::refusedCommandsChangeNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    // "@" stands for the test's folder.
    QTest::newRow("unknown option") << QStringList{"--bakup"} << "Opção desconhecida ou argumentos a mais: --bakup";
    QTest::newRow("backup onto a file that exists") << QStringList{"--backup", "@/vorquell.sqlite"} << "já existe; escolha outro nome";
    QTest::newRow("backup beside another database's log") << QStringList{"--backup", "@/danificado"} << "Já existe um arquivo";
    QTest::newRow("backup into a missing folder") << QStringList{"--backup", "@/falta/copia.sqlite"} << "Não foi possível criar";
    QTest::newRow("backup into a folder it cannot write") << QStringList{"--backup"} << "Não foi possível gravar em @/backups/.trava";
    QTest::newRow("backup of two files") << QStringList{"--backup", "@/a", "@/b"} << "argumentos a mais";
    QTest::newRow("restore without a file") << QStringList{"--restore"} << "--restore pede o arquivo";
    QTest::newRow("restore of a missing file") << QStringList{"--restore", "@/falta.sqlite"} << "não existe";
    QTest::newRow("restore of a text file") << QStringList{"--restore", "@/aliases.ini"} << "não é um banco de dados do Vorquell";
    QTest::newRow("check of a missing file") << QStringList{"--check", "@/falta.sqlite"} << "não existe";
    QTest::newRow("check of a damaged file") << QStringList{"--check", "@/danificado.sqlite"} << "está danificado";
}

void TstCommandLine::refusedCommandsChangeNothing()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    TempAlias alias;
    fillShop(alias.databasePath);
    const QString damaged = alias.dir.filePath("danificado.sqlite");
    QVERIFY(QFile::copy(alias.databasePath, damaged));
    QVERIFY(QFile::copy(alias.databasePath, alias.dir.filePath("danificado-wal"))); // any file will do
    {
        QFile f(damaged);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(4096); // the header of the second page, a table's root
        f.write(QByteArray(16, '\xff'));
    }
    // The backups folder's lock cannot be opened (as on a read-only or full disk): not another
    // backup running.
    QVERIFY(QDir(alias.dir.path()).mkpath("backups/.trava"));
    args.replaceInStrings("@", alias.dir.path());
    error.replace("@", alias.dir.path());
    const QStringList before = folderState(alias.dir.path());

    const Run r = vorquell(args);
    QVERIFY2(r.status > 0, qPrintable(describe(r)));
    QVERIFY2(r.err.startsWith("vorquell: ") && r.err.contains(error), qPrintable(describe(r)));
    QVERIFY2(!r.out.contains("gravada") && !r.out.contains("restaurado"), qPrintable(describe(r)));
    QCOMPARE(folderState(alias.dir.path()), before);
}

void TstCommandLine::backupCheckAndRestoreWhileAnotherDeskTakesOrders()
{
    TempAlias alias;
    OrdersDesk desk;
    QVERIFY2(desk.reach(10), "the desk took no orders");

    const Run folder = vorquell({"--backup"});
    QCOMPARE(folder.status, 0);
    QVERIFY2(folder.out.contains("Copiando: 100%"), qPrintable(folder.out));
    const QString dated = writtenFile(folder);
    QVERIFY2(QFileInfo(dated).fileName().contains(QRegularExpression("^vorquell-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.sqlite$")),
             qPrintable(describe(folder)));
    QCOMPARE(QFileInfo(dated).absolutePath(), alias.dir.filePath("backups"));
    QCOMPARE(modeOf(alias.dir.filePath("backups")), 0700);
    QCOMPARE(modeOf(dated), 0600);
    verifyWholeOrders(dated);

    const QString copy = alias.dir.filePath("copia.sqlite");
    const Run named = vorquell({"--backup", copy});
    QCOMPARE(named.status, 0);
    QCOMPARE(writtenFile(named), copy);
    QVERIFY2(named.out.contains(" pedidos, "), qPrintable(named.out)); // the rows it holds
    QCOMPARE(modeOf(copy), 0600);
    verifyWholeOrders(copy);

    const Run inUse = vorquell({"--restore", copy});
    QVERIFY(inUse.status > 0);
    QVERIFY2(inUse.err.contains("está aberto em outro programa"), qPrintable(describe(inUse)));
    QVERIFY2(desk.reach(desk.committed() + 5), "the desk stopped taking orders");
    desk.stop();

    const Run check = vorquell({"--check"});
    QCOMPARE(check.status, 0);
    QVERIFY2(check.out.startsWith(alias.databasePath + ": íntegro, versão "), qPrintable(check.out));

    const QStringList saved = everyRow(copy);
    QVERIFY(everyRow(alias.databasePath) != saved);
    const Run restore = vorquell({"--restore", copy});
    QCOMPARE(restore.status, 0);
    QVERIFY2(restore.out.startsWith(QString("Banco de dados %1 restaurado de %2 (").arg(alias.databasePath, copy)),
             qPrintable(restore.out));
    QVERIFY2(restore.out.contains("O banco de dados substituído foi guardado em " + alias.dir.filePath("vorquell-substituido-")),
             qPrintable(restore.out));
    QCOMPARE(everyRow(alias.databasePath), saved);
}

// The backup folder is a small disk of its own (a memory file system in a mount namespace of
// the command's own) that the second backup fills.
void TstCommandLine::diskFillingDuringABackupLeavesAllAsItWas()
{
    if (QProcess::execute("unshare", {"--user", "--map-root-user", "--mount", "true"}) != 0)
        QSKIP("this machine lets no test mount a file system of its own (unshare --user --mount)");
    TempAlias alias;
    fillShop(alias.databasePath);
    addClients(alias.databasePath, 6000);
    const qint64 size = QFileInfo(alias.databasePath).size();
    QVERIFY2(size > 400 * 1024, qPrintable(QString::number(size)));
    const QString disk = alias.dir.filePath("disco");
    QVERIFY(QDir().mkdir(disk));
    useBackupDir(alias, disk);
    const QByteArray database = hashOf(alias.databasePath);
    const QStringList rows = everyRow(alias.databasePath);

    // Room for one backup and a half.
    const QString script = QString("mount -t tmpfs -o size=%1k,mode=0700 tmpfs \"$1\" || exit 9\n"
                                   "\"$0\" --backup >/dev/null || exit 8\n"
                                   "sleep 1\n" // the next backup's name is a second later
                                   "cd \"$1\"; ls -A; sha256sum vorquell-*.sqlite\n"
                                   "echo ---\n"
                                   "\"$0\" --backup >/dev/null; echo \"status $?\"\n"
                                   "echo ---\n"
                                   "ls -A; sha256sum vorquell-*.sqlite\n")
                               .arg(size * 3 / 2 / 1024);
    QProcess p;
    p.start("unshare", {"--user", "--map-root-user", "--mount", "sh", "-c", script, VQ_PROGRAM, disk});
    QVERIFY(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    const QStringList parts = out.split("---\n");
    QVERIFY2(p.exitCode() == 0 && parts.size() == 3, qPrintable(out + err));

    QCOMPARE(parts[1], QString("status 1\n"));
    QVERIFY2(err.contains("o disco está cheio"), qPrintable(err));
    QCOMPARE(parts[2], parts[0]); // the older backup as it was, and nothing left of the new one
    QCOMPARE(parts[0].count(QRegularExpression("^vorquell-.*\\.sqlite$", QRegularExpression::MultilineOption)), 1);
    QCOMPARE(hashOf(alias.databasePath), database);
    QCOMPARE(everyRow(alias.databasePath), rows);
    QCOMPARE(valueOf(alias.databasePath, "PRAGMA integrity_check"), QString("ok"));
}

void TstCommandLine::automaticBackupAtStart()
{
    TempAlias alias;
    fillShop(alias.databasePath);
    TDados dados;
    Dados = &dados;
    startAutomaticBackup(VQ_PROGRAM); // a box shown would be left to the watchdog
    Dados = nullptr;
    const backup::BackupFolder backups(alias.databasePath);
    // Done once the backup is in place and the process that took it has let go of the folder.
    QVERIFY(waitUntil([&] { return !backups.backupTimes().isEmpty() && backup::FolderLock(backups.folder).held(); }, 20000));
    QCOMPARE(everyRow(backups.nameFor(backups.newest(QDateTime::currentDateTime()))), everyRow(alias.databasePath));
    QCOMPARE(QDir(backups.folder).entryList({"*.sqlite"}, QDir::Files).size(), 1);
}

void TstCommandLine::failedAutomaticBackupIsShownOnceAtTheNextStart()
{
    TempAlias alias;
    fillShop(alias.databasePath);
    QFile plain(alias.dir.filePath("arquivo"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    useBackupDir(alias, "arquivo/copias"); // under a plain file: the folder cannot be made

    const Run failed = vorquell({"--backup-auto"});
    QCOMPARE(failed.status, 1);
    const QRegularExpressionMatch m = QRegularExpression("^vorquell: (A cópia de segurança automática de \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d não foi feita: "
                                                         "não foi possível criar a pasta de cópias de segurança [^\n]*\\.)\n$")
                                          .match(failed.err);
    QVERIFY2(m.hasMatch(), qPrintable(failed.err));
    const backup::BackupFolder backups(alias.databasePath, alias.dir.filePath("copias"));
    QCOMPARE(modeOf(backups.failureNote()), 0600);

    // The folder mended and today's backup taken by hand: the next start has only to tell.
    useBackupDir(alias, "copias");
    QCOMPARE(vorquell({"--backup"}).status, 0);
    TDados dados;
    Dados = &dados;
    auto first = answerMessageBox(QMessageBox::Ok);
    startAutomaticBackup(VQ_PROGRAM);
    QVERIFY(first->seen);
    QCOMPARE(first->icon, QMessageBox::Critical);
    QCOMPARE(first->text, m.captured(1));
    QVERIFY(!QFileInfo::exists(backups.failureNote()));

    startAutomaticBackup(VQ_PROGRAM); // nothing more to show
    Dados = nullptr;
    QCOMPARE(backups.backupTimes().size(), 1);
}

// The backup just written and the real ones before it stay; the files named for next year stay
// too, and the operator is told of them.
void TstCommandLine::backupByHandBesideBackupsNamedForNextYear()
{
    TempAlias alias;
    fillShop(alias.databasePath);
    const backup::BackupFolder backups(alias.databasePath);
    const QStringList future = plantNextYear(backups);
    QCOMPARE(future.size(), 12);
    const QStringList before = folderState(backups.folder);

    const Run r = vorquell({"--backup"});
    QCOMPARE(r.status, 0);
    const QString written = writtenFile(r);
    QVERIFY2(QFileInfo::exists(written), qPrintable(describe(r)));
    QCOMPARE(everyRow(written), everyRow(alias.databasePath));
    QStringList expected = before + QStringList(QFileInfo(written).fileName() + ' ' + hashOf(written));
    expected.sort();
    QCOMPARE(folderState(backups.folder).filter(".sqlite"), expected.filter(".sqlite"));
    QVERIFY2(r.err.startsWith("vorquell: A pasta " + backups.folder + " tem arquivos com nomes de cópias de segurança de datas futuras ("
                              + QFileInfo(future.first()).fileName() + ", "),
             qPrintable(describe(r)));
    QVERIFY2(r.err.contains(QFileInfo(future.last()).fileName()), qPrintable(r.err));
}

// The day's backup is taken all the same, and the next start tells of those files once.
void TstCommandLine::automaticBackupBesideBackupsNamedForNextYear()
{
    TempAlias alias;
    fillShop(alias.databasePath);
    const backup::BackupFolder backups(alias.databasePath);
    const QStringList future = plantNextYear(backups);
    QCOMPARE(future.size(), 12);
    const auto today = [&] {
        QStringList files;
        for (const QDateTime& t : backups.backupTimes())
            if (t.date() == QDate::currentDate())
                files << backups.nameFor(t);
        return files;
    };

    const Run first = vorquell({"--backup-auto"});
    QVERIFY2(first.status == 0 && first.err.isEmpty(), qPrintable(describe(first)));
    QCOMPARE(today().size(), 1);
    TDados dados;
    Dados = &dados;
    auto told = answerMessageBox(QMessageBox::Ok);
    startAutomaticBackup(VQ_PROGRAM);
    QVERIFY(told->seen);
    QCOMPARE(told->icon, QMessageBox::Critical);
    QVERIFY2(told->text.contains("datas futuras (" + QFileInfo(future.first()).fileName()), qPrintable(told->text));

    // Another day's backup, the same files still there: nothing more to tell.
    QVERIFY(QFile::remove(today().value(0)));
    const Run second = vorquell({"--backup-auto"});
    QVERIFY2(second.status == 0 && second.err.isEmpty(), qPrintable(describe(second)));
    QCOMPARE(today().size(), 1);
    startAutomaticBackup(VQ_PROGRAM); // a box shown would be left to the watchdog
    Dados = nullptr;
    for (const QString& f : future)
        QVERIFY2(QFileInfo::exists(f), qPrintable(f));
}

// The start, --check, the backups and the copy agree on what is the program's database: a
// first-release file (its tables, no version stored) is, and is backed up like any other.
void TstCommandLine::oneRuleForWhatIsTheProgramsFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("refusal"); // empty: the file is the program's
    QTest::newRow("first release") << "first release" << "";
    QTest::newRow("this release") << "this release" << "";
    QTest::newRow("a newer release") << "newer" << QString::fromUtf8("foi gravado por uma versão mais nova do programa");
    QTest::newRow("a table short") << "short" << QString::fromUtf8("não é um banco de dados deste programa: faltam as tabelas itens");
    QTest::newRow("a negative version") << "negative" << QString::fromUtf8("não é um banco de dados deste programa");
}

void TstCommandLine::oneRuleForWhatIsTheProgramsFile()
{
    QFETCH(QString, file);
    QFETCH(QString, refusal);
    TempAlias alias;
    if (file == "first release") {
        db::openSqlite({alias.databasePath, 300, TDados::schema(), 1, {}}).reset();
        execOn(alias.databasePath, "INSERT INTO clientes (Codigo, Nome) VALUES (1, 'Ana');"
                                   "INSERT INTO pedidos (Numero, Cliente, Valor) VALUES (1, 1, 9.5);"
                                   "PRAGMA user_version=0");
    } else {
        fillShop(alias.databasePath);
    }
    if (file == "newer")
        execOn(alias.databasePath, "PRAGMA user_version=99");
    else if (file == "short")
        execOn(alias.databasePath, "DROP TABLE itens");
    else if (file == "negative")
        execOn(alias.databasePath, "PRAGMA user_version=-1");
    {
        QFile f(alias.aliasFile);
        QVERIFY(f.open(QIODevice::Append));
        f.write(QString("[Copia]\ndriver=sqlite\npath=%1\n").arg(alias.dir.filePath("copia.sqlite")).toUtf8());
    }
    const QStringList rows = everyRow(alias.databasePath);

    for (const QStringList& args : {QStringList{"--check"}, QStringList{"--backup"}, QStringList{"--copy", "Vorquell", "Copia"}}) {
        const Run r = vorquell(args);
        if (refusal.isEmpty()) {
            QVERIFY2(r.status == 0, qPrintable(args.join(' ') + "\n" + describe(r)));
        } else {
            QVERIFY2(r.status > 0, qPrintable(args.join(' ') + "\n" + describe(r)));
            QVERIFY2(r.err.contains(refusal), qPrintable(args.join(' ') + "\n" + describe(r)));
        }
    }
    QStringList errors;
    {
        TDados dados(nullptr, [&](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    }
    if (refusal.isEmpty()) {
        QCOMPARE(errors, QStringList());
        QCOMPARE(valueOf(alias.databasePath, "PRAGMA user_version").toInt(), TDados::schemaVersion()); // upgraded
        QCOMPARE(everyRow(alias.databasePath), rows);
        const backup::BackupFolder backups(alias.databasePath);
        QCOMPARE(everyRow(backups.nameFor(backups.newest(QDateTime::currentDateTime()))), rows);
        QCOMPARE(everyRow(alias.dir.filePath("copia.sqlite")), rows);
        // The backup is of the file as it was: it is restored as one of the program's.
        const Run restored = vorquell({"--restore", backups.nameFor(backups.newest(QDateTime::currentDateTime()))});
        QVERIFY2(restored.status == 0, qPrintable(describe(restored)));
        QCOMPARE(everyRow(alias.databasePath), rows);
    } else {
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(refusal), qPrintable(errors[0]));
        QCOMPARE(everyRow(alias.databasePath), rows);
    }
}

// A folder named as the database, or a database on a disk mounted read-only, is told as what it
// is, by the start (here through --copy, which opens its source as the start does) and by the
// backups' commands, never as a file of another program.
void TstCommandLine::folderAndReadOnlyDiskSayWhatTheyAre_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    const QString folder = QString::fromUtf8("é uma pasta");
    const QString readOnly = QString::fromUtf8("somente leitura");
    QTest::newRow("folder, start") << "folder" << QStringList{"--copy", "Vorquell", "Copia"} << folder;
    QTest::newRow("folder, check") << "folder" << QStringList{"--check"} << folder;
    QTest::newRow("folder, check of a file") << "folder" << QStringList{"--check", "@"} << folder;
    QTest::newRow("folder, backup") << "folder" << QStringList{"--backup", "@copia.sqlite"} << folder;
    QTest::newRow("read-only disk, start") << "read-only" << QStringList{"--copy", "Vorquell", "Copia"} << readOnly;
    QTest::newRow("read-only disk, check") << "read-only" << QStringList{"--check"} << readOnly;
    QTest::newRow("read-only disk, backup") << "read-only" << QStringList{"--backup", "@copia.sqlite"} << readOnly;
}

void TstCommandLine::folderAndReadOnlyDiskSayWhatTheyAre()
{
    QFETCH(QString, place);
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    TempAlias alias;
    QTemporaryDir elsewhere;
    fillShop(alias.databasePath);
    QString database = alias.databasePath;
    if (place == "folder") {
        database = alias.dir.filePath("pasta.sqlite");
        QVERIFY(QDir().mkdir(database));
    }
    {
        QFile f(alias.aliasFile);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QString("[Vorquell]\ndriver=sqlite\npath=%1\n[Copia]\ndriver=sqlite\npath=%2\n")
                    .arg(database, elsewhere.filePath("copia.sqlite"))
                    .toUtf8());
    }
    args.replaceInStrings("@copia.sqlite", elsewhere.filePath("copia-de-seguranca.sqlite"));
    args.replaceInStrings("@", database);
    Run r;
    if (place == "read-only") {
        if (QProcess::execute("unshare", {"--user", "--map-root-user", "--mount", "true"}) != 0)
            QSKIP("this machine lets no test mount a file system of its own (unshare --user --mount)");
        const QString script = QString("mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" || exit 9\n"
                                       "shift; exec \"$@\"");
        QProcess p;
        p.start("unshare", QStringList{"--user", "--map-root-user", "--mount", "sh", "-c", script, "sh", alias.dir.path(),
                                       VQ_PROGRAM} + args);
        QVERIFY(p.waitForFinished(60000));
        r.status = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(r.status != 9, qPrintable(describe(r)));
    } else {
        r = vorquell(args);
    }
    QVERIFY2(r.status > 0, qPrintable(describe(r)));
    QVERIFY2(r.err.contains(error), qPrintable(describe(r)));
    QVERIFY2(!r.err.contains(QString::fromUtf8("não é um banco de dados")), qPrintable(describe(r)));
    QVERIFY(!QFile::exists(elsewhere.filePath("copia.sqlite")));
    QVERIFY(!QFile::exists(elsewhere.filePath("copia-de-seguranca.sqlite")));
}

// The copy's report gives each sum of money whole, past the 21 million that 32 bits of cents
// hold, and below zero.
void TstCommandLine::copyTellsEveryCentOfItsSums_data()
{
    QTest::addColumn<QString>("values"); // of the orders
    QTest::addColumn<QString>("told");
    QTest::newRow("past 32 bits") << "195217337.53" << "pedidos: 1 linhas, soma de Valor 195217337,53";
    QTest::newRow("past 2^32 cents") << "42949672.96, 0.01" << "pedidos: 2 linhas, soma de Valor 42949672,97";
    QTest::newRow("a refund of cents") << "-0.5" << "pedidos: 1 linhas, soma de Valor -0,50";
    QTest::newRow("a large refund") << "-30000000.01" << "pedidos: 1 linhas, soma de Valor -30000000,01";
}

void TstCommandLine::copyTellsEveryCentOfItsSums()
{
    QFETCH(QString, values);
    QFETCH(QString, told);
    TempAlias alias;
    {
        TDados setup;
    }
    int numero = 0;
    for (const QString& v : values.split(", "))
        execOn(alias.databasePath, QString("INSERT INTO pedidos (Numero, Valor) VALUES (%1, %2)").arg(++numero).arg(v).toUtf8().constData());
    {
        QFile f(alias.aliasFile);
        QVERIFY(f.open(QIODevice::Append));
        f.write(QString("[Copia]\ndriver=sqlite\npath=%1\n").arg(alias.dir.filePath("copia.sqlite")).toUtf8());
    }
    const Run r = vorquell({"--copy", "Vorquell", "Copia"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    QVERIFY2(r.out.contains("\n  " + told + "\n"), qPrintable(describe(r)));
}

VQ_UI_TEST_MAIN(TstCommandLine)
#include "tst_command_line.moc"
