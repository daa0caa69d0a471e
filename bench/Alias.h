#pragma once
#include "tests/support/WorkerArgs.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace bench {

// A helper program is given its alias file as the tests' helpers are.
using vqtest::requireAliasFile;

// Points alias "Vorquell" at a database file, through an alias file in `dir`.
inline void useDatabase(const QTemporaryDir& dir, const QString& path)
{
    const QString ini = dir.filePath("aliases.ini");
    QFile f(ini);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QString("[Vorquell]\ndriver=sqlite\npath=%1\n").arg(path).toUtf8());
    f.close();
    qputenv("VORQUELL_ALIASES", QFile::encodeName(ini));
}

}
