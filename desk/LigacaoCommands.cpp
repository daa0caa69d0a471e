// The card's commands start a new order by the main window's own steps of "&Novo Pedido", and
// take a new client by the order window's own "&Novo Cliente".
#include "desk/Ligacao.h"

#include "app/Global.h"
#include "data/base.h"
#include "desk/Principal.h"
#include "order/Pedido.h"
#include "platform/ui/Guard.h"
#include "platform/ui/dbaware/DBGrid.h"
#include "registers/Clientes.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>

namespace {

// Drops the order begun, as "&Desiste" does, when a step before its window opens fails: nothing
// is left pending for a later commit, and the drawn number stays used up.
struct OrderStarted {
    bool shown = false;
    ~OrderStarted()
    {
        if (shown || !Dados->BancodeDados->InTransaction())
            return;
        try {
            Dados->tbItens->Cancel();
            Dados->tbPedidos->Cancel();
            Dados->tbClientes->Cancel(); // a new client the register left pending
            Dados->BancodeDados->Rollback();
        } catch (...) { // unwinding already; the first error is the one told
        }
    }
};

// The new client row the register starts at its showing gets the caller's telephone.
class TelephoneFiller : public QObject {
public:
    TelephoneFiller(QWidget* watched, QString telefone) : m_watched(watched), m_telefone(std::move(telefone))
    {
        m_watched->installEventFilter(this);
    }
    ~TelephoneFiller() override { m_watched->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_watched && event->type() == QEvent::Show && Chamada == QLatin1String("PEDIDOS")
            && Dados->tbClientes->State() == db::TDataSetState::dsInsert)
            ui::guard([this] { Dados->tbClientesTelefone->setAsString(m_telefone); });
        return false;
    }

private:
    QWidget* m_watched;
    QString m_telefone;
};

}

// The grid's first cell once the window shows: its first showing puts the focus in the client
// code, a later one where it was left.
void TfmLigacao::mostrarPedido()
{
    QTimer::singleShot(0, fmPedidos, ui::guarded([] {
        ui::TDBGrid* grid = fmPedidos->DBGrid1;
        if (!fmPedidos->isVisible())
            return;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
    }));
    fmPedidos->showModal();
}

void TfmLigacao::btNovoPedidoClick()
{
    const int cliente = clienteEscolhido();
    if (!cliente)
        return;
    OrderStarted started;
    fmPrincipal->startNewOrder();
    Dados->tbPedidosCliente->setAsInteger(cliente);
    started.shown = true;
    mostrarPedido();
    fmPrincipal->refreshList();
    pesquisar(m_numero);
}

// The lines of the client's last order, each entered as the grid enters one: the product chosen
// takes its price of today. A product no longer in the register is left out.
void TfmLigacao::btRepetirClick()
{
    const int cliente = clienteEscolhido();
    if (!cliente || m_historico.ultimos.isEmpty())
        return;
    const QList<ligacao::Item> itens = ligacao::itensDoPedido(*Dados->BancodeDados, m_historico.ultimos.first().numero);
    OrderStarted started;
    fmPrincipal->startNewOrder();
    Dados->tbPedidosCliente->setAsInteger(cliente);
    Dados->tbPedidos->Post(); // the header before its lines, as leaving the order window's header does
    QStringList fora;
    for (const ligacao::Item& item : itens) {
        if (!item.produtoExiste) {
            fora << QString::number(item.produto);
            continue;
        }
        Dados->tbItens->Append();
        Dados->tbItensProduto->setAsInteger(item.produto);
        Dados->tbItensQuantidade->setAsInteger(item.quantidade);
        Dados->tbItens->Post();
    }
    Dados->tbItens->First();
    started.shown = true;
    const QString aviso = fora.isEmpty() ? QString()
                          : fora.size() == 1 ? QStringLiteral("O produto %1 do último pedido não existe mais e ficou de fora").arg(fora.first())
                                             : QStringLiteral("Os produtos %1 do último pedido não existem mais e ficaram de fora").arg(fora.join(", "));
    lbAviso->setText(aviso);
    mostrarPedido();
    fmPrincipal->refreshList();
    pesquisar(m_numero);
    lbAviso->setText(aviso);
}

void TfmLigacao::btNovoClienteClick()
{
    if (!m_clientes.isEmpty())
        return;
    OrderStarted started;
    fmPrincipal->startNewOrder();
    {
        TelephoneFiller filler(fmClientes, m_numero);
        fmPedidos->SpeedButton4Click();
    }
    if (Chamada != QLatin1String("CONFIRMOU"))
        return; // the order goes as it came, with the client given up
    started.shown = true;
    mostrarPedido();
    fmPrincipal->refreshList();
    pesquisar(m_numero);
}
