#include "backup/Copy.h"

#include "backup/Handle.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <sqlite3.h>

#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace backup {
namespace {

// Small steps keep each lock on the source short for a reader in rollback mode; in WAL mode the
// open read transaction holds no writer back at all.
constexpr int pagesPerStep = 256;

void createOwnerOnly(const QString& target)
{
    checkNewFile(target);
    int fd = ::open(QFile::encodeName(target).constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (fd < 0)
        throw BackupError(QStringLiteral("Não foi possível criar %1: %2").arg(target, QString::fromLocal8Bit(strerror(errno))));
    ::fchmod(fd, 0600); // whatever the umask took away
    ::close(fd);
}

// Flushes what a step wrote before the next one writes more. Left to the end, the whole copy
// would reach the disk in one flush of hundreds of megabytes, and a desk's commit, which waits
// for a sync of its own, would wait behind it.
class StepSync {
public:
    explicit StepSync(const QString& target) : m_fd(::open(QFile::encodeName(target).constData(), O_RDONLY)), m_target(target) {}
    ~StepSync()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    StepSync(const StepSync&) = delete;
    StepSync& operator=(const StepSync&) = delete;
    void operator()() const
    {
        if (m_fd < 0 || ::fdatasync(m_fd) != 0)
            throw BackupError(QStringLiteral("Não foi possível gravar %1 no disco: %2").arg(m_target, QString::fromLocal8Bit(strerror(errno))));
    }

private:
    int m_fd;
    QString m_target;
};

// The engine's backup object, finished however the copy ends.
class PageCopy {
public:
    PageCopy(Handle& dest, Handle& source) : m_b(sqlite3_backup_init(dest.get(), "main", source.get(), "main")) {}
    ~PageCopy()
    {
        if (m_b)
            sqlite3_backup_finish(m_b);
    }
    PageCopy(const PageCopy&) = delete;
    PageCopy& operator=(const PageCopy&) = delete;
    sqlite3_backup* get() const { return m_b; }
    int finish() { return sqlite3_backup_finish(std::exchange(m_b, nullptr)); }

private:
    sqlite3_backup* m_b;
};

void copyPages(Handle& source, const QString& target, const Progress& progress)
{
    Handle dest(target, SQLITE_OPEN_READWRITE);
    const StepSync sync(target);
    // The file is thrown away on any failure, so it needs no journal of its own.
    dest.exec("PRAGMA journal_mode=OFF");
    PageCopy copy(dest, source);
    if (!copy.get())
        throw BackupError(QStringLiteral("A cópia de segurança não pôde começar: %1").arg(dest.errorText()));
    int rc;
    do {
        rc = sqlite3_backup_step(copy.get(), pagesPerStep);
        if (rc == SQLITE_OK)
            sync();
        if (progress)
            progress(sqlite3_backup_remaining(copy.get()), sqlite3_backup_pagecount(copy.get()));
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            QThread::msleep(5);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    QString engine = dest.errorText();
    int finish = copy.finish();
    if (rc != SQLITE_DONE)
        throw BackupError(QStringLiteral("A cópia de segurança falhou: %1").arg(describeFailure(rc, engine)));
    if (finish != SQLITE_OK)
        throw BackupError(QStringLiteral("A cópia de segurança falhou: %1").arg(describeFailure(finish, dest.errorText())));
}

}

void checkNewFile(const QString& target)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir())
        throw BackupError(QStringLiteral("Não foi possível criar %1: a pasta %2 não existe").arg(target, folder));
    // A log file left by another database of that name would be read into the copy.
    for (const char* suffix : {"-wal", "-journal"})
        if (QFileInfo::exists(target + QLatin1String(suffix)))
            throw BackupError(QStringLiteral("Já existe um arquivo %1%2; escolha outro nome").arg(target, QLatin1String(suffix)));
}

Counts copyDatabase(const QString& source, const QString& target, const DatabaseKind& kind,
                    const Progress& progress, int busyTimeoutMs)
{
    // Only read, but opened for writing: a read-only connection that is the last to close leaves
    // the log files of a WAL database behind it.
    Handle src(source, SQLITE_OPEN_READWRITE, busyTimeoutMs);
    src.exec("BEGIN");
    checkKind(src, source, kind); // the first read fixes the snapshot
    Counts taken = countRows(src, kind.tables);
    createOwnerOnly(target);
    try {
        copyPages(src, target, progress);
        // The snapshot is let go before the check, which reads the whole copy again: held, it
        // would keep the desks' log from being written back into the database meanwhile.
        src.exec("COMMIT");
        {
            Handle copy(target, SQLITE_OPEN_READWRITE);
            checkDatabase(copy, target, kind);
            Counts copied = countRows(copy, kind.tables);
            for (qsizetype i = 0; i < taken.size(); ++i)
                if (copied[i].second != taken[i].second)
                    throw BackupError(QStringLiteral("A cópia de segurança não confere com o banco de dados: %1 tem %2 linhas na cópia e %3 no banco")
                                          .arg(taken[i].first)
                                          .arg(copied[i].second)
                                          .arg(taken[i].second));
        }
        syncFile(target);
    } catch (...) {
        removeDatabaseFiles(target);
        throw;
    }
    return taken;
}

}
