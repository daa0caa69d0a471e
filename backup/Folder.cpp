#include "backup/Folder.h"

#include "backup/Handle.h"
#include "backup/OwnFiles.h"
#include "backup/Rotation.h"
#include "platform/db/SqliteFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

#include <utility>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace backup {
namespace {

const QString stampFormat = QStringLiteral("yyyy-MM-dd-HHmmss");
const QString suffix = QStringLiteral(".sqlite");
const QString partial = QStringLiteral(".parcial");

}

BackupFolder::BackupFolder(const QString& db, const QString& backupDir) : database(db)
{
    QFileInfo info(db);
    folder = backupDir.isEmpty() ? info.absoluteDir().filePath(QStringLiteral("backups")) : QDir(backupDir).absolutePath();
}

QString BackupFolder::nameFor(const QDateTime& at) const
{
    return QDir(folder).filePath(QFileInfo(database).completeBaseName() + QLatin1Char('-') + at.toString(stampFormat) + suffix);
}

namespace {

// The files named as backups of `base` in `folder`, with the moment each name gives.
QList<std::pair<QDateTime, QString>> namedBackups(const QString& folder, const QString& base)
{
    const QRegularExpression pattern(QLatin1Char('^') + QRegularExpression::escape(base)
                                     + QStringLiteral("-(\\d{4}-\\d{2}-\\d{2}-\\d{6})\\.sqlite$"));
    QList<std::pair<QDateTime, QString>> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::System)) {
        QRegularExpressionMatch m = pattern.match(name);
        if (!m.hasMatch())
            continue;
        QDateTime t = QDateTime::fromString(m.captured(1), stampFormat);
        if (t.isValid())
            files.append({t, QDir(folder).filePath(name)});
    }
    return files;
}

// A name alone makes no backup: the file is the user's own, opens, and holds a whole database
// of `kind`.
bool isBackup(const QString& file, const DatabaseKind& kind)
{
    if (!isOwnFile(file))
        return false;
    try {
        Handle h(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW);
        checkDatabase(h, file, kind);
        return true;
    } catch (const BackupError&) {
        return false;
    }
}

}

QList<QDateTime> BackupFolder::backupTimes() const
{
    QList<QDateTime> times;
    for (const auto& [t, file] : namedBackups(folder, QFileInfo(database).completeBaseName()))
        times << t;
    return times;
}

namespace {

// The first bytes every database file of the engine begins with: an empty or cut file by a
// backup's name (a copy by hand that failed) is none, and must not hold back the day's backup.
// Cheap, unlike the rotation's whole check, as the due check runs at every start.
bool beginsAsDatabase(const QString& file)
{
    static const QByteArray header("SQLite format 3", 16); // with its closing zero
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    char first[16];
    const bool whole = ::read(fd, first, sizeof first) == ssize_t(sizeof first);
    ::close(fd);
    return whole && QByteArray(first, sizeof first) == header;
}

}

QDateTime BackupFolder::newest(const QDateTime& now) const
{
    QDateTime last;
    for (const auto& [t, file] : namedBackups(folder, QFileInfo(database).completeBaseName()))
        if (t <= now && (!last.isValid() || t > last) && isOwnFile(file) && beginsAsDatabase(file))
            last = t;
    return last;
}

bool BackupFolder::due(const QDateTime& now) const
{
    // By the calendar, not by 24 hours: a shop that opens at 9:10 after opening at 9:30 the day
    // before still gets that day's backup.
    QDateTime last = newest(now);
    return !last.isValid() || last.date() < now.date();
}

QString BackupFolder::futureNotice(const QDateTime& now) const
{
    QStringList future;
    for (const auto& [t, file] : namedBackups(folder, QFileInfo(database).completeBaseName()))
        if (t > now)
            future << QFileInfo(file).fileName();
    future.sort();
    const QString record = QDir(folder).filePath(QStringLiteral(".futuras"));
    const QStringList told = QString::fromUtf8(readOwnFile(record).value_or(QByteArray())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList untold;
    for (const QString& name : future)
        if (!told.contains(name))
            untold << name;
    // A record that cannot be written only has the same files told again next time.
    if (future.isEmpty())
        ::unlink(QFile::encodeName(record).constData());
    else if (future != told)
        writeOwnFile(record, future.join(QLatin1Char('\n')).toUtf8() + '\n');
    if (untold.isEmpty())
        return {};
    return QStringLiteral("A pasta %1 tem arquivos com nomes de cópias de segurança de datas futuras (%2); eles não contam como "
                          "cópias nem são apagados: confira a data do computador e tire-os dessa pasta")
        .arg(folder, untold.join(QLatin1String(", ")));
}

void BackupFolder::checkFolders() const
{
    checkOwnFolder(QFileInfo(database).absolutePath(), QStringLiteral("do banco de dados"));
    checkOwnFolder(folder, QStringLiteral("das cópias de segurança"));
}

QString BackupFolder::take(const DatabaseKind& kind, const QDateTime& now, const Progress& progress) const
{
    return take(kind, [&](const QString& file) { copyDatabase(database, file, kind, progress, busyTimeoutMs); }, now);
}

QString BackupFolder::take(const DatabaseKind& kind, const Writer& write, const QDateTime& now) const
{
    checkFolders();
    makeBackupFolder(folder);
    const QString target = nameFor(now);
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        throw BackupError(QStringLiteral("Já existe uma cópia de segurança com o nome %1").arg(target));
    // A copy cut short by a crash or a power cut is only ever a partial file.
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*") + partial + QStringLiteral("*")}, QDir::Files))
        QFile::remove(QDir(folder).filePath(name));
    const QString work = target + partial;
    try {
        write(work);
    } catch (...) {
        removeDatabaseFiles(work);
        throw;
    }
    if (::rename(QFile::encodeName(work).constData(), QFile::encodeName(target).constData()) != 0) {
        removeDatabaseFiles(work);
        throw BackupError(QStringLiteral("Não foi possível dar o nome %1 à cópia de segurança").arg(target));
    }
    syncFolder(folder);

    // Counted by the rotation, a file named for later (a clock set wrong once) or one that is no
    // backup would take the place of a real one, which would then be removed.
    QList<std::pair<QDateTime, QString>> counted;
    for (const auto& [t, file] : namedBackups(folder, QFileInfo(database).completeBaseName()))
        if (file == target || (t < now && isBackup(file, kind)))
            counted.append({t, file});
    QList<QDateTime> times;
    for (const auto& [t, file] : counted)
        times << t;
    const QList<QDateTime> keep = backupsToKeep(times);
    for (const auto& [t, file] : counted)
        if (file != target && !keep.contains(t))
            QFile::remove(file);
    return target;
}

QString BackupFolder::failureNote() const { return database + QStringLiteral(".falha-backup"); }

bool BackupFolder::noteFailure(const QString& sentence) const { return writeOwnFile(failureNote(), sentence.toUtf8()); }

QString BackupFolder::takeFailure() const
{
    const std::optional<QByteArray> note = readOwnFile(failureNote());
    if (!note)
        return {};
    ::unlink(QFile::encodeName(failureNote()).constData());
    return QString::fromUtf8(*note).trimmed();
}

FolderLock::FolderLock(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral(".trava"));
    // A link by that name, planted in a folder that may be shared, is not followed: the lock
    // would create or hold whatever file it points to.
    m_fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    const int error = m_fd < 0 ? errno : 0;
    if (error == ELOOP)
        throw BackupError(QStringLiteral("%1 é um link simbólico, não a trava das cópias de segurança; apague-o e tente de novo").arg(path));
    struct stat st {};
    if (m_fd >= 0 && (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(std::exchange(m_fd, -1));
        throw BackupError(QStringLiteral("Não foi possível gravar em %1: não é um arquivo comum").arg(path));
    }
    const int lockError = error ? error : ::flock(m_fd, LOCK_EX | LOCK_NB) != 0 ? errno : 0;
    if (lockError == 0)
        return;
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    // Only another backup holding it is "not held"; a folder that cannot be written (read-only,
    // full, a share without locks) is a failure to say, or no backup would ever be made again.
    if (lockError != EWOULDBLOCK)
        throw BackupError(QStringLiteral("Não foi possível gravar em %1: %2").arg(path, QString::fromLocal8Bit(strerror(lockError))));
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void makeBackupFolder(const QString& folder)
{
    try {
        db::makePrivateFolders(folder);
    } catch (const std::exception&) {
        throw BackupError(QStringLiteral("Não foi possível criar a pasta de cópias de segurança %1").arg(folder));
    }
}

}
