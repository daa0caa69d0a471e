// The commands on orders of the main window: new, alter, release, print and delete.
#include "desk/Principal.h"

#include "data/base.h"
#include "order/Pedido.h"
#include "platform/ui/Guard.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SpeedButton.h"
#include "receipt/Cupom.h"

#include <QDate>
#include <QTime>

void TfmPrincipal::connectCommands()
{
    connect(btNovo, &QToolButton::clicked, this, ui::guarded([this](bool) { btNovoClick(); }));
    connect(btAltera, &QToolButton::clicked, this, ui::guarded([this](bool) { btAlteraClick(); }));
    connect(btLibera, &QToolButton::clicked, this, ui::guarded([this](bool) { btLiberaClick(); }));
    connect(btImprime, &QToolButton::clicked, this, ui::guarded([this](bool) { btImprimeClick(); }));
    connect(btElimina, &QToolButton::clicked, this, ui::guarded([this](bool) { btEliminaClick(); }));
}

// With an empty list the number reads 0, and a number may no longer be borne by any order:
// then the commands leave the orders table alone instead of acting on whatever row it stands.
bool TfmPrincipal::findListOrder()
{
    return Dados->tbPedidos->FindKey({QueryPedidosNumero->AsInteger()});
}

void TfmPrincipal::btNovoClick()
{
    startNewOrder();
    fmPedidos->showModal();
    refreshList();
}

// The number is drawn and stored before the transaction starts, so an abandoned order still
// uses it up.
void TfmPrincipal::startNewOrder()
{
    Dados->nextCode(Dados->tbInformativoPedido);
    Dados->BancodeDados->StartTransaction([] {
        Dados->tbPedidos->Append();
        Dados->tbPedidosNumero->setAsInteger(Dados->tbInformativoPedido->AsInteger());
        Dados->tbPedidosData->setAsDate(QDate::currentDate());
        Dados->tbPedidosHora->setAsTime(QTime::currentTime());
    });
}

void TfmPrincipal::btAlteraClick()
{
    if (!findListOrder())
        return;
    Dados->BancodeDados->StartTransaction([] { Dados->tbPedidos->Edit(); });
    fmPedidos->showModal();
    refreshList();
}

// The release is stored at once, outside any transaction; the list shows it at its next
// refresh, which the preview's closing brings.
void TfmPrincipal::btLiberaClick()
{
    const int numero = QueryPedidosNumero->AsInteger();
    if (!findListOrder())
        return;
    const QString title = QStringLiteral("Liberação de Pedidos");
    if (ui::askYesNo(QStringLiteral("Deseja Liberar o Pedido Número [%1]").arg(numero), title)) {
        Dados->tbPedidos->FindKey({numero});
        Dados->tbPedidos->Edit();
        Dados->tbPedidosSituacao->setAsBoolean(true);
        Dados->tbPedidos->Post();
    }
    if (ui::askYesNo(QStringLiteral("Deseja Imprimir o Pedido Número [%1]").arg(numero), title)) {
        Dados->tbPedidos->FindKey({numero});
        FmCupom->showReceipt();
    }
}

void TfmPrincipal::btImprimeClick()
{
    if (!findListOrder())
        return;
    FmCupom->showReceipt();
}

// Each deletion is final at once: no transaction covers them.
void TfmPrincipal::btEliminaClick()
{
    const int numero = QueryPedidosNumero->AsInteger();
    if (!findListOrder())
        return;
    if (!ui::askYesNo(QStringLiteral("Deseja Excluir o Pedido Número [%1]").arg(numero), QStringLiteral("Exclusão de Pedidos")))
        return;
    Dados->tbPedidos->FindKey({numero});
    Dados->tbItens->First();
    while (!Dados->tbItens->Eof())
        Dados->tbItens->Delete();
    Dados->tbPedidos->Delete();
    refreshList();
}
