#include "app/Backups.h"

#include "backup/Folder.h"
#include "backup/Handle.h"
#include "data/base.h"
#include "platform/db/Alias.h"
#include "platform/db/SqlNames.h"
#include "platform/ui/Application.h"

#include <QProcess>

backup::DatabaseKind programDatabase()
{
    return {db::tablesOf(TDados::schema()), TDados::schemaVersion()};
}

void startAutomaticBackup(const QString& program)
{
    // A database that did not open has had its error shown, and has nothing to copy.
    if (!Dados || !Dados->BancodeDados->Connected())
        return;
    try {
        db::AliasSettings alias = db::resolveAlias(Dados->BancodeDados->AliasName);
        if (alias.driver != QLatin1String("sqlite"))
            return; // a server's database is backed up with vorquell --backup, where the shop chooses
        backup::BackupFolder backups(alias.path, alias.backupDir);
        // Told at every start: no backup is made until the folder is mended.
        backups.checkFolders();
        // Shown before the next backup starts, which may leave a note of its own.
        const QString failure = backups.takeFailure();
        if (!failure.isEmpty())
            ui::TApplication::showException(backup::BackupError(failure));
        if (backups.due(QDateTime::currentDateTime())
            && !QProcess::startDetached(program, {QStringLiteral("--backup-auto")}))
            throw backup::BackupError(QStringLiteral("A cópia de segurança automática não pôde ser iniciada"));
    } catch (const std::exception& e) {
        ui::TApplication::showException(e);
    }
}
