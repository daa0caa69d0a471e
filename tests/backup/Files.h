#pragma once
// A small shop's database, and reading databases and folders as the tests compare them,
// through SQLite itself.
#include "data/base.h"
#include "platform/db/SqliteFunctions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QTest>
#include <sqlite3.h>

#include <sys/stat.h>

namespace vqtest {

// Every row of `sql`'s result, its columns joined, on a connection of its own.
inline QStringList rowsOf(const QString& path, const QString& sql)
{
    sqlite3* h = nullptr;
    // Only read; opened for writing all the same, as a read-only connection leaves the log files
    // of a WAL database behind when it is the last to close.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    db::addSqliteFunctions(h);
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
// Every row of the five tables, in the columns of the first release, so that a file upgraded
// since (the clients' telephone digits added) compares with the file it was.
inline QStringList everyRow(const QString& path)
{
    QStringList all;
    for (const char* table : {"pedidos", "itens", "clientes", "produtos", "informativo"}) {
        const QString columns = QLatin1String(table) == QLatin1String("clientes") ? QStringLiteral("rid, Codigo, Nome, Endereco, Telefone")
                                                                                 : QStringLiteral("*");
        all << QString::fromLatin1(table)
            << rowsOf(path, QStringLiteral("SELECT %1 FROM %2 ORDER BY rid").arg(columns, QLatin1String(table)));
    }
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

// Everything under a folder, hidden files and links among it: each file with its hash, each link
// with where it points, each folder with its mode.
inline QStringList treeState(const QString& folder)
{
    QStringList state;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        const QString name = QDir(folder).relativeFilePath(f.filePath());
        if (f.isSymLink())
            state << name + " -> " + f.symLinkTarget();
        else if (f.isDir())
            state << name + "/ " + QString::number(QFile::permissions(f.filePath()), 16);
        else
            state << name + QLatin1Char(' ') + QString::fromLatin1(hashOf(f.filePath()));
    }
    state.sort();
    return state;
}

inline int modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return int(st.st_mode & 0777);
}

// A fixture's statements: one that fails fails the test, which would otherwise compare empty
// tables with empty tables.
inline void execOn(const QString& path, const char* sql)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db::addSqliteFunctions(h); // the schema's folded names are indexed through them
    char* error = nullptr;
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, &error);
    const QString text = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(h);
    QVERIFY2(rc == SQLITE_OK, qPrintable(path + ": " + text));
}

// A shop with a few clients and products, accents and empty fields among them, and some orders.
inline void fillShop(const QString& path)
{
    {
        TDados setup;
    }
    execOn(path, "INSERT INTO clientes (Codigo, Nome, Endereco, Telefone) VALUES (1, 'João Araújo', 'Rua Ipê, 12', '3333-0001'),"
                 " (2, 'Maria', NULL, NULL), (NULL, 'sem código', '', '');"
                 "INSERT INTO produtos (Codigo, Descricao, Preco_Unit) VALUES (1, 'Pão', 2), (2, 'Café', 7.5);"
                 "INSERT INTO pedidos (Numero, Data, Hora, Cliente, Valor, Situacao) VALUES"
                 " (1, '2024-05-17', '09:30:00', 1, 9.5, 1), (2, '2024-05-18', '10:00:00', 2, NULL, NULL);"
                 "INSERT INTO itens (Numero, Produto, Quantidade, Valor) VALUES (1, 1, 1, 2), (1, 2, 1, 7.5);"
                 "INSERT INTO informativo (Cliente, Produto, Pedido) VALUES (2, 2, 2);");
}

// `count` more clients with long names, to make a database of some size (about 100 bytes each).
inline void addClients(const QString& path, int count)
{
    execOn(path, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                                " INSERT INTO clientes (Codigo, Nome, Endereco, Telefone)"
                                " SELECT 1000 + i, 'Cliente ' || i || ' ' || hex(randomblob(20)), 'Rua ' || i, '9' || i FROM n")
                     .arg(count)
                     .toUtf8()
                     .constData());
}

// Every order whole (five lines and its total, as the worker takes them), no line without its
// order, and the counter not behind the orders.
inline void verifyWholeOrders(const QString& path)
{
    QCOMPARE(valueOf(path, "PRAGMA integrity_check"), QString("ok"));
    QCOMPARE(valueOf(path, "SELECT COUNT(*) FROM pedidos p WHERE (SELECT COUNT(*) FROM itens i WHERE i.Numero = p.Numero) <> 5 "
                           "OR p.Valor IS NULL OR p.Valor <> 30"),
             QString("0"));
    QCOMPARE(valueOf(path, "SELECT COUNT(*) FROM itens i WHERE NOT EXISTS (SELECT 1 FROM pedidos p WHERE p.Numero = i.Numero)"),
             QString("0"));
    QVERIFY(valueOf(path, "SELECT MAX(Numero) FROM pedidos").toInt() <= valueOf(path, "SELECT Pedido FROM informativo").toInt());
}

}
