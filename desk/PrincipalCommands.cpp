// The commands on orders of the main window: new, alter, release, print and delete.
#include "desk/Principal.h"

#include "data/ExclusaoPedido.h"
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
    const int numero = Dados->nextCode(Dados->tbInformativoPedido);
    Dados->BancodeDados->StartTransaction([numero] {
        Dados->tbPedidos->Append();
        Dados->tbPedidosNumero->setAsInteger(numero);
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

// The release is stored at once, outside any transaction, and the list shows it at once: an
// order still shown open would be released or sent again.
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
        refreshList();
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

// The lines and the order go together, in one transaction: a desk stopped part way leaves the
// order whole.
void TfmPrincipal::btEliminaClick()
{
    const int numero = QueryPedidosNumero->AsInteger();
    if (!findListOrder())
        return;
    if (!ui::askYesNo(QStringLiteral("Deseja Excluir o Pedido Número [%1]").arg(numero), QStringLiteral("Exclusão de Pedidos")))
        return;
    Dados->tbPedidos->FindKey({numero});
    excluirPedido();
    refreshList();
}
