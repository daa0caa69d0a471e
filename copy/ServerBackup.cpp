/*
 * Makes a SQLite backup of a server's database and picks the folder such backups go in.
 * backupToFile lets copyToFile fill the new file, then reopens it to check it and to count its
 * rows against the figures the copy returned; syncFile comes only once these agree.
 */
#include "copy/ServerBackup.h"

#include "backup/Handle.h"
#include "copy/CopyDatabase.h"

#include <QDir>
#include <QFileInfo>

namespace dbcopy {

backup::Counts backupToFile(const QString& from, const QString& file, const backup::DatabaseKind& kind,
                            const backup::Progress& progress)
{
    // Tested before the try, whose catch removes `file`: refusing a name already taken must not
    // delete the backup that has it.
    if (QFileInfo::exists(file))
        throw backup::BackupError(QStringLiteral("%1 já existe; escolha outro nome").arg(file));
    backup::checkNewFile(file);
    try {
        // The copy tells rows; the terminal's line is told in thousandths of the whole.
        const Figures figures = copyToFile(from, file, [&](qint64 done, qint64 total) {
            // Told as what remains: 2500 of 10000 rows gives 1000 - 250 = 750 of 1000. An empty
            // source gives 0 of 0, with no division by zero.
            if (progress)
                progress(total > 0 ? int(1000 - done * 1000 / total) : 0, total > 0 ? 1000 : 0);
        });
        backup::Handle copy = backup::Handle::readWrite(file);
        backup::checkDatabase(copy, file, kind);
        const backup::Counts counts = backup::countRows(copy, kind.tables);
        for (const auto& [table, rows] : counts)
            if (figures.count(table) && figures.at(table).rows != rows)
                throw backup::BackupError(QStringLiteral("A cópia de segurança %1 não confere com o banco de dados (%2)").arg(file, table));
        backup::syncFile(file);
        return counts;
    } catch (...) {
        backup::removeDatabaseFiles(file);
        throw;
    }
}

backup::BackupFolder serverBackups(const db::AliasSettings& alias)
{
    const QDir data = QFileInfo(db::defaultDatabasePath()).absoluteDir();
    // An alias that names no database lends its service name instead.
    const QString name = alias.database.isEmpty() ? alias.service : alias.database;
    return backup::BackupFolder(data.filePath(name),
                                alias.backupDir.isEmpty() ? data.filePath(QStringLiteral("backups-servidor")) : alias.backupDir);
}

}
