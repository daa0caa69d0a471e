#include "backup/Restore.h"

#include "backup/Handle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

namespace backup {
namespace {

// A byte copy, with the write-ahead log beside it when there is one, so that a file taken from
// a live database keeps its last commits.
void copyIn(const QString& file, const QString& incoming)
{
    removeDatabaseFiles(incoming);
    for (const char* suffix : {"", "-wal"}) {
        QString from = file + QLatin1String(suffix);
        if (*suffix && !QFileInfo::exists(from))
            continue;
        QString to = incoming + QLatin1String(suffix);
        if (!QFile::copy(from, to)) {
            removeDatabaseFiles(incoming);
            throw BackupError(QStringLiteral("Não foi possível copiar %1 para %2").arg(from, QFileInfo(to).absolutePath()));
        }
        ::chmod(QFile::encodeName(to).constData(), 0600);
    }
}

// The engine reads the log files beside a path into whatever database is there, so one left by
// a database that was deleted, or that is no database any more, would be read into the restored
// one.
void refuseOrphanLog(const QString& database)
{
    for (const char* suffix : {"-wal", "-journal"})
        if (QFileInfo(database + QLatin1String(suffix)).size() > 0)
            throw BackupError(QStringLiteral("O arquivo %1%2 ficou sem o banco de dados %1; feche o Vorquell em todas as mesas, "
                                             "guarde esse arquivo em outra pasta e tente de novo")
                                  .arg(database, QLatin1String(suffix)));
}

Counts checkIncoming(const QString& file, const QString& incoming, const DatabaseKind& kind)
{
    Handle copy(incoming, SQLITE_OPEN_READWRITE);
    checkDatabase(copy, file, kind);
    Counts counts = countRows(copy, kind.tables);
    // Whatever the copy's log held goes into the file, which then stands alone.
    copy.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return counts;
}

}

Restored restoreDatabase(const QString& file, const QString& database, const DatabaseKind& kind,
                         const QDateTime& now)
{
    QFileInfo source(file);
    if (!source.isFile())
        throw BackupError(QStringLiteral("O arquivo %1 não existe").arg(file));
    QFileInfo target(database);
    if (!target.absoluteDir().exists())
        throw BackupError(QStringLiteral("A pasta do banco de dados %1 não existe").arg(target.absolutePath()));
    if (source.canonicalFilePath() == target.canonicalFilePath())
        throw BackupError(QStringLiteral("%1 já é o banco de dados em uso").arg(file));

    if (!target.exists())
        refuseOrphanLog(database);

    const QString incoming = database + QStringLiteral(".restaurando");
    Restored done;
    try {
        copyIn(file, incoming);
        done.counts = checkIncoming(file, incoming, kind);
        syncFile(incoming);
    } catch (...) {
        removeDatabaseFiles(incoming);
        throw;
    }

    if (!target.exists()) {
        // A link, unlike a rename, never replaces a database that a program made there meanwhile.
        const int linked = ::link(QFile::encodeName(incoming).constData(), QFile::encodeName(database).constData());
        removeDatabaseFiles(incoming);
        if (linked != 0)
            throw BackupError(QStringLiteral("Não foi possível pôr o banco de dados em %1: %2").arg(database, QString::fromLocal8Bit(strerror(errno))));
        syncFolder(target.absolutePath());
        return done;
    }

    try {
        // Every program with the database open holds a lock on it even while idle, so the
        // exclusive lock is had only when none has; held until the new file is in place, it
        // keeps a program from starting on the old one meanwhile.
        Handle live(database, SQLITE_OPEN_READWRITE);
        live.exec("PRAGMA locking_mode=EXCLUSIVE");
        bool readable = true;
        try {
            live.exec("BEGIN EXCLUSIVE");
            live.exec("COMMIT");
        } catch (const BackupError& e) {
            const int code = e.resultCode() & 0xff;
            if (code == SQLITE_BUSY)
                throw BackupError(QStringLiteral("O banco de dados %1 está aberto em outro programa; feche o Vorquell em todas as mesas e tente de novo").arg(database));
            // A file that is no database any more (the very reason to restore, at times) is
            // open in no program: the program opens none such.
            if (code != SQLITE_NOTADB)
                throw;
            readable = false;
        }
        // The old database's own log is written into it before it is set aside, or a log left
        // beside the path would be read into the restored one.
        // Out of WAL mode too, while the lock is held: closing this connection after the new
        // file took the name would otherwise remove the log by that name, which a program
        // started on the new file may already own.
        if (readable) {
            live.exec("PRAGMA wal_checkpoint(TRUNCATE)");
            live.exec("PRAGMA journal_mode=DELETE");
        } else
            refuseOrphanLog(database);

        const QString suffix = target.suffix().isEmpty() ? QString() : QLatin1Char('.') + target.suffix();
        done.kept = target.absoluteDir().filePath(target.completeBaseName() + QStringLiteral("-substituido-")
                                                  + now.toString(QStringLiteral("yyyy-MM-dd-HHmmss")) + suffix);
        if (::link(QFile::encodeName(database).constData(), QFile::encodeName(done.kept).constData()) != 0)
            throw BackupError(QStringLiteral("Não foi possível guardar o banco de dados substituído em %1: %2").arg(done.kept, QString::fromLocal8Bit(strerror(errno))));
        if (::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(database).constData()) != 0) {
            QFile::remove(done.kept);
            throw BackupError(QStringLiteral("Não foi possível pôr o banco de dados em %1").arg(database));
        }
        syncFolder(target.absolutePath());
    } catch (...) {
        removeDatabaseFiles(incoming);
        throw;
    }
    return done;
}

}
