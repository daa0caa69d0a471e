// The program's start: the windows and the data module, once each and in this order, then the
// main window until it closes.
#include "data/base.h"
#include "desk/Principal.h"
#include "order/Pedido.h"
#include "platform/ui/Application.h"
#include "receipt/Cupom.h"
#include "registers/BuscaCliente.h"
#include "registers/Clientes.h"
#include "registers/Produtos.h"

int main(int argc, char** argv)
{
    ui::TApplication app(argc, argv);
    fmPrincipal = new TfmPrincipal;
    fmProdutos = new TfmProdutos;
    fmPedidos = new TfmPedidos;
    Dados = new TDados(nullptr, &ui::TApplication::showException);
    fmClientes = new TfmClientes;
    FmCupom = new TFmCupom;
    FmBuscaCli = new TFmBuscaCli;
    ui::TApplication::setMainForm(fmPrincipal);
    fmPrincipal->show();
    return app.exec();
}
