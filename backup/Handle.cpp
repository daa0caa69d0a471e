/*
 * Wraps SQLite connections so that a failure reaches the caller as a BackupError, and removes or
 * syncs files on disk. The constructor, exec and integer pass the result code and the engine's
 * text through describeFailure, which picks the wording. Errors thrown by exec and integer also
 * carry the code, so a caller can tell a locked database from one that is no database. Engine text
 * is copied into a QString before the statement or connection behind it is released.
 */
#include "backup/Handle.h"

#include "platform/db/SqliteFiles.h"
#include "platform/db/SqliteFunctions.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace backup {

Handle::Handle(const QString& path, int flags, int busyTimeoutMs) : m_path(path)
{
    // NOMUTEX turns off SQLite's own locking of the connection, so a Handle must not be used by
    // two threads at once.
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_h, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a connection, which holds the error text. It has to
        // be closed here, because the destructor does not run when the constructor throws.
        QString text = m_h ? errorText() : QString();
        sqlite3_close(m_h);
        m_h = nullptr;
        if (const QString kept = db::whatKeepsFromOpening(path); !kept.isEmpty())
            throw BackupError(kept, rc);
        throw BackupError(QStringLiteral("Não foi possível abrir %1: %2").arg(path, describeFailure(rc, text)));
    }
    // With 0, the default, a locked database fails at once with SQLITE_BUSY instead of waiting.
    sqlite3_busy_timeout(m_h, busyTimeoutMs);
    db::addSqliteFunctions(m_h); // an index built on them is checked and written through them
}

Handle Handle::readWrite(const QString& path, int busyTimeoutMs) { return Handle(path, SQLITE_OPEN_READWRITE, busyTimeoutMs); }

Handle::~Handle() { sqlite3_close_v2(m_h); }

QString Handle::errorText() const { return QString::fromUtf8(sqlite3_errmsg(m_h)); }

void Handle::exec(const char* sql)
{
    char* err = nullptr;
    int rc = sqlite3_exec(m_h, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString text = err ? QString::fromUtf8(err) : errorText();
        sqlite3_free(err);
        throw BackupError(QStringLiteral("%1: %2").arg(m_path, describeFailure(rc, text)), rc);
    }
}

qint64 Handle::integer(const QString& sql)
{
    sqlite3_stmt* s = nullptr;
    QByteArray u = sql.toUtf8();
    int rc = sqlite3_prepare_v2(m_h, u.constData(), int(u.size()), &s, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(s);
    // No row gives 0, and so does a NULL in the column; the caller cannot tell either from a
    // stored 0.
    qint64 value = rc == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    QString text = errorText();
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw BackupError(QStringLiteral("%1: %2").arg(m_path, describeFailure(rc, text)), rc);
    return value;
}

QString describeFailure(int resultCode, const QString& engineText)
{
    // The low byte is the primary code, so extended codes share its sentence: 517
    // (SQLITE_BUSY_SNAPSHOT) & 0xff is 5, SQLITE_BUSY.
    switch (resultCode & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("o disco está cheio");
    case SQLITE_IOERR:
        return QStringLiteral("erro de leitura ou gravação no disco (%1)").arg(engineText);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("o banco de dados está bloqueado por outro programa");
    case SQLITE_NOTADB:
        return QStringLiteral("não é um banco de dados");
    case SQLITE_CORRUPT:
        return QStringLiteral("o arquivo está danificado");
    case SQLITE_CANTOPEN:
        return QStringLiteral("o arquivo não pode ser aberto");
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("sem permissão de gravação");
    default:
        return engineText;
    }
}

void removeDatabaseFiles(const QString& path)
{
    // The empty suffix is the database itself. A file that is not there is no error, as the result
    // of remove is ignored.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

namespace {

// Serves folders as well as files: a new or renamed entry is durable only once its folder is
// synced.
void syncPath(const QString& path, int flags)
{
    int fd = ::open(QFile::encodeName(path).constData(), flags);
    bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw BackupError(QStringLiteral("Não foi possível gravar %1 no disco").arg(path));
}

}

void syncFile(const QString& path) { syncPath(path, O_RDONLY); }
void syncFolder(const QString& folder) { syncPath(folder, O_RDONLY | O_DIRECTORY); }

}
