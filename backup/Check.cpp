#include "backup/Check.h"

#include "backup/Handle.h"

#include <sqlite3.h>

namespace backup {
namespace {

// Table names come from the program's own list, never from a file; quoted all the same.
QString quoted(const QString& name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"'); }

bool hasTable(Handle& db, const QString& table)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db.get(), "SELECT 1 FROM sqlite_schema WHERE type='table' AND lower(name)=lower(?)", -1, &s, nullptr);
    QByteArray u = table.toUtf8();
    sqlite3_bind_text(s, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    bool found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    return found;
}

}

Counts countRows(Handle& db, const QStringList& tables)
{
    Counts counts;
    for (const QString& t : tables)
        counts.append({t, db.integer(QStringLiteral("SELECT count(*) FROM ") + quoted(t))});
    return counts;
}

int checkDatabase(Handle& db, const QString& path, const DatabaseKind& kind)
{
    int version = 0;
    // The first read is where a file that is not a database fails.
    try {
        version = int(db.integer(QStringLiteral("PRAGMA user_version")));
    } catch (const BackupError&) {
        throw BackupError(QStringLiteral("%1 não é um banco de dados do Vorquell: %2").arg(path, db.errorText()));
    }
    for (const QString& t : kind.tables)
        if (!hasTable(db, t))
            throw BackupError(QStringLiteral("%1 não é um banco de dados do Vorquell (falta a tabela %2)").arg(path, t));
    if (version < 1)
        throw BackupError(QStringLiteral("%1 não é um banco de dados do Vorquell (sem número de versão)").arg(path));
    if (version > kind.newestVersion)
        throw BackupError(QStringLiteral("%1 foi gravado por uma versão mais nova do programa (versão %2 do banco; esta abre até a %3)")
                              .arg(path)
                              .arg(version)
                              .arg(kind.newestVersion));

    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &s, nullptr);
    QStringList problems;
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            problems << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    QString engine = db.errorText();
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE)
        throw BackupError(QStringLiteral("%1 está danificado: %2").arg(path, describeFailure(rc, engine)));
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
