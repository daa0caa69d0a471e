#pragma once
#include <QString>
#include <functional>

namespace db {

// Where an alias's data lives, read from the alias file.
struct AliasSettings {
    QString driver; // "sqlite" or "postgres"
    QString path;
    int busyTimeoutMs = 5000;
    // The operator is asked before a new, empty database is made at a path the alias file
    // names; the default database is made without a question.
    bool askBeforeCreating = false;
    QString backupDir{}; // where the dated backups go; empty: a folder of the program's own
    // driver=postgres: where the server is and who connects; the password is never here.
    QString host, port, database, user, service, sslmode, sslrootcert;
};

QString aliasFilePath();       // $VORQUELL_ALIASES, else $XDG_CONFIG_HOME/vorquell/aliases.ini
QString defaultDatabasePath(); // $XDG_DATA_HOME/vorquell/vorquell.sqlite
// Errors are EAliasError, each one sentence naming the file or folder.
AliasSettings resolveAlias(const QString& alias);

// The question asked before a new database is created at `path`; true to create it. The layer
// knows no windows: the program installs the question. Without one the database is created.
using CreationQuestion = std::function<bool(const QString& path)>;
void setCreationQuestion(CreationQuestion ask);
bool mayCreateDatabase(const QString& path);

}
