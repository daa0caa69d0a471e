#include "app/Version.h"

#include <QtGlobal>
#include <sqlite3.h>

QString programVersion() { return QStringLiteral(VORQUELL_VERSION); }

QString libraryVersions()
{
    return QStringLiteral("SQLite %1\nQt %2").arg(QString::fromLatin1(sqlite3_libversion()), QString::fromLatin1(qVersion()));
}

QString versionText() { return QStringLiteral("Vorquell System %1\n%2").arg(programVersion(), libraryVersions()); }
