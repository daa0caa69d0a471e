#pragma once
// Reading databases and folders as the tests compare them, through SQLite itself.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <sqlite3.h>

namespace vqtest {

// Every row of `sql`'s result, its columns joined, on a connection of its own.
inline QStringList rowsOf(const QString& path, const QString& sql)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    QStringList rows;
    if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
        rows << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(h));
    while (s && sqlite3_step(s) == SQLITE_ROW) {
        QStringList columns;
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
        rows << columns.join(QLatin1Char('|'));
    }
    sqlite3_finalize(s);
    sqlite3_close(h);
    return rows;
}

inline QString valueOf(const QString& path, const QString& sql) { return rowsOf(path, sql).value(0); }

// The whole contents of the program's five tables.
inline QStringList everyRow(const QString& path)
{
    QStringList all;
    for (const char* table : {"pedidos", "itens", "clientes", "produtos", "informativo"})
        all << QString::fromLatin1(table) << rowsOf(path, QStringLiteral("SELECT * FROM %1 ORDER BY rid").arg(QLatin1String(table)));
    return all;
}

inline QByteArray hashOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "missing";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// Each file of a folder with the hash of its contents.
inline QStringList folderState(const QString& folder)
{
    QStringList state;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        state << f.fileName() + QLatin1Char(' ') + QString::fromLatin1(hashOf(f.filePath()));
    return state;
}

inline void execOn(const QString& path, const char* sql)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

}
