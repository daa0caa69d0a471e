#include "data/ExclusaoPedido.h"

#include "data/base.h"
#include "platform/db/OwnTransaction.h"

void excluirPedido()
{
    db::OwnTransaction transaction(Dados->BancodeDados);
    // Editing locks the order and reads it again, so that the lines read next, under the lock,
    // are all it has: another desk may have added some since the list was read.
    Dados->tbPedidos->Edit();
    Dados->tbPedidos->Cancel();
    Dados->tbItens->Refresh();
    Dados->tbItens->First();
    while (!Dados->tbItens->Eof())
        Dados->tbItens->Delete();
    Dados->tbPedidos->Delete();
    transaction.commit();
}
