// Where the data goes: which files an alias may open or create, what is refused without a
// byte changed, and who may read what is created.
#include "platform/db/Alias.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/settings/DeskSettings.h"
#include "tests/support/TempAlias.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace db;

namespace {

// The tables a new file is given. Their names are also the ones reported as absent when a file
// belongs to another program.
const QStringList schema{"CREATE TABLE mestre (rid {rowid}, Nome VARCHAR(30))", "CREATE TABLE detalhe (rid {rowid}, Qtd INTEGER)"};

// Connects and gives back the alias error's text, or an empty string when the connection was made.
// Other kinds of error pass through to the test.
QString connectError(TDatabase& d)
{
    try {
        d.setConnected(true);
    } catch (const EAliasError& e) {
        return e.message();
    }
    return QString();
}

// One database object as a run of the program would have it. Tests put it in a block of its own so
// that its connection is gone before the next step.
struct Base {
    TDatabase d{nullptr, "BancoTeste"};
    Base()
    {
        d.AliasName = "Vorquell";
        d.NewDatabaseSchema = schema;
    }
};

void writeAliases(const QString& file, const QString& path)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QString("[Vorquell]\ndriver=sqlite\npath=%1\n").arg(path).toUtf8());
}

// Builds a file directly through SQLite, without the program's own code. Closing the last
// connection also clears away the WAL files, so a test starts from the database file alone.
void sqlite(const QString& path, const QStringList& statements)
{
    sqlite3* h = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
    for (const QString& s : statements)
        QCOMPARE(sqlite3_exec(h, s.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
}

QByteArray bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int mode(const QString& path)
{
    struct stat st;
    // Gives the permission bits only, or -1 when the file is not there, which equals no expected
    // mode.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// A machine with no alias file: the default database, in a data folder not made yet.
void noAliasFile(const QTemporaryDir& home)
{
    // An earlier test may have left the variable set, and it would lead to that test's alias file.
    qunsetenv("VORQUELL_ALIASES");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    // Two levels deep, so that more than one folder has to be made.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("dados/ainda")));
}

// The mask belongs to the whole process, so the old one is put back when the scope ends, also when
// a check fails and returns early.
struct Umask {
    explicit Umask(mode_t m) : old(::umask(m)) {}
    ~Umask() { ::umask(old); }
    mode_t old;
};

}

class TstFiles : public QObject {
    Q_OBJECT
private slots:
    // The question is shared by the whole process: without this, a test would be answered by the
    // one installed before it.
    void init() { setCreationQuestion({}); }
    void missingPlacesAreErrors();
    void newFileIsMadeOnlyWhenTheOperatorSaysSo();
    void otherFilesAreRefusedUntouched_data();
    void otherFilesAreRefusedUntouched();
    void lockedFileIsNotRefused();
    void createdFoldersAndFilesArePrivate();
    void journalFilesTakeTheDatabaseMode();
    void relativeBaseFoldersAreIgnored_data();
    void relativeBaseFoldersAreIgnored();
};

void TstFiles::missingPlacesAreErrors()
{
    QTemporaryDir dir;
    // An alias file named in the environment that is not there: never the default database.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("dados")));
    qputenv("VORQUELL_ALIASES", QFile::encodeName(dir.filePath("nenhum.ini")));
    {
        Base b;
        QCOMPARE(connectError(b.d),
                 QString::fromUtf8("O arquivo de aliases %1, indicado em VORQUELL_ALIASES, não existe").arg(dir.filePath("nenhum.ini")));
        QVERIFY(b.d.Refused());
    }
    // Not even the default database's folder was made.
    QVERIFY(!QFile::exists(dir.filePath("dados")));
    // A path in a folder that is not there (a typing error, a share not mounted).
    const QString aliases = dir.filePath("aliases.ini");
    writeAliases(aliases, dir.filePath("compartilhada/vorquell.sqlite"));
    qputenv("VORQUELL_ALIASES", QFile::encodeName(aliases));
    int asked = 0;
    // Counts each call and answers yes, so a missing folder that got as far as the question would
    // show in the count.
    setCreationQuestion([&](const QString&) { return ++asked, true; });
    Base b;
    const QString expected = QString::fromUtf8("O banco de dados %1 não pode ser aberto: a pasta %2 não existe")
                                 .arg(dir.filePath("compartilhada/vorquell.sqlite"), dir.filePath("compartilhada"));
    QCOMPARE(connectError(b.d), expected);
    QVERIFY(!QFile::exists(dir.filePath("compartilhada")));
    // Once refused, the same run meets the same error without looking again.
    QDir(dir.path()).mkdir("compartilhada");
    QCOMPARE(connectError(b.d), expected);
    // A missing folder is an error by itself; the operator is not offered to create anything.
    QCOMPARE(asked, 0);
}

void TstFiles::newFileIsMadeOnlyWhenTheOperatorSaysSo()
{
    vqtest::TempAlias alias;
    QStringList asked;
    bool answer = false;
    // Holds answer by reference, so changing the variable later changes the reply without
    // installing a new question.
    setCreationQuestion([&](const QString& path) { return asked << path, answer; });
    {
        Base b;
        QCOMPARE(connectError(b.d), QString::fromUtf8("O banco de dados %1 não existe e não foi criado").arg(alias.databasePath));
        QCOMPARE(asked, QStringList{alias.databasePath}); // the full path
        QVERIFY(!QFile::exists(alias.databasePath));
    }
    answer = true;
    {
        Base b;
        QCOMPARE(connectError(b.d), QString());
        QVERIFY(b.d.Connected());
    }
    QVERIFY(QFile::exists(alias.databasePath));
    {
        Base b; // an existing file is opened without a question
        QCOMPARE(connectError(b.d), QString());
    }
    // One question was answered no and one yes; opening the existing file added none.
    QCOMPARE(asked.size(), 2);
    // The default database of a machine with no alias file is made without a question.
    QTemporaryDir home;
    noAliasFile(home);
    Base b;
    QCOMPARE(connectError(b.d), QString());
    QVERIFY(QFile::exists(defaultDatabasePath()));
    QCOMPARE(asked.size(), 2);
}

void TstFiles::otherFilesAreRefusedUntouched_data()
{
    QTest::addColumn<QStringList>("statements"); // empty: the file is written as `content`
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("found");
    const QString notOurs = QString::fromUtf8("O arquivo %1 não é um banco de dados deste programa");
    QTest::newRow("empty file") << QStringList() << QByteArray()
                                << QString::fromUtf8("O arquivo %1 está vazio: não é um banco de dados deste programa");
    // Bytes without SQLite's header; the words in parentheses are the engine's own.
    QTest::newRow("not a database") << QStringList() << QByteArray(4096, 'j') << notOurs + " (file is not a database)";
    // A valid SQLite file, so it is refused for the tables it lacks and not for its format.
    QTest::newRow("another program's") << QStringList{"CREATE TABLE agenda (x)"} << QByteArray()
                                       << notOurs + ": faltam as tabelas mestre, detalhe";
    // Merely reading a database in WAL mode can create files beside it, which is what the check of
    // the folder's list looks for.
    QTest::newRow("another program's, WAL") << QStringList{"PRAGMA journal_mode=WAL", "CREATE TABLE agenda (x)"} << QByteArray()
                                            << notOurs + ": faltam as tabelas mestre, detalhe";
    // One table present is not enough, and only the absent one is named.
    QTest::newRow("a table short") << QStringList{"CREATE TABLE mestre (rid INTEGER PRIMARY KEY, Nome VARCHAR(30))"} << QByteArray()
                                   << notOurs + ": faltam as tabelas detalhe";
    // Both tables are there, so the version number alone causes the refusal: 9 is above the 1 this
    // program opens.
    QTest::newRow("a newer release's") << QStringList{"CREATE TABLE mestre (x)", "CREATE TABLE detalhe (x)", "PRAGMA user_version=9"}
                                       << QByteArray()
                                       << QString::fromUtf8("O arquivo %1 foi gravado por uma versão mais nova do programa (versão 9 do "
                                                            "banco; esta abre até a 1)");
}

void TstFiles::otherFilesAreRefusedUntouched()
{
    QFETCH(QStringList, statements);
    QFETCH(QByteArray, content);
    QFETCH(QString, found);
    vqtest::TempAlias alias;
    if (statements.isEmpty()) {
        QFile f(alias.databasePath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    } else {
        sqlite(alias.databasePath, statements);
    }
    // The content and the list of files are taken before connecting, so a changed byte and a file
    // left behind are both noticed.
    const QByteArray before = bytes(alias.databasePath);
    const QStringList filesBefore = QDir(alias.dir.path()).entryList(QDir::Files);
    Base b;
    QCOMPARE(connectError(b.d), found.arg(alias.databasePath));
    QVERIFY(!b.d.Connected());
    QCOMPARE(bytes(alias.databasePath), before);
    QCOMPARE(QDir(alias.dir.path()).entryList(QDir::Files), filesBefore); // no -wal, -shm or journal left
}

// A file another program holds locked for a moment is this program's all the same: the operator
// is told to try again, and the next try opens it.
void TstFiles::lockedFileIsNotRefused()
{
    vqtest::TempAlias alias(200);
    {
        // Lets the program make the file itself, so that nothing but the lock can stop the later
        // opening.
        Base b;
        QCOMPARE(connectError(b.d), QString());
    }
    sqlite(alias.databasePath, {"PRAGMA journal_mode=DELETE"}); // as an older release left it
    QProcess holder;
    // The lock is held by another process, as from another terminal. In DELETE journal mode an
    // exclusive transaction keeps readers out too, which it would not do in WAL mode.
    holder.start("python3", {"-c",
                             "import sqlite3,sys,time\n"
                             "c=sqlite3.connect(sys.argv[1],isolation_level=None)\n"
                             "c.execute('BEGIN EXCLUSIVE')\n"
                             "print('locked',flush=True)\n"
                             "time.sleep(30)\n",
                             alias.databasePath});
    // The word is printed after the transaction begins, so once it arrives the lock is held.
    QVERIFY(holder.waitForReadyRead(10000));
    Base b;
    try {
        b.d.setConnected(true);
        QFAIL("opened under another program's lock");
    } catch (const EAliasError& e) {
        // An alias error would mean that the file was refused as not ours; a lock must come as an
        // engine error.
        QFAIL(qPrintable(e.message()));
    } catch (const EDBEngineError& e) {
        QVERIFY2(e.message().startsWith(QString::fromUtf8("Outro terminal está usando o banco de dados")), qPrintable(e.message()));
    }
    // Only a refusal is remembered, so the same object may try again.
    QVERIFY(!b.d.Refused());
    holder.kill();
    // The lock ends with the process, so its end is awaited before the second try.
    holder.waitForFinished();
    QCOMPARE(connectError(b.d), QString());
    QVERIFY(b.d.Connected());
}

void TstFiles::createdFoldersAndFilesArePrivate()
{
    // With nothing masked, the modes found below are those the program asked for, not the work of
    // the user's mask.
    Umask open(0);
    QTemporaryDir home;
    noAliasFile(home);
    Base b;
    QCOMPARE(connectError(b.d), QString());
    // A write makes sure the -wal and -shm files exist to be checked.
    b.d.connection().exec("INSERT INTO mestre (Nome) VALUES ('x')");
    // The intermediate folders are made by the program as well, so they are held to the same mode
    // as the last one.
    for (const char* folder : {"dados", "dados/ainda", "dados/ainda/vorquell"})
        QCOMPARE(mode(home.filePath(folder)), 0700);
    const QString file = defaultDatabasePath();
    for (const QString& path : {file, file + "-wal", file + "-shm"})
        QCOMPARE(mode(path), 0600);
}

void TstFiles::journalFilesTakeTheDatabaseMode()
{
    Umask open(0);
    vqtest::TempAlias alias;
    {
        Base b;
        QCOMPARE(connectError(b.d), QString());
    }
    ::chmod(QFile::encodeName(alias.databasePath).constData(), 0640);
    Base b;
    QCOMPARE(connectError(b.d), QString());
    b.d.connection().exec("INSERT INTO mestre (Nome) VALUES ('x')");
    // The journal files follow the 0640 now on the database, not the 0600 it was created with.
    for (const QString& path : {alias.databasePath + "-wal", alias.databasePath + "-shm"})
        QCOMPARE(mode(path), 0640);
}

// A base folder given as a relative path is ignored, as the XDG rules say: it would name another
// folder from every working folder the program is started in.
void TstFiles::relativeBaseFoldersAreIgnored_data()
{
    QTest::addColumn<QString>("config"); // "@" stands for an absolute folder of the test's
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("configUsed"); // relative to the home folder, or to "@"
    QTest::addColumn<QString>("dataUsed");
    QTest::newRow("absolute") << "@/cfg" << "@/dat" << "@/cfg" << "@/dat";
    QTest::newRow("relative") << "cfg" << "dat" << ".config" << ".local/share";
    QTest::newRow("dot relative") << "./cfg" << "../dat" << ".config" << ".local/share";
    // An empty text here means the variable is removed, not set to nothing.
    QTest::newRow("unset") << "" << "" << ".config" << ".local/share";
    // Each folder is judged by itself: a relative data folder does not discard the absolute
    // configuration folder.
    QTest::newRow("relative data only") << "@/cfg" << "dat" << "@/cfg" << ".local/share";
}

void TstFiles::relativeBaseFoldersAreIgnored()
{
    QFETCH(QString, config);
    QFETCH(QString, data);
    QFETCH(QString, configUsed);
    QFETCH(QString, dataUsed);
    // Three separate folders, so a file made in the wrong one can be told by its place.
    QTemporaryDir home, work, absolute;
    // The home and working folders are given back however the case ends.
    struct Restore {
        QByteArray home = qgetenv("HOME");
        QString work = QDir::currentPath();
        // Declared after the temporary folders, so it runs before they are removed and the process
        // is no longer inside one of them.
        ~Restore()
        {
            QDir::setCurrent(work);
            qputenv("HOME", home);
        }
    } restore;
    qputenv("HOME", QFile::encodeName(home.path()));
    QVERIFY(QDir::setCurrent(work.path()));
    // Turns "@/cfg" into a path in the absolute folder and leaves other texts, such as "../dat",
    // as they are.
    const auto place = [&](QString p) {
        return p.startsWith('@') ? p.replace(0, 1, absolute.path()) : p;
    };
    // An expected place without "@" lies in the home folder: ".config" becomes the .config of the
    // temporary home.
    const auto used = [&](const QString& p) { return p.startsWith('@') ? place(p) : home.filePath(p); };
    // Cleared so that the paths below come from the base folders and not from the environment of
    // whoever runs the tests.
    qunsetenv("VORQUELL_ALIASES");
    qunsetenv("VORQUELL_MESA");
    for (const auto& [name, value] : {std::pair{"XDG_CONFIG_HOME", config}, std::pair{"XDG_DATA_HOME", data}}) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(place(value)));
    }

    QCOMPARE(aliasFilePath(), used(configUsed) + "/vorquell/aliases.ini");
    QCOMPARE(settings::deskSettingsPath(), used(configUsed) + "/vorquell/mesa.ini");
    QCOMPARE(defaultDatabasePath(), used(dataUsed) + "/vorquell/vorquell.sqlite");
    {
        // Connecting shows that the file is really created at the path reported above.
        Base b;
        QCOMPARE(connectError(b.d), QString());
    }
    QVERIFY(QFile::exists(used(dataUsed) + "/vorquell/vorquell.sqlite"));
    // Following "dat" as given would have made a folder here.
    QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList()); // nothing made here
}

QTEST_GUILESS_MAIN(TstFiles)
#include "tst_files.moc"
