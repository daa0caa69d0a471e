/*
 * Decides whether an open file is a sound database of the program, and counts its rows. The cheap
 * test of version and tables comes first, and the full integrity check builds on it; a refusal is
 * thrown as a BackupError with a sentence for the user.
 */
#include "backup/Check.h"

#include "backup/Handle.h"
#include "platform/db/SqliteFiles.h"

#include <sqlite3.h>

namespace backup {
namespace {

// Table names come from the program's own list, never from a file; quoted all the same.
QString quoted(const QString& name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"'); }

// Lower case makes the comparison independent of how the file spells its tables.
QStringList tableNames(Handle& db)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db.get(), "SELECT lower(name) FROM sqlite_schema WHERE type='table'", -1, &s, nullptr);
    QStringList names;
    while (sqlite3_step(s) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return names;
}

}

// A table that is not there makes its query fail, so callers run checkKind() or checkDatabase()
// first.
Counts countRows(Handle& db, const QStringList& tables)
{
    Counts counts;
    for (const QString& t : tables)
        counts.append({t, db.integer(QStringLiteral("SELECT count(*) FROM ") + quoted(t))});
    return counts;
}

// Masking with 0xff reduces an extended result code to its primary one: 517, SQLITE_BUSY_SNAPSHOT,
// becomes 5, SQLITE_BUSY, and is thrown on unchanged.
int checkKind(Handle& db, const QString& path, const DatabaseKind& kind)
{
    int version = 0;
    // The first read is where a file that is not a database fails.
    try {
        version = int(db.integer(QStringLiteral("PRAGMA user_version")));
    } catch (const BackupError& e) {
        // Another program's lock says nothing of what the file is.
        if ((e.resultCode() & 0xff) == SQLITE_BUSY || (e.resultCode() & 0xff) == SQLITE_LOCKED)
            throw;
        if (const QString kept = db::whatKeepsFromOpening(path); !kept.isEmpty())
            throw BackupError(kept, e.resultCode());
        throw BackupError(QStringLiteral("%1 não é um banco de dados do Vorquell: %2").arg(path, db.errorText()));
    }
    const QString notOurs = db::whyNotOurDatabase(path, version, tableNames(db), kind.tables, kind.newestVersion);
    if (!notOurs.isEmpty())
        throw BackupError(notOurs);
    return version;
}

int checkDatabase(Handle& db, const QString& path, const DatabaseKind& kind)
{
    const int version = checkKind(db, path, kind);

    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &s, nullptr);
    QStringList problems;
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            problems << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    // Read before the finalize, since a later call on the connection may replace the text.
    QString engine = db.errorText();
    sqlite3_finalize(s);
    // A statement that could not be prepared ends here too, as its code is not SQLITE_DONE either.
    if (rc != SQLITE_DONE)
        throw BackupError(QStringLiteral("%1 está danificado: %2").arg(path, describeFailure(rc, engine)));
    // A sound file gives exactly one row, "ok"; otherwise the rows are problems, and the first is
    // told.
    if (problems != QStringList{QStringLiteral("ok")})
        throw BackupError(QStringLiteral("%1 está danificado: %2").arg(path, problems.value(0)));
    return version;
}

QString describeCounts(const Counts& counts)
{
    QStringList parts;
    for (const auto& [table, rows] : counts)
        parts << QStringLiteral("%1 %2").arg(rows).arg(table);
    return parts.join(QLatin1String(", "));
}

}
