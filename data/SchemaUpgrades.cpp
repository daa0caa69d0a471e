// The database's versions after the first. A step's statements bring a file of the version
// before it up to its own; a new database gets every step at once.
#include "data/Telefone.h"
#include "data/base.h"

std::vector<db::SchemaStep> TDados::schemaUpgrades()
{
    return {
        // "Pedidos Pendentes" of a shop with years of released orders reads only the open ones,
        // in the order of the table itself, as without the index.
        {2, {"CREATE INDEX idxAbertos ON pedidos (rid) WHERE Situacao=False or Situacao Is Null"}},
        // The name list's typed search finds a name by its first letters as a range of this
        // index instead of reading every client.
        {3, {"CREATE INDEX idxNomeBusca ON clientes ({folded:Nome})"}},
        // The call card finds the caller by the telephone's digits and reads their last orders
        // through an index, not by reading every client or order.
        {4, telefone::digitsColumnSchema() << QStringLiteral("CREATE INDEX idxPedidosCliente ON pedidos (Cliente, Numero)")},
        // The shop's own data, shared by every desk: one row, there from the start, so that two
        // desks filling it in at once edit the same row instead of adding one each.
        {5,
         {"CREATE TABLE loja (rid {rowid}, Nome VARCHAR(50), Endereco VARCHAR(80), Telefone VARCHAR(20), CNPJ VARCHAR(18))",
          "INSERT INTO loja (Nome) VALUES (NULL)"}},
    };
}

int TDados::schemaVersion() { return schemaUpgrades().back().version; }

QStringList TDados::wholeSchema()
{
    QStringList all = schema();
    for (const db::SchemaStep& step : schemaUpgrades())
        all += step.statements;
    return all;
}

void TDados::useSchema(db::TDatabase& database)
{
    database.NewDatabaseSchema = schema();
    database.SchemaUpgrades = schemaUpgrades();
    database.SchemaVersion = schemaVersion();
}
