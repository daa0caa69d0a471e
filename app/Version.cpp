/*
 * Puts together the version texts shown to the user.
 */
#include "app/Version.h"

#include "platform/db/SqliteDriver.h"

#include <QtGlobal>

QString programVersion() { return QStringLiteral(VORQUELL_VERSION); }

QString libraryVersions()
{
    // qVersion() answers for the Qt loaded at run time.
    return QStringLiteral("SQLite %1\nQt %2").arg(db::sqliteVersion(), QString::fromLatin1(qVersion()));
}

QString versionText() { return QStringLiteral("Vorquell System %1\n%2").arg(programVersion(), libraryVersions()); }
