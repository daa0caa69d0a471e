#pragma once
// Orders of many lines for the receipt's benchmarks, in a new database of their own.
#include "data/base.h"

#include <QFile>
#include <QTemporaryDir>
#include <initializer_list>
#include <utility>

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

// A client with accents in its texts, fifty products and `orders` (number, lines), the tables
// read again as the program reads them.
inline void fillReceiptShop(TDados& dados, std::initializer_list<std::pair<int, int>> orders)
{
    db::Connection& c = dados.BancodeDados->connection();
    c.exec("INSERT INTO clientes (Codigo, Nome, Endereco, Telefone) "
           "VALUES (1, 'João Conceição', 'Praça da Sé, 12', '(11) 5555-0101')");
    c.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
           "INSERT INTO produtos (Codigo, Descricao, Preco_Unit) SELECT i, 'Pão de número ' || i, i * 1.25 FROM n");
    for (const auto& [numero, lines] : orders)
        addOrder(dados, numero, lines);
    for (db::TTable* t : {dados.tbItens, dados.tbPedidos, dados.tbProdutos, dados.tbClientes})
        t->Close();
    for (db::TTable* t : {dados.tbClientes, dados.tbProdutos, dados.tbPedidos, dados.tbItens})
        t->Open();
}

}
