#pragma once
// Taking an order through the data module in the steps of "Novo Pedido" and the order window.
#include "data/base.h"

#include <QDate>
#include <QTime>

namespace bench {

constexpr int orderLines = 5;

// The order number drawn, the header stored on leaving it, each line stored, and "Confirma"
// storing the header and the current line again before the commit.
inline void layerOrder(TDados& d, int client)
{
    const int numero = d.nextCode(d.tbInformativoPedido);
    d.BancodeDados->StartTransaction();
    d.tbPedidos->Append();
    d.tbPedidosNumero->setAsInteger(numero);
    d.tbPedidosData->setAsDate(QDate::currentDate());
    d.tbPedidosHora->setAsTime(QTime::currentTime());
    d.tbPedidosCliente->setAsInteger(client);
    d.tbPedidos->Edit(); // leaving the header
    d.tbPedidos->Post();
    for (int l = 1; l <= orderLines; ++l) {
        d.tbItens->Append();
        d.tbItensProduto->setAsInteger(l);
        d.tbItensQuantidade->setAsInteger(l);
        d.tbItens->Post();
    }
    d.tbPedidos->Edit(); // "Confirma"
    d.tbPedidos->Post();
    d.tbItens->Edit();
    d.tbItens->Post();
    d.BancodeDados->Commit();
}

}
