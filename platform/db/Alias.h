#pragma once
#include <QString>

namespace db {

// Where an alias's data lives, read from the alias file.
struct AliasSettings {
    QString driver; // "sqlite" or "postgres"
    QString path;
    int busyTimeoutMs = 5000;
    // driver=postgres: where the server is and who connects; the password is never here.
    QString host, port, database, user, service, sslmode;
};

QString aliasFilePath();       // $VORQUELL_ALIASES, else $XDG_CONFIG_HOME/vorquell/aliases.ini
QString defaultDatabasePath(); // $XDG_DATA_HOME/vorquell/vorquell.sqlite
AliasSettings resolveAlias(const QString& alias);

}
