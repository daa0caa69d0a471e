// The storage beneath: creating and opening database files, transactions, and bad input.
#include "Fixture.h"
#include "platform/db/Alias.h"
#include "platform/db/Errors.h"
#include "tests/support/LockHolder.h"

#include <QFile>
#include <QtTest>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace db;

class TstStorage : public QObject {
    Q_OBJECT
private slots:
    void newDatabaseIsBuiltAndPrivate();
    void rollbackRestoresStoredRows();
    void fileThatIsNotADatabaseIsLeftAlone();
    void defaultDataFolderIsCreated();
    void lockedDatabaseIsAnEngineError();
    void newerDatabaseIsRefused();
    void badAliasFiles_data();
    void badAliasFiles();
};

// The fixture alone creates no file; openAll() does, so the checks after it see a database built
// by that opening.
void TstStorage::newDatabaseIsBuiltAndPrivate()
{
    LayerFixture f;
    QVERIFY(!QFile::exists(f.alias.databasePath));
    f.openAll();
    struct stat st;
    QCOMPARE(stat(QFile::encodeName(f.alias.databasePath).constData(), &st), 0);
    // The mask drops the file type bits and keeps the permissions: 0600 lets the owner read and
    // write and gives group and others nothing.
    QCOMPARE(int(st.st_mode & 0777), 0600);
    QCOMPARE(f.count("PRAGMA user_version"), 1);
    // The journal mode is a text, so it is read through a statement of its own rather than
    // count().
    auto s = f.database->connection().prepare("PRAGMA journal_mode");
    s->step();
    QCOMPARE(s->value(0, ColumnType::Text).toString(), QString("wal"));
    s->reset();
    QCOMPARE(f.count("PRAGMA synchronous"), 2); // FULL
}

// One change of each kind goes into the transaction: an edited master, a deleted detail and an
// appended master. The counts must come back to 2 and 4, and the edited name to 'M1'.
void TstStorage::rollbackRestoresStoredRows()
{
    LayerFixture f;
    f.fill(2, 2);
    f.openAll();
    f.database->StartTransaction();
    f.master->Edit();
    f.masterNome->setAsString("mudado");
    f.master->Post();
    f.detail->First();
    f.detail->Delete();
    f.master->Append();
    f.masterNumero->setAsInteger(3);
    f.master->Post();
    f.database->Rollback();
    // The transaction touched no dataset: the table still shows what it had read.
    QCOMPARE(f.masterNumero->AsInteger(), 3);
    QCOMPARE(f.count("SELECT COUNT(*) FROM mestre"), 2);
    QCOMPARE(f.count("SELECT COUNT(*) FROM detalhe"), 4);
    QCOMPARE(f.count("SELECT COUNT(*) FROM mestre WHERE Nome = 'M1'"), 1);
    // Moving back to the first row shows the stored name again, not the "mudado" posted before the
    // rollback.
    f.master->First();
    QCOMPARE(f.masterNome->AsString(), QString("M1"));
}

// The file holds 4096 bytes of 'j', and must still hold exactly those after the connection is
// refused.
void TstStorage::fileThatIsNotADatabaseIsLeftAlone()
{
    vqtest::TempAlias alias;
    QByteArray junk(4096, 'j');
    QFile file(alias.databasePath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(junk);
    file.close();
    TDatabase d(nullptr, "BancoTeste");
    d.AliasName = "Vorquell";
    // With a schema given, an opening that took the file for a new database would have something
    // to write into it.
    d.NewDatabaseSchema = {"CREATE TABLE x (rid {rowid})"};
    QVERIFY_THROWS_EXCEPTION(EDBEngineError, d.setConnected(true));
    QVERIFY(!d.Connected());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), junk);
}

// None of the nested data folders exists beforehand, so connecting has to create the whole path as
// well as the file.
void TstStorage::defaultDataFolderIsCreated()
{
    QTemporaryDir home;
    // This variable names an alias file, so it is cleared to make the alias fall back on the
    // default path.
    qunsetenv("VORQUELL_ALIASES");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config"))); // no alias file there
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("dados/ainda/nao")));
    QCOMPARE(defaultDatabasePath(), home.filePath("dados/ainda/nao/vorquell/vorquell.sqlite"));
    TDatabase d(nullptr, "BancoTeste");
    d.AliasName = "Vorquell";
    d.NewDatabaseSchema = {"CREATE TABLE x (rid {rowid})"};
    d.setConnected(true);
    QVERIFY(QFile::exists(defaultDatabasePath()));
}

void TstStorage::lockedDatabaseIsAnEngineError()
{
    LayerFixture f;
    f.fill(1);
    f.openAll();
    // Another process holds the write lock for longer than the busy timeout.
    vqtest::LockHolder holder;
    QVERIFY(holder.lock(f.alias.databasePath));
    // Returns the engine's message, or an empty text if the post succeeds. Each call edits anew,
    // so the dataset must be in a state that allows it.
    auto postFails = [&] {
        f.master->Edit();
        f.masterNome->setAsString("espera");
        QString text;
        try {
            f.master->Post();
        } catch (const EDBEngineError& e) {
            text = e.message();
        }
        return text;
    };
    // The operator's sentence comes first, then SQLite's own message after the colon.
    const QString locked = "Outro terminal está usando o banco de dados; tente novamente em instantes: database is locked";
    // Outside a transaction the row is dropped: no later store can take it along.
    QCOMPARE(postFails(), locked);
    QCOMPARE(f.master->State(), TDataSetState::dsBrowse);
    QCOMPARE(f.masterNome->AsString(), QString("M1"));
    // Inside one it stays pending for the operator to confirm once the lock is gone.
    f.database->StartTransaction();
    QCOMPARE(postFails(), locked);
    QCOMPARE(f.master->State(), TDataSetState::dsEdit);
    holder.release();
    // The same pending edit is posted without being typed again, and the count below finds its
    // text stored.
    f.master->Post();
    f.database->Commit();
    QCOMPARE(f.count("SELECT COUNT(*) FROM mestre WHERE Nome = 'espera'"), 1);
}

// The version goes from the 1 a new database gets to 7, and the connection is closed because the
// refusal comes on connecting.
void TstStorage::newerDatabaseIsRefused()
{
    LayerFixture f;
    f.openAll();
    f.exec("PRAGMA user_version=7");
    f.database->setConnected(false);
    QVERIFY_THROWS_EXCEPTION(EDBEngineError, f.database->setConnected(true));
}

// The expected text is only a part of the message, matched with contains(). Empty content is a
// marker: it asks for an alias path that cannot be read.
void TstStorage::badAliasFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unknown alias") << QByteArray("[Outro]\npath=x.sqlite\n") << "Alias de banco de dados desconhecido: Vorquell";
    QTest::newRow("unknown driver") << QByteArray("[Vorquell]\ndriver=paradox\npath=x\n") << "driver de banco de dados desconhecido";
    QTest::newRow("no path") << QByteArray("[Vorquell]\ndriver=sqlite\n") << "falta o caminho do banco de dados";
    QTest::newRow("unreadable") << QByteArray() << QString::fromUtf8("Não foi possível ler o arquivo de aliases");
}

void TstStorage::badAliasFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QString path = dir.filePath("aliases.ini");
    if (content.isEmpty()) {
        // A folder cannot be read as a file whatever the user's rights, whereas removed
        // permissions would not stop root.
        QDir().mkpath(path); // a folder where the file should be
    } else {
        // The block closes the file, and so flushes it, before resolveAlias() reads it.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    qputenv("VORQUELL_ALIASES", QFile::encodeName(path));
    try {
        resolveAlias("Vorquell");
        // QFAIL records the failure and returns; it throws nothing here for the handler below to
        // catch.
        QFAIL("no error");
    } catch (const EDBEngineError& e) {
        QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(TstStorage)
#include "tst_storage.moc"
