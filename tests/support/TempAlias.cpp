#include "tests/support/TempAlias.h"

#include <QFile>
#include <QTextStream>

namespace vqtest {

TempAlias::TempAlias(int busyTimeoutMs)
{
    databasePath = dir.filePath("vorquell.sqlite");
    aliasFile = dir.filePath("aliases.ini");
    QFile f(aliasFile);
    f.open(QIODevice::WriteOnly);
    QTextStream(&f) << "[Vorquell]\ndriver=sqlite\npath=" << databasePath << "\nbusy_timeout_ms=" << busyTimeoutMs << "\n";
    f.close();
    qputenv("VORQUELL_ALIASES", QFile::encodeName(aliasFile));
}

}
