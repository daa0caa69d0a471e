// The schema of a new database; the versions after the first are in SchemaUpgrades.cpp.
#include "data/base.h"

// Each table stands before its own indexes, so the list works when run from top to bottom.
// wholeSchema appends the upgrade steps to it, so a table or column added by a step must not be
// written here as well, or a new database would get it twice. Numero is not unique in itens: an
// order has many lines.
QStringList TDados::schema()
{
    return {
        "CREATE TABLE pedidos (rid {rowid}, Numero INTEGER, Data DATE, Hora TIME, Cliente INTEGER, "
        "Valor DOUBLE PRECISION, Situacao BOOLEAN)",
        "CREATE UNIQUE INDEX pk_pedidos ON pedidos (Numero)",
        "CREATE INDEX idxData ON pedidos (Data)",
        "CREATE TABLE itens (rid {rowid}, Numero INTEGER, Produto INTEGER, Quantidade INTEGER, Valor DOUBLE PRECISION)",
        "CREATE INDEX pk_itens ON itens (Numero)",
        "CREATE TABLE clientes (rid {rowid}, Codigo INTEGER, Nome VARCHAR(50), Endereco VARCHAR(50), Telefone VARCHAR(20))",
        "CREATE UNIQUE INDEX pk_clientes ON clientes (Codigo)",
        "CREATE INDEX idxTelefone ON clientes (Telefone)",
        "CREATE TABLE produtos (rid {rowid}, Codigo INTEGER, Descricao VARCHAR(50), Preco_Unit DOUBLE PRECISION)",
        "CREATE UNIQUE INDEX pk_produtos ON produtos (Codigo)",
        "CREATE TABLE informativo (rid {rowid}, Cliente INTEGER, Produto INTEGER, Pedido INTEGER)",
    };
}
