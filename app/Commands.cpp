/*
 * Runs the command-line commands: picks one by the first argument, hands the remaining arguments
 * to its function and turns the outcome into an exit status, 0 for done, 1 for failed and 2 for
 * arguments that name no command. The shop's database is found through one alias, whose driver
 * decides between copying a file and reading a server. Results go to standard output and failures
 * to standard error. What a command throws ends in one handler that prints it, but the automatic
 * backup first catches its own failures to leave a note of them.
 */
#include "app/Commands.h"

#include "app/Backups.h"
#include "app/Version.h"
#include "backup/Copy.h"
#include "backup/Folder.h"
#include "backup/Handle.h"
#include "backup/Restore.h"
#include "closing/ComandoExportar.h"
#include "copy/CopyCommand.h"
#include "copy/ServerBackup.h"
#include "data/base.h"
#include "platform/db/Alias.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/SqliteFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

const char* const usage =
    "Uso: vorquell [opção]\n"
    "Sem opção, abre o programa.\n"
    "\n"
    "  --backup [ARQUIVO]  grava agora uma cópia de segurança do banco de dados, na pasta das\n"
    "                      cópias automáticas ou em ARQUIVO (que não pode existir); pode ser\n"
    "                      usada com o programa aberto nas mesas\n"
    "  --restore ARQUIVO   confere ARQUIVO e o põe no lugar do banco de dados, que é guardado ao\n"
    "                      lado com a data no nome; o programa deve estar fechado em todas as mesas\n"
    "  --check [ARQUIVO]   confere a integridade do banco de dados (ou de ARQUIVO) e conta as linhas\n"
    "  --copy ORIGEM DESTINO\n"
    "                      copia todas as linhas do alias ORIGEM para o alias DESTINO, vazio, e as\n"
    "                      confere\n"
    "  --export PASTA [--de AAAA-MM-DD] [--ate AAAA-MM-DD] [--substituir]\n"
    "                      grava em PASTA os pedidos do período (todos, sem datas), seus itens e\n"
    "                      clientes como pedidos.csv, itens.csv e clientes.csv; arquivos que já\n"
    "                      existem só são substituídos com --substituir\n"
    "  --backup-auto       a cópia diária, quando ainda não há uma de hoje; o programa a inicia\n"
    "                      sozinho ao abrir\n"
    "  --version, -V       mostra a versão do programa e as do SQLite e do Qt com que ele roda\n"
    "  --help              mostra esta ajuda\n";

void say(const QString& text) { std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stdout); }

// The sentences passed in end with or without a full stop, so one is added only where it is
// missing.
void tell(const QString& sentence)
{
    QString text = sentence;
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    std::fputs(("vorquell: " + text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
}

// Lets a command report and end in one statement, `return fail(...)`. The automatic backup also
// calls it without the return, where a second sentence is still to follow.
int fail(const QString& sentence)
{
    tell(sentence);
    return 1;
}

// Lets an error's own sentence go on after a colon inside a longer one.
QString lowerFirst(QString s)
{
    if (!s.isEmpty())
        s[0] = s[0].toLower();
    return s;
}

// One line that the terminal rewrites in place; only whole percents are written.
backup::Progress progressLine()
{
    // Into a file or a pipe each percent goes on a line of its own, as nothing there can be
    // rewritten in place.
    const bool terminal = ::isatty(STDOUT_FILENO);
    // `last` lives in the returned function from one call to the next; at -1 it lets 0% be written
    // too.
    return [terminal, last = -1](int remaining, int total) mutable {
        // Multiplied as 64 bits, since pages times 100 would overflow an int beyond some 21
        // million pages. With 744 of 1000 pages remaining, 256 * 100 / 1000 gives 25. A total of
        // zero counts as finished.
        int percent = total > 0 ? int((qint64(total - remaining) * 100) / total) : 100;
        if (percent == last)
            return;
        last = percent;
        std::printf(terminal ? "\rCopiando: %d%%" : "Copiando: %d%%\n", percent);
        if (percent == 100) // the check that follows reads the whole copy again
            std::printf(terminal ? "\nConferindo a cópia...\n" : "Conferindo a cópia...\n");
        // The rewritten line has no line end, so without the flush it could stay in the buffer
        // unseen.
        std::fflush(stdout);
    };
}

const QString shopAlias = QStringLiteral("Vorquell");

db::AliasSettings alias() { return db::resolveAlias(shopAlias); }

// Whatever driver is not sqlite counts as a server.
bool onServer(const db::AliasSettings& a) { return a.driver != QLatin1String("sqlite"); }

// What only a desk's own database file allows: a server's database is never replaced or copied
// as a file.
db::AliasSettings fileAlias(const QString& refusal)
{
    // `refusal` ends the sentence thrown below, so each command can say what to use instead.
    db::AliasSettings a = alias();
    if (onServer(a))
        throw db::EAliasError(QStringLiteral("O alias Vorquell é um banco de dados no servidor PostgreSQL: ") + refusal);
    return a;
}

// A server that cannot be reached fails the backup before anything is made for it: no folder,
// no lock. The copy then connects on its own.
void reachServer()
{
    db::TDatabase server(nullptr, shopAlias);
    server.AliasName = shopAlias;
    TDados::useSchema(server);
    server.setConnected(true);
}

// A desk's database file is copied page by page; a server's database is read in one moment into
// a file of the same kind.
int backupNow(const QStringList& args)
{
    const db::AliasSettings a = alias();
    const bool server = onServer(a);
    // A missing file ends the command before a target or a backups folder is made.
    if (!server && !QFileInfo::exists(a.path))
        return fail(QStringLiteral("O banco de dados %1 não existe").arg(a.path));
    const backup::DatabaseKind kind = programDatabase();
    const backup::Progress progress = progressLine();
    // A named file stays outside the backups folder's routine: no lock is taken, and no older
    // backup is removed to make room for it.
    if (!args.isEmpty()) {
        const QString target = QFileInfo(args.first()).absoluteFilePath();
        // For a desk's file copyDatabase() would refuse an existing target as well, through
        // O_EXCL; asking here gives a plainer sentence before any work is done.
        if (QFileInfo::exists(target))
            return fail(QStringLiteral("%1 já existe; escolha outro nome").arg(target));
        backup::Counts counts = server ? dbcopy::backupToFile(shopAlias, target, kind, progress)
                                       : backup::copyDatabase(a.path, target, kind, progress, a.busyTimeoutMs);
        say(QStringLiteral("Cópia de segurança gravada em %1 (%2).").arg(target, backup::describeCounts(counts)));
        return 0;
    }
    backup::BackupFolder backups = server ? dbcopy::serverBackups(a) : backup::BackupFolder(a.path, a.backupDir);
    backups.busyTimeoutMs = a.busyTimeoutMs;
    if (server)
        reachServer();
    // take() checks and makes the folders again, but the lock file lies inside the folder, so both
    // steps have to come before the lock.
    backups.checkFolders();
    backup::makeBackupFolder(backups.folder);
    // Held until the function returns, over the whole of take(). That matters because take()
    // deletes the partial files it finds: without the lock, it could delete one that another
    // backup is still writing.
    backup::FolderLock lock(backups.folder);
    if (!lock.held())
        return fail(QStringLiteral("Outra cópia de segurança está sendo gravada em %1 agora; tente de novo em instantes").arg(backups.folder));
    // One moment serves the file's name, the rotation and the notice about future dates, so they
    // cannot disagree around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    // For a server, take() gets a function that writes the file in place of its own page copy. It
    // calls it with the partial name, and the final name is given only after the function returns
    // without throwing.
    const QString target = server ? backups.take(kind, [&](const QString& file) { dbcopy::backupToFile(shopAlias, file, kind, progress); }, now)
                                  : backups.take(kind, now, progress);
    say(QStringLiteral("Cópia de segurança gravada em %1.").arg(target));
    // The backup is made by now, so a notice goes to standard error but leaves the status at 0.
    if (const QString notice = backups.futureNotice(now); !notice.isEmpty())
        tell(notice);
    return 0;
}

// Started by the program at start, in a process of its own: quiet when there is nothing to do,
// and on failure leaves its sentence for the next start as well as on standard error.
int backupAutomatically()
{
    // Outside the try below: the failure note lies beside the database file, so until the alias
    // has given that path there is nowhere to leave one. A refusal here goes to runCommand()'s
    // handler.
    db::AliasSettings a = fileAlias(QStringLiteral("as cópias dele são feitas com vorquell --backup"));
    backup::BackupFolder backups(a.path, a.backupDir);
    backups.busyTimeoutMs = a.busyTimeoutMs;
    // Taken once, for the due test, the backup's name and the time told in a failure's sentence.
    const QDateTime now = QDateTime::currentDateTime();
    // The desks' own work comes first; a failure to yield only leaves the copy as quick as usual.
    [[maybe_unused]] int niceness = ::nice(10);
    try {
        backups.checkFolders();
        backup::makeBackupFolder(backups.folder);
        backup::FolderLock lock(backups.folder);
        // Two desks opening together may both start this. The one that finds the lock held leaves
        // quietly; one that gets it after the other has finished finds today's backup through
        // due(). Asked before the lock, due() could answer yes to both.
        if (!lock.held() || !backups.due(now))
            return 0;
        backups.take(programDatabase(), now);
        // Told at the next start, as a failure is.
        if (const QString notice = backups.futureNotice(now); !notice.isEmpty() && !backups.noteFailure(notice))
            return fail(QStringLiteral("O aviso não pôde ser guardado em %1: %2").arg(backups.failureNote(), notice));
        return 0;
    } catch (const std::exception& e) {
        // A fixed date format: the commands run before the program's locale is chosen.
        QString sentence = QStringLiteral("A cópia de segurança automática de %1 não foi feita: %2")
                               .arg(now.toString(QStringLiteral("dd/MM/yyyy HH:mm")), lowerFirst(QString::fromUtf8(e.what())));
        // Without the note the next start would show nothing, so the lost note is reported as
        // well; the failure itself follows either way.
        if (!backups.noteFailure(sentence))
            fail(QStringLiteral("O aviso da falha não pôde ser guardado em %1").arg(backups.failureNote()));
        return fail(sentence);
    }
}

int restore(const QStringList& args)
{
    // runCommand() passes on any number of arguments here, so they are counted in this function.
    if (args.size() != 1)
        return fail(QStringLiteral("--restore pede o arquivo da cópia de segurança: vorquell --restore ARQUIVO"));
    db::AliasSettings a = fileAlias(QStringLiteral("ele não é substituído por --restore; copie a cópia de segurança para um "
                                                   "banco de dados vazio do servidor com vorquell --copy (veja o README)"));
    const QString file = QFileInfo(args.first()).absoluteFilePath();
    backup::Restored r = backup::restoreDatabase(file, a.path, programDatabase(), QDateTime::currentDateTime());
    say(QStringLiteral("Banco de dados %1 restaurado de %2 (%3).").arg(a.path, file, backup::describeCounts(r.counts)));
    if (!r.kept.isEmpty())
        say(QStringLiteral("O banco de dados substituído foi guardado em %1.").arg(r.kept));
    return 0;
}

int check(const QStringList& args)
{
    if (args.size() > 1)
        return fail(QStringLiteral("--check confere um arquivo só"));
    // A backup's file is checked without the alias: a broken alias file does not stop it.
    const db::AliasSettings a = args.isEmpty() ? fileAlias(QStringLiteral("--check confere o arquivo de uma cópia de segurança "
                                                                          "dele: vorquell --check ARQUIVO"))
                                               : db::AliasSettings{};
    // With a file given, `a` holds only its defaults: its path goes unused, and its busyTimeoutMs
    // is what the opening below waits by.
    const QString path = args.isEmpty() ? a.path : QFileInfo(args.first()).absoluteFilePath();
    // Asked before isFile(), which is false for a folder too and would have it reported as
    // missing.
    if (QFileInfo(path).isDir())
        return fail(db::whatKeepsFromOpening(path));
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("O arquivo %1 não existe").arg(path));
    // Read-write for the same reason as the backup's source: nothing left beside the file.
    backup::Handle db = backup::Handle::readWrite(path, a.busyTimeoutMs);
    // One transaction around the check and the count, so that both see the same state while the
    // desks go on writing.
    db.exec("BEGIN");
    int version = backup::checkDatabase(db, path, programDatabase());
    backup::Counts counts = backup::countRows(db, programDatabase().tables);
    // Nothing was written; this only ends the read.
    db.exec("COMMIT");
    say(QStringLiteral("%1: íntegro, versão %2 do banco (%3).").arg(path).arg(version).arg(backup::describeCounts(counts)));
    return 0;
}

}

// The first argument alone decides: one that begins with "--", or is exactly "-V", names a
// command, and anything else returns nothing so that the windows open. So "-style fusion" starts
// the program, while "--style fusion" ends with status 2.
std::optional<int> runCommand(int& argc, char** argv)
{
    if (argc < 2 || (std::strncmp(argv[1], "--", 2) != 0 && std::strcmp(argv[1], "-V") != 0))
        return std::nullopt;
    const QString command = QString::fromLocal8Bit(argv[1]);
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    try {
        if (command == QLatin1String("--help")) {
            std::fputs(usage, stdout);
            return 0;
        }
        // The argument count is part of the match: "--version x" or "--backup a b" fits no branch
        // and falls to the usage text with status 2. --restore and --check count for themselves
        // and fail with status 1.
        if ((command == QLatin1String("--version") || command == QLatin1String("-V")) && args.isEmpty()) {
            say(versionText());
            return 0;
        }
        if (command == QLatin1String("--backup") && args.size() <= 1)
            return backupNow(args);
        if (command == QLatin1String("--backup-auto") && args.isEmpty())
            return backupAutomatically();
        if (command == QLatin1String("--restore"))
            return restore(args);
        if (command == QLatin1String("--check"))
            return check(args);
        if (command == QLatin1String("--export"))
            return exportCommand(args);
        if (command == QLatin1String("--copy")) {
            // The application object lasts until copyCommand() has returned. QCoreApplication
            // keeps referring to argc, so it needs a variable that outlives it, here the caller's
            // own.
            QCoreApplication app(argc, argv);
            return dbcopy::copyCommand(args);
        }
        // The 1 that fail() returns is dropped, as wrong usage has a status of its own.
        fail(QStringLiteral("Opção desconhecida ou argumentos a mais: %1").arg((QStringList(command) + args).join(QLatin1Char(' '))));
        std::fputs(usage, stderr);
        return 2;
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
}
