#include "data/ExclusaoPedido.h"

#include "data/base.h"
#include "platform/db/OwnTransaction.h"

void excluirPedido()
{
    db::OwnTransaction transaction(Dados->BancodeDados);
    // Editing reads the order again, locking it where the engine locks rows: an order another
    // desk deleted meanwhile is told as such, and a desk altering it finishes first. Its lines
    // are read as they are reached, after that.
    Dados->tbPedidos->Edit();
    Dados->tbPedidos->Cancel();
    Dados->tbItens->First();
    while (!Dados->tbItens->Eof())
        Dados->tbItens->Delete();
    Dados->tbPedidos->Delete();
    transaction.commit();
}
