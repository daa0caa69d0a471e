#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace backup {

class Handle;

// What makes a file one of the program's databases (the rule is db::whyNotOurDatabase()).
struct DatabaseKind {
    QStringList tables; // each must be there
    int newestVersion;  // a user_version up to this one is a database the program can open
};

using Counts = QList<std::pair<QString, qint64>>; // rows per table, in the kind's order

// Rows of each table, read on `db` as it stands (inside the caller's transaction, if any).
Counts countRows(Handle& db, const QStringList& tables);

// Whether the file open on `db` is a database of `kind`, by its version and tables only; throws
// BackupError saying what it is not. Returns its version.
int checkKind(Handle& db, const QString& path, const DatabaseKind& kind);

// Whether the file open on `db` is a whole database of `kind`: checkKind(), and every page read
// back sound; throws BackupError saying what it is not. Returns its version.
int checkDatabase(Handle& db, const QString& path, const DatabaseKind& kind);

// "12 pedidos, 40 itens, ..." for the terminal.
QString describeCounts(const Counts& counts);

}
