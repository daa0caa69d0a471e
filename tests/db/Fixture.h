/*
 * Builds the small database the dataset tests run on: a helper makes a database object bound to
 * the test's alias, and a fixture adds a master table, a detail table and their typed fields. The
 * detail is tied to the master by Numero through a data source, so the master's row decides which
 * detail rows are seen. Raw SQL runs on the same connection as the tables, which lets a test plant
 * or count rows around the datasets. Constructing the fixture opens neither table: a test usually
 * fills rows first and then calls openAll().
 */
#pragma once
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tests/support/TempAlias.h"

#include <memory>

// A database on the test's alias "Vorquell", found by the datasets as `databaseName`, made of
// `schema` when new.
inline db::TDatabase* aliasDatabase(QObject* owner, const QString& name, const QString& databaseName,
                                    const QStringList& schema)
{
    auto* database = new db::TDatabase(owner, name);
    database->AliasName = "Vorquell";
    database->DatabaseName = databaseName;
    // Starting a transaction at another level is an error for a local database, as the isolation
    // case of the dataset tests shows.
    database->TransIsolation = db::TTransIsolation::tiDirtyRead;
    database->NewDatabaseSchema = schema;
    return database;
}

// A small database of masters and details on a fresh SQLite file.
struct LayerFixture {
    // Members are destroyed in reverse order, so the alias outlives owner and whatever owner
    // deletes.
    vqtest::TempAlias alias;
    QObject owner;
    db::TDatabase* database;
    db::TTable* master;
    db::TTable* detail;
    db::TDataSource* masterSource;
    db::TIntegerField* masterNumero;
    db::TStringField* masterNome;
    db::TIntegerField* detailNumero;
    db::TIntegerField* detailQtd;

    LayerFixture()
    {
        // The braces are not SQL: {rowid} and {folded:Nome} must be replaced before an engine
        // reads the statement. pk_mestre is unique and pk_detalhe is not, as one master has
        // several details.
        database = aliasDatabase(&owner, "BancoTeste", "BDTeste",
                                 {
                                     "CREATE TABLE mestre (rid {rowid}, Numero INTEGER, Nome VARCHAR(30))",
                                     "CREATE UNIQUE INDEX pk_mestre ON mestre (Numero)",
                                     "CREATE INDEX idxNome ON mestre (Nome)",
                                     "CREATE INDEX idxNomeDobrado ON mestre ({folded:Nome})",
                                     "CREATE TABLE detalhe (rid {rowid}, Numero INTEGER, Qtd INTEGER)",
                                     "CREATE INDEX pk_detalhe ON detalhe (Numero)",
                                     "CREATE TABLE precos (rid {rowid}, Qtd INTEGER, Preco INTEGER, Ordem INTEGER)",
                                     "CREATE INDEX pk_precos ON precos (Qtd)",
                                     "CREATE INDEX idxOrdem ON precos (Ordem)",
                                 });
        master = new db::TTable(&owner, "tbMestre");
        master->DatabaseName = "BDTeste";
        master->TableName = "mestre.db";
        masterNumero = new db::TIntegerField(master, "Numero");
        masterNome = new db::TStringField(master, "Nome", 30);
        masterSource = new db::TDataSource(master, "dsMestre");
        // Owned beside the tables, not under the master.
        masterSource->setParent(&owner);
        detail = new db::TTable(&owner, "tbDetalhe");
        detail->DatabaseName = "BDTeste";
        detail->TableName = "detalhe.db";
        detailNumero = new db::TIntegerField(detail, "Numero");
        detailQtd = new db::TIntegerField(detail, "Qtd");
        // MasterFields names the master's column and IndexFieldNames the detail's: with the master
        // on Numero 2, the detail shows its own rows of Numero 2.
        detail->MasterSource = masterSource;
        detail->MasterFields = "Numero";
        detail->IndexFieldNames = "Numero";
    }

    void exec(const QString& sql) { database->connection().exec(sql); }
    int count(const QString& sql)
    {
        auto s = database->connection().prepare(sql);
        // The query must give a row, as COUNT(*) does; the value is taken out before the reset.
        s->step();
        int n = s->value(0, db::ColumnType::Integer).toInt();
        s->reset();
        return n;
    }
    // Masters 1..n named "M1".., each with `lines` details of Qtd 1..lines.
    void fill(int n, int lines = 0)
    {
        // One transaction for all the rows, so 300 masters do not cost 300 commits.
        exec("BEGIN");
        for (int i = 1; i <= n; ++i) {
            exec(QString("INSERT INTO mestre (Numero, Nome) VALUES (%1, 'M%1')").arg(i));
            for (int l = 1; l <= lines; ++l)
                exec(QString("INSERT INTO detalhe (Numero, Qtd) VALUES (%1, %2)").arg(i).arg(l));
        }
        exec("COMMIT");
    }
    void openAll()
    {
        master->Open();
        detail->Open();
    }
    // A field of `fieldsOwner` naming the master of its row's number, cut to `size`.
    db::TStringField* masterNameIn(db::TDataSet* fieldsOwner, const QString& name, int size)
    {
        auto* nome = new db::TStringField(fieldsOwner, name, size);
        nome->FieldKind = db::TFieldKind::fkLookup;
        nome->LookupDataSet = master;
        // Looked up in the master by the value of KeyFields in the owner's row: a detail of Numero
        // 1 reads "M1".
        nome->LookupKeyFields = "Numero";
        nome->KeyFields = "Numero";
        nome->LookupResultField = "Nome";
        return nome;
    }
};
