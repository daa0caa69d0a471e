/*
 * Writes and reads small files through descriptors, and tells by owner and mode whether a file or
 * folder is this user's alone. Reading checks the descriptor it has opened, not the name again, so
 * the file checked is the file read. Failures come back as false or nothing, except in
 * checkOwnFolder, which throws.
 */
#include "backup/OwnFiles.h"

#include "backup/Handle.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace backup {

bool writeOwnFile(const QString& path, const QByteArray& bytes)
{
    // mkstemp's file is new (O_EXCL), so no link by its name is followed either.
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    // The temporary file lies beside `path`, which keeps the rename within one file system.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, 0600) == 0;
    for (qsizetype written = 0; ok && written < bytes.size();) {
        // A write may take only part: of 10 bytes it may take 4, and the next turn offers the
        // other 6. An interrupted call is retried.
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        ok = n > 0 || (n < 0 && errno == EINTR);
        written += n > 0 ? n : 0;
    }
    // The call stands before `&& ok` so that it runs after a failure too; likewise the close
    // below, or the descriptor would leak.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok)
        ::unlink(temporary.constData());
    return ok;
}

std::optional<QByteArray> readOwnFile(const QString& path)
{
    // Non-blocking: a pipe planted by that name would otherwise hold the start.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<QByteArray> contents;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        QFile f;
        // A QFile opened on a descriptor does not close it, hence the close below. An empty file
        // gives an empty array, not nullopt.
        if (f.open(fd, QIODevice::ReadOnly))
            contents = f.readAll();
    }
    ::close(fd);
    return contents;
}

bool isOwnFile(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

void checkOwnFolder(const QString& folder, const QString& what)
{
    struct stat st {};
    // Unlike lstat, stat follows a link, so the folder it leads to is judged.
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return;
    if (st.st_uid != ::geteuid())
        throw BackupError(QStringLiteral("A pasta %1 %2 pertence a outro usuário, e as cópias de segurança só são feitas em pastas "
                                         "do próprio usuário")
                              .arg(what, folder));
    // Mode 0755 passes; 0775 has the group's write bit and is refused.
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        throw BackupError(QStringLiteral("A pasta %1 %2 pode ser alterada por outros usuários, e as cópias de segurança não são "
                                         "feitas em pastas assim; tire deles a permissão de gravação (chmod go-w %2)")
                              .arg(what, folder));
}

}
