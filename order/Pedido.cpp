#include "order/Pedido.h"

#include "app/Global.h"
#include "data/base.h"
#include "platform/db/IndexGuard.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/dbaware/DBEdit.h"
#include "platform/ui/dbaware/DBGrid.h"
#include "platform/ui/dbaware/DBLookupComboBox.h"
#include "platform/ui/dbaware/DBText.h"
#include "registers/BuscaCliente.h"
#include "registers/Clientes.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

TfmPedidos* fmPedidos = nullptr;

using ui::makeLabel;
using ui::makeSpeedButton;

TfmPedidos::TfmPedidos(QWidget* parent) : ui::TForm(parent)
{
    setObjectName(QStringLiteral("fmPedidos"));
    setWindowTitle(QStringLiteral("Pedidos"));
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 11));
    setBorderStyle(BorderStyle::Sizeable);
    setDesignedPosition(QPoint(235, 126));
    setClientSize(469, 394);
    buildHeader();
    buildLines();
    ui::addButtonKey(SpeedButton3, QKeySequence(Qt::Key_F3), QStringLiteral("Busca o cliente pelo telefone"));
    connect(qApp, &QApplication::focusChanged, this, ui::guarded([this](QWidget* old, QWidget* now) { focusChanged(old, now); }));
}

// The data module is built after this window: the controls bind to its sources at the first
// showing.
void TfmPedidos::buildHeader()
{
    Panel1 = new ui::TPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->dockTo(ui::Align::Top, 129);
    Label1 = makeLabel(Panel1, "Label1", QStringLiteral("Código do Cliente"), {3, 8});
    DBEdit1 = new ui::TDBEdit(Panel1, QStringLiteral("DBEdit1"));
    DBEdit1->setGeometry(90, 4, 121, 21);
    SpeedButton3 = makeSpeedButton(Panel1, "SpeedButton3", QString(), ui::Glyph::Search, {214, 3, 23, 22});
    SpeedButton3->setRaised(true);
    SpeedButton4 = makeSpeedButton(Panel1, "SpeedButton4", QStringLiteral("&Novo Cliente"), ui::Glyph::NewClient, {238, 3, 91, 22});
    SpeedButton4->setRaised(true);
    connect(SpeedButton3, &QToolButton::clicked, this, ui::guarded([this](bool) { SpeedButton3Click(); }));
    connect(SpeedButton4, &QToolButton::clicked, this, ui::guarded([this](bool) { SpeedButton4Click(); }));
    Label2 = makeLabel(Panel1, "Label2", QStringLiteral("Nome"), {5, 37});
    DBLookupComboBox1 = new ui::TDBLookupComboBox(Panel1, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setGeometry(90, 32, 239, 21);
    Label4 = makeLabel(Panel1, "Label4", QStringLiteral("Telefone"), {8, 64});
    DBText1 = new ui::TDBText(Panel1, QStringLiteral("DBText1"));
    DBText1->setGeometry(93, 63, 124, 17);
    Label3 = makeLabel(Panel1, "Label3", QStringLiteral("Valor Pedido"), {254, 101});
    Label3->setFont(ui::designFont(QStringLiteral("Arial"), 16, true));
    Label3->adjustSize();
    DBText2 = new ui::TDBText(Panel1, QStringLiteral("DBText2"));
    DBText2->setGeometry(360, 101, 89, 17);
    DBText2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DBText2->setFont(ui::designFont(QStringLiteral("Arial"), 16, true, true));
    QPalette navy = DBText2->palette();
    navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    DBText2->setPalette(navy);
    setTabOrder(DBEdit1, DBLookupComboBox1);

    Panel2 = new ui::TPanel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->dockTo(ui::Align::Bottom, 41);
    btConfirma = makeSpeedButton(Panel2, "btConfirma", QStringLiteral("&Confirma"), ui::Glyph::Confirm, {144, 8, 89, 22});
    btDesiste = makeSpeedButton(Panel2, "btDesiste", QStringLiteral("&Desiste"), ui::Glyph::Cancel, {240, 8, 89, 22});
    connect(btConfirma, &QToolButton::clicked, this, ui::guarded([this](bool) { btConfirmaClick(); }));
    connect(btDesiste, &QToolButton::clicked, this, ui::guarded([this](bool) { btDesisteClick(); }));
}

void TfmPedidos::buildLines()
{
    Panel3 = new ui::TPanel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setBevelInner(ui::TPanel::Bevel::Lowered);
    Panel3->setBevelWidth(2);
    Panel3->dockTo(ui::Align::Client);
    DBGrid1 = new ui::TDBGrid(Panel3, QStringLiteral("DBGrid1"));
    ui::dock(DBGrid1, ui::Align::Client);
    DBGrid1->setFixedColor(QColor(0xC0, 0xC0, 0xC0));
    const QColor window = palette().color(QPalette::Base);
    DBGrid1->addColumn("Descricao", QStringLiteral("Produto"), 240, window);
    DBGrid1->addColumn("Quantidade", QStringLiteral("Quantidade"), -1, window);
    DBGrid1->addColumn("Valor", QStringLiteral("Preço Unitário"), -1, Qt::white);
    DBGrid1->addColumn("Total", QStringLiteral("Total"), -1, QColor(0x00, 0xFF, 0xFF)).ReadOnly = true;
}

void TfmPedidos::formShow()
{
    m_ended = false;
    if (m_shownBefore)
        return;
    m_shownBefore = true;
    DBEdit1->setDataSource(Dados->dsPedidos);
    DBEdit1->setDataField(QStringLiteral("Cliente"));
    DBLookupComboBox1->setDataSource(Dados->dsPedidos);
    DBLookupComboBox1->setDataField(QStringLiteral("Cliente"));
    DBLookupComboBox1->setListSource(Dados->dsClientes);
    DBLookupComboBox1->setKeyField(QStringLiteral("Codigo"));
    DBLookupComboBox1->setListField(QStringLiteral("Nome"));
    DBText1->setDataSource(Dados->dsPedidos);
    DBText1->setDataField(QStringLiteral("TelefoneCliente"));
    DBText2->setDataSource(Dados->dsPedidos);
    DBText2->setDataField(QStringLiteral("Valor"));
    DBGrid1->setDataSource(Dados->dsItens);
    DBEdit1->setFocus();
}

// The header is left when the focus moves from it to another control of this window. The check
// waits for the focus to settle: an edit refusing its text takes the focus back first.
void TfmPedidos::focusChanged(QWidget* old, QWidget* now)
{
    if (!old || !now || !isVisible() || now->window() != this || !Panel1->isAncestorOf(old) || Panel1->isAncestorOf(now))
        return;
    QTimer::singleShot(0, this, ui::guarded([this] {
        QWidget* focus = QApplication::focusWidget();
        if (isVisible() && focus && focus->window() == this && !Panel1->isAncestorOf(focus))
            Panel1Exit();
    }));
}

void TfmPedidos::Panel1Exit()
{
    Dados->tbPedidos->Edit();
    Dados->tbPedidos->Post();
    DBGrid1->setFocus();
}

// The client the search left the clients table on is taken, whatever the operator did there.
// A step that fails (a lost connection) still leaves the clients in code order, which the name
// list's typed search relies on.
void TfmPedidos::SpeedButton3Click()
{
    db::IndexGuard byTelephone(Dados->tbClientes, QStringLiteral("idxTelefone"));
    FmBuscaCli->showModal();
    Dados->tbPedidos->Edit();
    Dados->tbPedidosCliente->setAsInteger(Dados->tbClientesCodigo->AsInteger());
    byTelephone.restore();
}

// The new client is still pending in the clients table; the order's lookup of its code stores
// it, inside the order's transaction, so that it goes with the order if the order is given up.
void TfmPedidos::SpeedButton4Click()
{
    Chamada = QStringLiteral("PEDIDOS");
    fmClientes->showModal();
    if (Chamada != QLatin1String("CONFIRMOU"))
        return;
    Dados->tbPedidos->Edit();
    Dados->tbPedidosCliente->setAsInteger(Dados->tbClientesCodigo->AsInteger());
    DBGrid1->setFocus();
}

void TfmPedidos::btConfirmaClick()
{
    Dados->tbPedidos->Edit();
    Dados->tbPedidos->Post(); // stores a line still being typed first, or drops one left untouched
    // An order without lines gets no line of its own, only its total of zero.
    if (Dados->tbItens->IsEmpty()) {
        Dados->tbPedidos->Edit();
        Dados->tbPedidosValor->setAsFloat(0);
        Dados->tbPedidos->Post();
    } else {
        Dados->tbItens->Edit();
        Dados->tbItens->Post();
    }
    Dados->BancodeDados->Commit();
    m_ended = true;
    close();
}

// Giving up must work whatever failed before (a full disk, another desk's lock): the line and
// the header still pending are dropped rather than stored first, and the order row is not read
// again, since the rollback undoes all of it anyway.
void TfmPedidos::btDesisteClick()
{
    giveUp();
    m_ended = true;
    close();
}

// A client made for the order goes with it, stored or still pending: the clients table then
// reads its rows again, so that no window shows it. Should that read fail, giving up again
// only reads again.
void TfmPedidos::giveUp()
{
    Dados->tbItens->Cancel();
    Dados->tbPedidos->Cancel();
    Dados->tbClientes->Cancel();
    if (Dados->BancodeDados->InTransaction())
        Dados->BancodeDados->Rollback();
    Dados->tbClientes->Refresh();
}

// Closing by the close box or Alt+F4 gives the order up as "&Desiste" does, so that no
// transaction is left open for the next command.
void TfmPedidos::formClose()
{
    if (m_ended || !Dados->BancodeDados->InTransaction())
        return;
    giveUp();
    m_ended = true;
}
