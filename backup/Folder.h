#pragma once
#include "backup/Copy.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace backup {

// Where a database's dated backups live: `backupDir` when the alias names one, else a folder
// "backups" beside the database. Each is named after the database and the local time it was
// taken: "vorquell-2024-05-17-093015.sqlite".
struct BackupFolder {
    BackupFolder(const QString& database, const QString& backupDir = {});

    QString database;
    QString folder;
    int busyTimeoutMs = 5000; // how long the copy waits for a desk's lock, as the alias says

    QString nameFor(const QDateTime& at) const;
    QList<QDateTime> backupTimes() const; // of the files named as this database's backups
    // Of the user's own database files named for a moment up to `now`; invalid when there is none.
    QDateTime newest(const QDateTime& now) const;
    bool due(const QDateTime& now) const; // none yet, or the newest is from an earlier day
    // Files named for a moment after `now` (a clock set wrong once, a file copied in) are neither
    // counted nor removed. A sentence naming those not told of before, which are then
    // remembered in the folder as told; empty when there are none.
    QString futureNotice(const QDateTime& now) const;

    // Refuses (a BackupError naming it) the database's folder or the backups folder when
    // another user owns it or may write to it: a file planted there would be taken for one of
    // the program's own. A folder not there yet passes.
    void checkFolders() const;

    // Takes a backup named for `now` and checks it; only then removes the older ones that the
    // rotation no longer keeps, counting only files that are backups of `kind` of the user's own
    // (never the new one). The folder is made if missing. Throws BackupError on failure, the
    // older backups untouched. Returns the new file.
    QString take(const DatabaseKind& kind, const QDateTime& now, const Progress& progress = {}) const;
    // The same with the new backup written by `write` into the file it is given, which does not
    // exist yet; whatever it leaves there is removed when it throws.
    using Writer = std::function<void(const QString& file)>;
    QString take(const DatabaseKind& kind, const Writer& write, const QDateTime& now) const;

    // A failed automatic backup leaves its sentence here, beside the database, for the next
    // start to show once. Written under a temporary name and renamed, and read only when it is
    // a file, so that a link planted by that name is never followed.
    QString failureNote() const;
    bool noteFailure(const QString& sentence) const; // false when it could not be written
    QString takeFailure() const; // the sentence, removed; empty when there is none
};

// Held while a backup is written to a folder, so that two desks starting together do not both
// take one: not held while another backup holds it; a BackupError when the folder cannot be
// written. Released by the destructor.
class FolderLock {
public:
    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Makes `folder` and what is missing above it, each readable by its owner only; a folder that
// is already there is left as it is.
void makeBackupFolder(const QString& folder);

}
