#pragma once
#include <QString>
#include <QTemporaryDir>

namespace vqtest {

// A fresh alias file in a temporary folder, pointed to by VORQUELL_ALIASES, naming alias
// "Vorquell" as a SQLite file there that does not exist yet.
struct TempAlias {
    explicit TempAlias(int busyTimeoutMs = 300);
    QTemporaryDir dir;
    QString databasePath;
    QString aliasFile;
};

}
