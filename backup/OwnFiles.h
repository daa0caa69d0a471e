#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// The small files a backup keeps beside the database and in its folder, and those folders: a
// link or a file that someone else put there is never followed nor taken for one of ours.
namespace backup {

// Writes `bytes` into a new file readable by its owner only, synced, then renamed to `path`:
// whatever was at `path` (a link among them) is replaced, never written through. False when it
// could not be written, `path` left as it was.
bool writeOwnFile(const QString& path, const QByteArray& bytes);

// The contents of `path` when it is a file (not a link, a folder or a device); nothing otherwise.
std::optional<QByteArray> readOwnFile(const QString& path);

// Whether `path` is a file (not a link) of this user's own.
bool isOwnFile(const QString& path);

// Throws BackupError, naming the folder by `what` ("das cópias de segurança") and path, when
// another user owns `folder` or may write to it; a folder that is not there passes.
void checkOwnFolder(const QString& folder, const QString& what);

}
