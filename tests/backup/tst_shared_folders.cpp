// Backups beside files that someone else may have put there: links planted where a backup
// writes its lock and its failure note are not followed, and a database or backups folder that
// another user owns or may write to is refused, by the command line and at start, naming it.
#include "app/Backups.h"
#include "backup/Folder.h"
#include "data/base.h"
#include "tests/backup/Commands.h"
#include "tests/backup/Files.h"
#include "tests/support/Modal.h"
#include "tests/support/TempAlias.h"
#include "tests/support/UiTestMain.h"

#include <QtTest>

#include <unistd.h>

using namespace vqtest;

namespace {

// Truncates the file, so these lines replace the alias TempAlias wrote rather than adding to it.
// An empty backupDir leaves the key out. A failed QVERIFY returns from this helper alone, not from
// the test that called it.
void writeAliasFile(const TempAlias& alias, const QString& backupDir)
{
    QFile f(alias.aliasFile);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QString("[Vorquell]\ndriver=sqlite\npath=%1\n").arg(alias.databasePath).toUtf8());
    if (!backupDir.isEmpty())
        f.write(QString("backup_dir=%1\n").arg(backupDir).toUtf8());
}

// Matches by prefix, so whatever treeState puts after the note's name on its line does not matter.
// Both snapshots must pass through here before they are compared, because a refused automatic
// backup may write or change the note.
QStringList withoutNote(QStringList state)
{
    state.removeIf([](const QString& line) { return line.startsWith("vorquell.sqlite.falha-backup"); });
    return state;
}

}

// Each row builds its own TempAlias, so none depends on links, owners or modes left by the one
// before.
class TstSharedFolders : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after every data row, so a dialog left behind fails the row that opened
    // it.
    void cleanup() { QCOMPARE(takeModalLeftovers(), QStringList()); }
    void plantedLinksAreNotFollowed_data();
    void plantedLinksAreNotFollowed();
    void foldersOthersMayChangeAreRefused_data();
    void foldersOthersMayChangeAreRefused();
};

// Each place is tried with and without a target: an existing file would show an overwrite through
// the link, a missing one a file created through it.
void TstSharedFolders::plantedLinksAreNotFollowed_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("error");
    // "@" stands for the test's folder; the link points to @/outra/alvo.
    QTest::newRow("lock to a new file, by hand") << "backups/.trava" << false << "--backup"
                                                  << "@/backups/.trava é um link simbólico";
    QTest::newRow("lock to a file of the user's, automatic") << "backups/.trava" << true << "--backup-auto"
                                                              << "@/backups/.trava é um link simbólico";
    QTest::newRow("failure note to a file of the user's") << "vorquell.sqlite.falha-backup" << true << "--backup-auto"
                                                           << "não foi possível criar a pasta de cópias de segurança";
    QTest::newRow("failure note to a new file") << "vorquell.sqlite.falha-backup" << false << "--backup-auto"
                                                 << "não foi possível criar a pasta de cópias de segurança";
}

// Plants the link, runs the real command, then checks the target and, for automatic backups, the
// note that reports the failure.
void TstSharedFolders::plantedLinksAreNotFollowed()
{
    QFETCH(QString, link);
    QFETCH(bool, targetExists);
    QFETCH(QString, command);
    QFETCH(QString, error);
    TempAlias alias;
    fillShop(alias.databasePath);
    const QDir dir(alias.dir.path());
    error.replace("@", dir.path());
    QVERIFY(dir.mkpath("outra"));
    QVERIFY(dir.mkpath("backups"));
    // Sets owner-only access whatever the umask, so the run gets as far as the lock instead of
    // stopping at a folder others may write to.
    QFile::setPermissions(dir.filePath("backups"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString target = dir.filePath("outra/alvo");
    if (targetExists) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("importante\n");
    }
    if (link.endsWith("falha-backup")) { // a backup that fails: its folder cannot be made
        // A plain file stands where the parent folder should be, so creating arquivo/copias fails
        // even for the superuser, which a permission bit would not ensure.
        QFile plain(dir.filePath("arquivo"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        writeAliasFile(alias, "arquivo/copias");
    }
    // The target comes first, the link's own path second. Without targetExists the link dangles,
    // which is allowed.
    QVERIFY(QFile::link(target, dir.filePath(link)));
    const QByteArray targetBefore = hashOf(target);

    const Run r = vorquell({command});
    QVERIFY2(r.status == 1 && r.err.contains(error), qPrintable(describe(r)));
    QCOMPARE(hashOf(target), targetBefore);
    QCOMPARE(QFileInfo::exists(target), targetExists);
    if (command == "--backup-auto") {
        const backup::BackupFolder backups(alias.databasePath);
        QFileInfo note(backups.failureNote());
        // isFile() follows links, so isSymLink() is what proves the planted link was replaced by a
        // real file.
        QVERIFY(note.isFile() && !note.isSymLink());
        QCOMPARE(modeOf(note.filePath()), 0600);
        QFile f(note.filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(QString::fromUtf8(f.readAll()).contains(error), qPrintable(note.filePath()));
        // System and Hidden also list dangling links and dot files, so a leftover beside the note
        // would show up here.
        QCOMPARE(dir.entryList({"*falha-backup*"}, QDir::Files | QDir::Hidden | QDir::System), QStringList("vorquell.sqlite.falha-backup"));
    }
}

// The change column holds an octal mode, or "owner" for a chown. An empty folder means the test's
// folder itself, and an empty command marks the row that must be accepted.
void TstSharedFolders::foldersOthersMayChangeAreRefused_data()
{
    QTest::addColumn<QString>("folder"); // under the test's folder, which holds the database
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("error");
    // Capital or not as it opens the sentence or follows the automatic backup's own.
    const QString writable = "pasta %1 @%2 pode ser alterada por outros usuários";
    const QString owned = "pasta %1 @%2 pertence a outro usuário";
    // Both places are filled at once, and the test later puts its path for "@": "pasta das cópias
    // de segurança @/backups pode ser alterada por outros usuários".
    QTest::newRow("backups folder writable by its group, by hand")
        << "backups" << "770" << "--backup" << writable.arg("das cópias de segurança", "/backups");
    // The leading 1 is the sticky bit; the folder is still refused with it.
    QTest::newRow("backups folder writable by all, automatic")
        << "backups" << "1777" << "--backup-auto" << writable.arg("das cópias de segurança", "/backups");
    QTest::newRow("backups folder of another user") << "backups" << "owner" << "--backup" << owned.arg("das cópias de segurança", "/backups");
    QTest::newRow("database folder writable by all") << "" << "777" << "--backup" << writable.arg("do banco de dados", "");
    QTest::newRow("database folder others may only read") << "" << "755" << "" << ""; // no refusal
    QTest::newRow("database folder of another user, automatic") << "" << "owner" << "--backup-auto" << owned.arg("do banco de dados", "");
}

void TstSharedFolders::foldersOthersMayChangeAreRefused()
{
    QFETCH(QString, folder);
    QFETCH(QString, change);
    QFETCH(QString, command);
    QFETCH(QString, error);
    // Skips this row only; the mode rows run for any user.
    if (change == "owner" && ::geteuid() != 0)
        QSKIP("only the superuser can give a test's folder to another user");
    TempAlias alias;
    fillShop(alias.databasePath);
    const QDir dir(alias.dir.path());
    error.replace("@", dir.path());
    const QString changed = dir.filePath(folder);
    QVERIFY(dir.mkpath(changed));
    const QByteArray path = QFile::encodeName(changed);
    if (change == "owner")
        QCOMPARE(::chown(path.constData(), 65534, 65534), 0);
    else
        QCOMPARE(::chmod(path.constData(), mode_t(change.toInt(nullptr, 8))), 0);
    // Taken after the change of owner or mode, so the comparison shows only what the command did.
    const QStringList before = treeState(dir.path());

    if (command.isEmpty()) {
        const Run r = vorquell({"--backup"});
        QVERIFY2(r.status == 0, qPrintable(describe(r)));
        return;
    }
    const Run r = vorquell({command});
    QVERIFY2(r.status == 1 && r.err.startsWith("vorquell: ") && r.err.contains(error), qPrintable(describe(r)));
    QCOMPARE(withoutNote(treeState(dir.path())), withoutNote(before));

    // The next start says so in the standard error box, and starts no backup there.
    TDados dados;
    Dados = &dados;
    // Set up before the call, since a modal box would otherwise wait for an answer.
    auto told = answerMessageBox(QMessageBox::Ok);
    startAutomaticBackup(VQ_PROGRAM);
    // Cleared before the checks: a failing one returns at once, and the global would be left
    // pointing at the destroyed local.
    Dados = nullptr;
    QVERIFY(told->seen);
    QCOMPARE(told->icon, QMessageBox::Critical);
    QVERIFY2(told->text.contains(error), qPrintable(told->text));
    // The trailing star also catches partial files whose names go on after .sqlite.
    QCOMPARE(QDir(dir.filePath("backups")).entryList({"*.sqlite*"}, QDir::Files), QStringList());
}

VQ_UI_TEST_MAIN(TstSharedFolders)
#include "tst_shared_folders.moc"
