// The database's versions after the first. A step's statements bring a file of the version
// before it up to its own; a new database gets every step at once.
#include "data/base.h"

std::vector<db::SchemaStep> TDados::schemaUpgrades()
{
    return {
        // "Pedidos Pendentes" of a shop with years of released orders reads only the open ones,
        // in the order of the table itself, as without the index.
        {2, {"CREATE INDEX idxAbertos ON pedidos (rid) WHERE Situacao=False or Situacao Is Null"}},
        // The shop's own data, shared by every desk: one row, there from the start, so that two
        // desks filling it in at once edit the same row instead of adding one each.
        {3,
         {"CREATE TABLE loja (rid {rowid}, Nome VARCHAR(50), Endereco VARCHAR(80), Telefone VARCHAR(20), CNPJ VARCHAR(18))",
          "INSERT INTO loja (Nome) VALUES (NULL)"}},
    };
}

int TDados::schemaVersion() { return schemaUpgrades().back().version; }
