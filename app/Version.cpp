#include "app/Version.h"

#include <QtGlobal>
#include <sqlite3.h>

QString programVersion() { return QStringLiteral(VORQUELL_VERSION); }

QString versionText()
{
    return QStringLiteral("Vorquell System %1\nSQLite %2\nQt %3")
        .arg(programVersion(), QString::fromLatin1(sqlite3_libversion()), QString::fromLatin1(qVersion()));
}
