#pragma once
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <QObject>
#include <exception>
#include <functional>

// The data module: the one connection, the five tables with their field objects, and the
// handlers that keep an order's figures consistent.
class TDados : public QObject {
public:
    using ErrorHandler = std::function<void(const std::exception&)>;
    // A failure while connecting or opening is handed to `onError`; the module is still built
    // and the tables after the failing step stay closed.
    explicit TDados(QObject* parent = nullptr, ErrorHandler onError = {});

    db::TDatabase* BancodeDados;

    db::TTable* tbPedidos;
    db::TTable* tbItens;
    db::TTable* tbClientes;
    db::TTable* tbProdutos;
    db::TTable* tbInformativo;
    db::TTable* tbLoja; // the shop's one row: its name, address, telephone and CNPJ

    db::TDataSource* dsPedidos;
    db::TDataSource* dsItens;
    db::TDataSource* dsClientes;
    db::TDataSource* dsProdutos;
    db::TDataSource* dsInformativo;
    db::TDataSource* dsLoja;

    db::TIntegerField* tbPedidosNumero;
    db::TDateField* tbPedidosData;
    db::TTimeField* tbPedidosHora;
    db::TIntegerField* tbPedidosCliente;
    db::TCurrencyField* tbPedidosValor;
    db::TBooleanField* tbPedidosSituacao;
    db::TStringField* tbPedidosNome;
    db::TStringField* tbPedidosXSituacao;
    db::TStringField* tbPedidosNomeCliente;
    db::TStringField* tbPedidosEndereco;
    db::TStringField* tbPedidosTelefoneCliente;

    db::TIntegerField* tbItensNumero;
    db::TIntegerField* tbItensProduto;
    db::TIntegerField* tbItensQuantidade;
    db::TCurrencyField* tbItensValor;
    db::TStringField* tbItensDescricao;
    db::TCurrencyField* tbItensPreco;
    db::TCurrencyField* tbItensTotal;

    db::TIntegerField* tbClientesCodigo;
    db::TStringField* tbClientesNome;
    db::TStringField* tbClientesEndereco;
    db::TStringField* tbClientesTelefone;

    db::TIntegerField* tbProdutosCodigo;
    db::TStringField* tbProdutosDescricao;
    db::TCurrencyField* tbProdutosPreco_Unit;

    db::TIntegerField* tbInformativoCliente;
    db::TIntegerField* tbInformativoProduto;
    db::TIntegerField* tbInformativoPedido;

    db::TStringField* tbLojaNome;
    db::TStringField* tbLojaEndereco;
    db::TStringField* tbLojaTelefone;
    db::TStringField* tbLojaCNPJ;

    // Draws the next code from the counters row: the counter is stored at once and returned.
    int nextCode(db::TField* counter);

    void DataModuleCreate();
    void tbPedidosCalcFields(db::TDataSet& dataSet);
    void tbItensCalcFields(db::TDataSet& dataSet);
    void tbItensProdutoChange(db::TField& field);
    void tbItensAfterPost(db::TDataSet& dataSet);
    void tbItensBeforeSendInsert(db::TTable& table);

    static QStringList schema(); // the tables and indexes of the first version
    static std::vector<db::SchemaStep> schemaUpgrades();
    static int schemaVersion(); // the version this program writes
    static QStringList wholeSchema(); // the first version's statements and every step's
    static void useSchema(db::TDatabase& database); // what a new database of this program's is made of, and its steps

private:
    // The order whose lines tbItensAfterPost walked last, and the sum it found.
    QVariant m_walkedOrder;
    double m_walkedSum = 0;
};

extern TDados* Dados;
