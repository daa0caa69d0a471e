#pragma once
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

namespace ui {
class TDBGrid;
class TDateTimePicker;
class TPanel;
class TSpeedButton;
}
class QLabel;

// The main window: the order list with its three filters and the commands on orders.
class TfmPrincipal : public ui::TForm {
    Q_OBJECT
public:
    explicit TfmPrincipal(QWidget* parent = nullptr);

    ui::TPanel* Panel1;
    QLabel* Label1;
    QLabel* lbConexao; // how the desk reaches its server, where the alias chose a weaker mode
    ui::TPanel* Panel2;
    ui::TSpeedButton* btNovo;
    ui::TSpeedButton* btAltera;
    ui::TSpeedButton* btLibera;
    ui::TSpeedButton* btImprime;
    ui::TSpeedButton* btElimina;
    ui::TPanel* Panel5;
    ui::TSpeedButton* btFim;
    ui::TPanel* Panel3;
    ui::TDBGrid* DBGrid1;
    ui::TPanel* Panel4;
    QLabel* Image1;
    ui::TSpeedButton* btTodos;
    ui::TSpeedButton* btPendentes;
    ui::TPanel* Panel6;
    ui::TSpeedButton* btDia;
    ui::TDateTimePicker* DateTimePicker1;
    ui::TSpeedButton* btProdutos;
    ui::TSpeedButton* btClientes;

    db::TQuery* QueryPedidos;
    db::TDataSource* dsQPedidos;
    db::TIntegerField* QueryPedidosNumero;
    db::TDateField* QueryPedidosData;
    db::TTimeField* QueryPedidosHora;
    db::TIntegerField* QueryPedidosCliente;
    db::TCurrencyField* QueryPedidosValor;
    db::TBooleanField* QueryPedidosSituacao;
    db::TStringField* QueryPedidosNome;
    db::TStringField* QueryPedidosXSituacao;

    void FormActivate();
    void btTodosClick();
    void btPendentesClick();
    void btDiaClick();
    void QueryPedidosCalcFields(db::TDataSet& dataSet);
    void btFimClick();
    void btNovoClick();
    void btAlteraClick();
    void btLiberaClick();
    void btImprimeClick();
    void btEliminaClick();
    void btProdutosClick();
    void btClientesClick();

    void refreshList(); // close and open again with the text and parameter in force
    // "&Novo Pedido" up to its window: the number drawn, the transaction, the dated order row.
    void startNewOrder();

protected:
    void formActivate() override { FormActivate(); }

private:
    void buildList();
    void buildPanels();
    void showConnectionNotice();
    void connectCommands();
    bool findListOrder(); // tbPedidos on the list's order; false when no order bears its number
};

extern TfmPrincipal* fmPrincipal;
