/*
 * Builds the program's windows and data module into global pointers, and takes them down again.
 * Clearing each pointer after its delete leaves no dangling address behind, and createProgram()
 * can then fill them anew.
 */
#include "app/Start.h"

#include "closing/Fechamento.h"
#include "data/base.h"
#include "desk/Principal.h"
#include "order/Pedido.h"
#include "platform/ui/Application.h"
#include "platform/ui/dbaware/WaitIndicator.h"
#include "receipt/Cupom.h"
#include "registers/BuscaCliente.h"
#include "registers/Clientes.h"
#include "registers/Loja.h"
#include "registers/Produtos.h"

void createProgram()
{
    ui::installWaitIndicator();
    fmPrincipal = new TfmPrincipal;
    fmProdutos = new TfmProdutos;
    fmPedidos = new TfmPedidos;
    Dados = new TDados(nullptr, &ui::TApplication::showException);
    fmClientes = new TfmClientes;
    FmCupom = new TFmCupom;
    FmBuscaCli = new TFmBuscaCli;
    fmLoja = new TfmLoja;
    fmFechamento = new TfmFechamento;
    ui::TApplication::setMainForm(fmPrincipal);
}

void destroyProgram()
{
    ui::removeWaitIndicator();
    // The application lets go of the main window before that window is deleted.
    ui::TApplication::setMainForm(nullptr);
    delete fmFechamento;
    fmFechamento = nullptr;
    delete fmLoja;
    fmLoja = nullptr;
    delete FmBuscaCli;
    FmBuscaCli = nullptr;
    delete FmCupom;
    FmCupom = nullptr;
    delete fmClientes;
    fmClientes = nullptr;
    delete fmPedidos;
    fmPedidos = nullptr;
    delete fmProdutos;
    fmProdutos = nullptr;
    delete fmPrincipal;
    fmPrincipal = nullptr;
    // Deleted last, although it was created between the windows, so that no window outlives the
    // data module.
    delete Dados;
    Dados = nullptr;
}
