/*
 * Fills the global pointers with six windows and the data module, then destroys them; each
 * buildProgram needs its endProgram before the next, which would overwrite the pointers.
 */
#pragma once
// The program's windows and data module, built in the start's order, for the benchmarks.
#include "data/base.h"
#include "desk/Principal.h"
#include "order/Pedido.h"
#include "platform/ui/Application.h"
#include "receipt/Cupom.h"
#include "registers/BuscaCliente.h"
#include "registers/Clientes.h"
#include "registers/Produtos.h"

namespace bench {

inline void buildProgram()
{
    fmPrincipal = new TfmPrincipal;
    fmProdutos = new TfmProdutos;
    fmPedidos = new TfmPedidos;
    Dados = new TDados(nullptr, &ui::TApplication::showException);
    fmClientes = new TfmClientes;
    FmCupom = new TFmCupom;
    FmBuscaCli = new TFmBuscaCli;
    ui::TApplication::setMainForm(fmPrincipal);
}

inline void endProgram()
{
    ui::TApplication::setMainForm(nullptr);
    delete FmBuscaCli;
    delete FmCupom;
    delete fmClientes;
    delete fmPedidos;
    delete fmProdutos;
    delete fmPrincipal;
    // Deleted after the windows, so the data module still exists while their destructors run.
    delete Dados;
    Dados = nullptr;
}

}
