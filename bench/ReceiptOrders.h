#pragma once
// Orders of many lines for the receipt's benchmarks, in a new database of their own.
#include "data/base.h"

#include <QFile>
#include <QTemporaryDir>

namespace bench {

// Alias "Vorquell" as a new SQLite file in `dir`.
inline void useNewDatabase(const QTemporaryDir& dir)
{
    const QString ini = dir.filePath("aliases.ini");
    QFile f(ini);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QStringLiteral("[Vorquell]\ndriver=sqlite\npath=%1\n").arg(dir.filePath("receipt.sqlite")).toUtf8());
    f.close();
    qputenv("VORQUELL_ALIASES", QFile::encodeName(ini));
}

// Order `numero` with `lines` lines over fifty products.
inline void addOrder(TDados& dados, int numero, int lines)
{
    db::Connection& c = dados.BancodeDados->connection();
    c.exec(QStringLiteral("INSERT INTO pedidos (Numero, Cliente, Valor) VALUES (%1, 1, 0)").arg(numero));
    c.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO itens (Numero, Produto, Quantidade, Valor) "
                          "SELECT %2, 1 + i % 50, 1 + i % 7, 0 FROM n")
               .arg(lines)
               .arg(numero));
}

}
