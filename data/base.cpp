/*
 * Builds the data module: one connection, six tables with their data sources and fields, the link
 * from an order to its lines, and the handlers. The constructor sets all of this up while
 * everything is still closed, then calls DataModuleCreate, which connects, repairs the counters
 * and opens the tables. Tables find the connection by its name, and lookup fields find their row
 * in another table by Codigo. Once the module is open, nextCode draws codes for new records over
 * the same connection.
 */
#include "data/base.h"

#include "data/Counters.h"
#include "platform/db/Errors.h"
#include "platform/db/SqlNames.h"

// Null until the code that creates the module assigns it; the constructor does not set it.
TDados* Dados = nullptr;

namespace {

// The table refers to its connection by text, so this DatabaseName has to stay equal to the one
// the constructor gives BancodeDados.
db::TTable* table(QObject* owner, const QString& name, const QString& file)
{
    auto* t = new db::TTable(owner, name);
    t->DatabaseName = QStringLiteral("BDVorquell");
    t->TableName = file;
    return t;
}

// Makes the field show `result` from the row of `into` whose Codigo equals this table's own `key`
// field. For tbItensPreco, a line with Produto 7 shows the Preco_Unit of the product with Codigo
// 7. The lookup table must therefore have a Codigo column. A size of 0 keeps the one the field was
// constructed with.
template <class F>
F* lookup(F* field, db::TTable* into, const QString& key, const QString& result, int size = 0)
{
    field->FieldKind = db::TFieldKind::fkLookup;
    field->LookupDataSet = into;
    field->LookupKeyFields = QStringLiteral("Codigo");
    field->KeyFields = key;
    field->LookupResultField = result;
    if (size)
        field->Size = size;
    return field;
}

}

TDados::TDados(QObject* parent, ErrorHandler onError) : QObject(parent)
{
    setObjectName(QStringLiteral("Dados"));
    BancodeDados = new db::TDatabase(this, QStringLiteral("BancodeDados"));
    BancodeDados->AliasName = QStringLiteral("Vorquell");
    BancodeDados->DatabaseName = QStringLiteral("BDVorquell");
    // The weakest isolation level: where the engine honours it, a read may see what another
    // transaction has not committed yet.
    BancodeDados->TransIsolation = db::TTransIsolation::tiDirtyRead;
    // Set before DataModuleCreate connects, so that the connection already has the schema, the
    // steps and the version when it opens the database.
    useSchema(*BancodeDados);

    tbPedidos = table(this, QStringLiteral("tbPedidos"), QStringLiteral("pedidos.db"));
    tbItens = table(this, QStringLiteral("tbItens"), QStringLiteral("itens.db"));
    tbClientes = table(this, QStringLiteral("tbClientes"), QStringLiteral("clientes.db"));
    tbProdutos = table(this, QStringLiteral("tbProdutos"), QStringLiteral("produtos.db"));
    tbInformativo = table(this, QStringLiteral("tbInformativo"), QStringLiteral("Informativo.db"));
    tbLoja = table(this, QStringLiteral("tbLoja"), QStringLiteral("loja.db"));

    dsPedidos = new db::TDataSource(tbPedidos, QStringLiteral("dsPedidos"));
    dsItens = new db::TDataSource(tbItens, QStringLiteral("dsItens"));
    dsClientes = new db::TDataSource(tbClientes, QStringLiteral("dsClientes"));
    dsProdutos = new db::TDataSource(tbProdutos, QStringLiteral("dsProdutos"));
    dsInformativo = new db::TDataSource(tbInformativo, QStringLiteral("dsInformativo"));
    dsLoja = new db::TDataSource(tbLoja, QStringLiteral("dsLoja"));
    // Whatever parent the constructor gave them, the sources now belong to the module and are
    // deleted with it.
    for (db::TDataSource* ds : {dsPedidos, dsItens, dsClientes, dsProdutos, dsInformativo, dsLoja})
        ds->setParent(this);

    tbPedidosNumero = new db::TIntegerField(tbPedidos, "Numero");
    tbPedidosData = new db::TDateField(tbPedidos, "Data");
    tbPedidosHora = new db::TTimeField(tbPedidos, "Hora");
    tbPedidosCliente = new db::TIntegerField(tbPedidos, "Cliente");
    tbPedidosValor = new db::TCurrencyField(tbPedidos, "Valor");
    tbPedidosSituacao = new db::TBooleanField(tbPedidos, "Situacao");
    tbPedidosNome = lookup(new db::TStringField(tbPedidos, "Nome", 50), tbClientes, "Cliente", "Nome");
    // Not a column of pedidos: the OnCalcFields handler below has to fill it for display.
    tbPedidosXSituacao = new db::TStringField(tbPedidos, "XSituacao", 10);
    tbPedidosXSituacao->FieldKind = db::TFieldKind::fkCalculated;
    tbPedidosNomeCliente = lookup(new db::TStringField(tbPedidos, "NomeCliente", 50), tbClientes, "Cliente", "Nome");
    tbPedidosEndereco = lookup(new db::TStringField(tbPedidos, "Endereco", 50), tbClientes, "Cliente", "Endereco");
    tbPedidosTelefoneCliente = lookup(new db::TStringField(tbPedidos, "TelefoneCliente", 30), tbClientes, "Cliente", "Telefone");

    tbItensNumero = new db::TIntegerField(tbItens, "Numero");
    tbItensProduto = new db::TIntegerField(tbItens, "Produto");
    tbItensQuantidade = new db::TIntegerField(tbItens, "Quantidade");
    tbItensValor = new db::TCurrencyField(tbItens, "Valor");
    tbItensDescricao = lookup(new db::TStringField(tbItens, "Descricao", 50), tbProdutos, "Produto", "Descricao");
    // Preco follows the product register, while Valor is stored with the line. A new price in the
    // register shows in Preco even for old orders, and does not by itself touch their Valor.
    tbItensPreco = lookup(new db::TCurrencyField(tbItens, "Preco"), tbProdutos, "Produto", "Preco_Unit");
    tbItensTotal = new db::TCurrencyField(tbItens, "Total");
    tbItensTotal->FieldKind = db::TFieldKind::fkCalculated;

    tbClientesCodigo = new db::TIntegerField(tbClientes, "Codigo");
    tbClientesNome = new db::TStringField(tbClientes, "Nome", 50);
    tbClientesEndereco = new db::TStringField(tbClientes, "Endereco", 50);
    tbClientesTelefone = new db::TStringField(tbClientes, "Telefone", 20);

    tbProdutosCodigo = new db::TIntegerField(tbProdutos, "Codigo");
    tbProdutosDescricao = new db::TStringField(tbProdutos, "Descricao", 50);
    tbProdutosPreco_Unit = new db::TCurrencyField(tbProdutos, "Preco_Unit");

    tbInformativoCliente = new db::TIntegerField(tbInformativo, "Cliente");
    tbInformativoProduto = new db::TIntegerField(tbInformativo, "Produto");
    tbInformativoPedido = new db::TIntegerField(tbInformativo, "Pedido");

    tbLojaNome = new db::TStringField(tbLoja, "Nome", 50);
    tbLojaEndereco = new db::TStringField(tbLoja, "Endereco", 80);
    tbLojaTelefone = new db::TStringField(tbLoja, "Telefone", 20);
    tbLojaCNPJ = new db::TStringField(tbLoja, "CNPJ", 18);
    tbLoja->RowLockedMessage = QStringLiteral("Outro terminal está alterando os dados da loja; tente novamente quando ele terminar");

    // An order, its lines, a client or a product altered at another desk holds its rows.
    tbPedidos->RowLockedMessage = QStringLiteral("Outro terminal está com este pedido aberto; tente novamente quando ele terminar");
    // Copies the text, so the message of tbPedidos has to be assigned first.
    tbItens->RowLockedMessage = tbPedidos->RowLockedMessage;
    tbClientes->RowLockedMessage = QStringLiteral("Outro terminal está com este cliente aberto; tente novamente quando ele terminar");
    tbProdutos->RowLockedMessage = QStringLiteral("Outro terminal está com este produto aberto; tente novamente quando ele terminar");

    // tbItens holds only the lines whose Numero equals that of the current order in tbPedidos.
    // Moving to another order changes the set of lines, so code that adds or walks lines must have
    // the right order current first.
    tbItens->MasterSource = dsPedidos;
    tbItens->MasterFields = QStringLiteral("Numero");
    tbItens->IndexFieldNames = QStringLiteral("Numero");

    tbPedidos->OnCalcFields = [this](db::TDataSet& ds) { tbPedidosCalcFields(ds); };
    tbItens->OnCalcFields = [this](db::TDataSet& ds) { tbItensCalcFields(ds); };
    tbItensProduto->OnChange = [this](db::TField& f) { tbItensProdutoChange(f); };
    tbItens->AfterPost = [this](db::TDataSet& ds) { tbItensAfterPost(ds); };
    tbItens->BeforeSendInsert = [this](db::TTable& t) { tbItensBeforeSendInsert(t); };

    // With no handler the exception leaves the constructor, and the QObject base deletes the
    // children made so far. With one, construction ends normally, so having a module does not
    // prove that its tables are open.
    try {
        DataModuleCreate();
    } catch (const std::exception& e) {
        if (!onError)
            throw;
        onError(e);
    }
}

void TDados::DataModuleCreate()
{
    BancodeDados->setConnected(true);
    // Done before tbInformativo opens, so that the table reads its row after the repair.
    repairCounters(*BancodeDados, db::tableNameFromFile(tbInformativo->TableName),
                   {QStringLiteral("Cliente"), QStringLiteral("Produto"), QStringLiteral("Pedido")});
    tbClientes->Open();
    // The orders open before tbItens, which takes its Numero from them.
    tbPedidos->Open();
    tbItens->Open();
    tbProdutos->Open();
    tbInformativo->Open();
    tbLoja->Open();
}

// The engine adds one to the stored counter, so that programs sharing the database never draw
// the same code; the counters table then shows its row as stored, with the code just drawn.
// An empty counters table gets its single row on the first draw, the null counter reading 0.
int TDados::nextCode(db::TField* counter)
{
    // The counters table must have no edit in progress when the draw changes its row.
    tbInformativo->CheckBrowseMode();
    // Only the counter's name is passed on, not the value its field shows, which another desk may
    // have passed by now: with 41 on show and 45 stored, the code drawn is 46.
    return drawCode(*BancodeDados, *tbInformativo, counter->FieldName());
}
