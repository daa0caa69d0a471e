#pragma once
#include <QString>

namespace db {

// Where an alias's data lives, read from the alias file.
struct AliasSettings {
    QString driver; // "sqlite"
    QString path;
    int busyTimeoutMs = 5000;
    QString backupDir; // where the dated backups go; empty: a folder "backups" beside the database
};

QString aliasFilePath();       // $VORQUELL_ALIASES, else $XDG_CONFIG_HOME/vorquell/aliases.ini
QString defaultDatabasePath(); // $XDG_DATA_HOME/vorquell/vorquell.sqlite
AliasSettings resolveAlias(const QString& alias);

}
