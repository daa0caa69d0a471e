#include "backup/Folder.h"

#include "backup/Handle.h"
#include "backup/Rotation.h"
#include "platform/db/SqliteFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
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

QList<QDateTime> BackupFolder::backupTimes() const
{
    const QString base = QFileInfo(database).completeBaseName();
    const QRegularExpression pattern(QLatin1Char('^') + QRegularExpression::escape(base)
                                     + QStringLiteral("-(\\d{4}-\\d{2}-\\d{2}-\\d{6})\\.sqlite$"));
    QList<QDateTime> times;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QRegularExpressionMatch m = pattern.match(name);
        if (!m.hasMatch())
            continue;
        QDateTime t = QDateTime::fromString(m.captured(1), stampFormat);
        if (t.isValid())
            times << t;
    }
    return times;
}

QDateTime BackupFolder::newest() const
{
    QList<QDateTime> times = backupTimes();
    return times.isEmpty() ? QDateTime() : *std::max_element(times.begin(), times.end());
}

bool BackupFolder::due(const QDateTime& now) const
{
    // By the calendar, not by 24 hours: a shop that opens at 9:10 after opening at 9:30 the day
    // before still gets that day's backup.
    QDateTime last = newest();
    return !last.isValid() || last.date() < now.date();
}

QString BackupFolder::take(const DatabaseKind& kind, const QDateTime& now, const Progress& progress) const
{
    return take([&](const QString& file) { copyDatabase(database, file, kind, progress, busyTimeoutMs); }, now);
}

QString BackupFolder::take(const Writer& write, const QDateTime& now) const
{
    makeBackupFolder(folder);
    const QString target = nameFor(now);
    if (QFileInfo::exists(target))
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

    QList<QDateTime> keep = backupsToKeep(backupTimes());
    for (const QDateTime& t : backupTimes())
        if (!keep.contains(t))
            QFile::remove(nameFor(t));
    return target;
}

QString BackupFolder::failureNote() const { return database + QStringLiteral(".falha-backup"); }

bool BackupFolder::noteFailure(const QString& sentence) const
{
    QFile f(failureNote());
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate, QFile::ReadOwner | QFile::WriteOwner)
        && f.write(sentence.toUtf8()) >= 0 && f.flush();
}

QString BackupFolder::takeFailure() const
{
    QFile f(failureNote());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString sentence = QString::fromUtf8(f.readAll()).trimmed();
    f.close();
    f.remove();
    return sentence;
}

FolderLock::FolderLock(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral(".trava"));
    m_fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_RDWR, 0600);
    const int error = m_fd < 0 ? errno : ::flock(m_fd, LOCK_EX | LOCK_NB) != 0 ? errno : 0;
    if (error == 0)
        return;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // Only another backup holding it is "not held"; a folder that cannot be written (read-only,
    // full, a share without locks) is a failure to say, or no backup would ever be made again.
    if (error != EWOULDBLOCK)
        throw BackupError(QStringLiteral("Não foi possível gravar em %1: %2").arg(path, QString::fromLocal8Bit(strerror(error))));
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
