#include "registers/Clientes.h"

#include "app/Global.h"
#include "data/base.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Guard.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Panel.h"
#include "platform/ui/dbaware/DBEdit.h"
#include "platform/ui/dbaware/DBGrid.h"
#include "platform/ui/dbaware/DBText.h"
#include "registers/BuscaCliente.h"
#include "registers/Exclusao.h"

#include <QLabel>
#include <utility>

TfmClientes* fmClientes = nullptr;

using ui::Glyph;
using ui::makeLabel;
using ui::makeSpeedButton;

namespace {

bool modoPedido() { return Chamada == QLatin1String("PEDIDOS"); }

}

TfmClientes::TfmClientes(QWidget* parent) : ui::TForm(parent)
{
    setObjectName(QStringLiteral("fmClientes"));
    setWindowTitle(QStringLiteral("Manutenção de Clientes"));
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 11));
    setBorderStyle(BorderStyle::Sizeable);
    setPosition(Position::ScreenCenter);
    setClientSize(572, 375);
    setKeyPreview(true);
    buildCommands();
    buildData();
}

void TfmClientes::buildCommands()
{
    const auto right = ui::TSpeedButton::GlyphSide::Right;
    PainelControle = ui::makePanel(this, "PainelControle", ui::Align::Top, 49);
    btInclui = makeSpeedButton(PainelControle, "btInclui", QStringLiteral("&Inclui"), Glyph::New, {16, 13, 89, 20}, right);
    btAltera = makeSpeedButton(PainelControle, "btAltera", QStringLiteral("&Altera"), Glyph::Edit, {112, 12, 89, 20}, right);
    btElimina = makeSpeedButton(PainelControle, "btElimina", QStringLiteral("&Elimina"), Glyph::Delete, {208, 12, 89, 20}, right);
    btPesquisa = makeSpeedButton(PainelControle, "btPesquisa", QStringLiteral("&Pesquisa"), Glyph::Search, {304, 12, 89, 20}, right);
    btSaida = makeSpeedButton(PainelControle, "btSaida", QStringLiteral("&Saida"), Glyph::Exit, {496, 12, 65, 20}, right);
    connect(btInclui, &QToolButton::clicked, this, ui::guarded([this](bool) { btIncluiClick(); }));
    connect(btAltera, &QToolButton::clicked, this, ui::guarded([this](bool) { btAlteraClick(); }));
    connect(btElimina, &QToolButton::clicked, this, ui::guarded([this](bool) { btEliminaClick(); }));
    connect(btPesquisa, &QToolButton::clicked, this, ui::guarded([this](bool) { btPesquisaClick(); }));
    connect(btSaida, &QToolButton::clicked, this, ui::guarded([this](bool) { btSaidaClick(); }));
}

void TfmClientes::buildData()
{
    Panel2 = ui::makePanel(this, "Panel2", ui::Align::Client);
    Panel2->setBevelInner(ui::TPanel::Bevel::Lowered);
    Panel2->setBevelWidth(2);
    // Built in tab order, the grid first: the focus chain follows the order of creation.
    DBGrid1 = new ui::TDBGrid(Panel2, QStringLiteral("DBGrid1"));
    ui::dock(DBGrid1, ui::Align::Client);
    DBGrid1->setReadOnly(true);
    DBGrid1->addColumn("Codigo", QStringLiteral("Codigo"), 50);
    DBGrid1->addColumn("Nome", QStringLiteral("Nome"), 200);
    DBGrid1->addColumn("Endereco", QStringLiteral("Endereco"), 200);
    DBGrid1->addColumn("Telefone", QStringLiteral("Telefone"));
    PainelDados = ui::makePanel(Panel2, "PainelDados", ui::Align::Top, 141);
    PainelDados->setBevelInner(ui::TPanel::Bevel::Lowered);
    PainelDados->hide();
    Label3 = makeLabel(PainelDados, "Label3", QStringLiteral("Código"), {32, 11});
    DBText1 = new ui::TDBText(PainelDados, QStringLiteral("DBText1"));
    DBText1->setGeometry(89, 9, 65, 17);
    Label1 = makeLabel(PainelDados, "Label1", QStringLiteral("Nome"), {37, 33});
    DBEdit1 = new ui::TDBEdit(PainelDados, QStringLiteral("DBEdit1"));
    DBEdit1->setGeometry(88, 33, 304, 21);
    Label4 = makeLabel(PainelDados, "Label4", QStringLiteral("Endereço"), {19, 65});
    DBEdit3 = new ui::TDBEdit(PainelDados, QStringLiteral("DBEdit3"));
    DBEdit3->setGeometry(88, 65, 304, 21);
    Label2 = makeLabel(PainelDados, "Label2", QStringLiteral("Telefone"), {23, 103});
    DBEdit2 = new ui::TDBEdit(PainelDados, QStringLiteral("DBEdit2"));
    DBEdit2->setGeometry(88, 97, 86, 21);
    for (ui::TDBEdit* edit : {DBEdit1, DBEdit3, DBEdit2}) {
        edit->OnEnter = [this](ui::TDBEdit* sender) { DBEdit1Enter(sender); };
        edit->OnExit = [this](ui::TDBEdit* sender) { DBEdit1Exit(sender); };
    }
    btConfirma = makeSpeedButton(PainelDados, "btConfirma", QStringLiteral("&Confirma"), Glyph::Confirm, {179, 96, 105, 22});
    btDesiste = makeSpeedButton(PainelDados, "btDesiste", QStringLiteral("&Desiste"), Glyph::Cancel, {288, 96, 105, 22});
    connect(btConfirma, &QToolButton::clicked, this, ui::guarded([this](bool) { btConfirmaClick(); }));
    connect(btDesiste, &QToolButton::clicked, this, ui::guarded([this](bool) { btDesisteClick(); }));

}

void TfmClientes::bind()
{
    if (std::exchange(m_bound, true))
        return;
    DBText1->setDataSource(Dados->dsClientes);
    DBText1->setDataField(QStringLiteral("Codigo"));
    DBEdit1->setDataSource(Dados->dsClientes);
    DBEdit1->setDataField(QStringLiteral("Nome"));
    DBEdit3->setDataSource(Dados->dsClientes);
    DBEdit3->setDataField(QStringLiteral("Endereco"));
    DBEdit2->setDataSource(Dados->dsClientes);
    DBEdit2->setDataField(QStringLiteral("Telefone"));
    DBGrid1->setDataSource(Dados->dsClientes);
}

void TfmClientes::formShow()
{
    bind();
    FormShow();
}

void TfmClientes::FormShow()
{
    if (modoPedido())
        btIncluiClick();
}

// In register mode the code is stored before the transaction starts and stays used up; from an
// order it is drawn inside the order's transaction and goes with the order if that is given up.
void TfmClientes::btIncluiClick()
{
    Dados->nextCode(Dados->tbInformativoCliente);
    if (!modoPedido())
        Dados->BancodeDados->StartTransaction();
    Dados->tbClientes->Append();
    Dados->tbClientesCodigo->setAsInteger(Dados->tbInformativoCliente->AsInteger());
    PainelDados->show();
    PainelControle->hide();
    DBEdit1->setFocus();
}

// With no client there is nothing to change: editing an empty table would begin a row that no
// control of this window can give a code.
void TfmClientes::btAlteraClick()
{
    if (Dados->tbClientes->IsEmpty())
        return;
    Dados->BancodeDados->StartTransaction();
    Dados->tbClientes->Edit();
    PainelDados->show();
    PainelControle->hide();
    DBEdit1->setFocus();
}

void TfmClientes::btEliminaClick()
{
    if (Dados->tbClientes->IsEmpty())
        return;
    const int codigo = Dados->tbClientesCodigo->AsInteger();
    if (!ui::askYesNo(QStringLiteral("Deseja Excluir o Cliente Código [%1]").arg(codigo), QStringLiteral("Exclusão de Clientes")))
        return;
    excluirCadastro(Dados->tbClientes, {QStringLiteral("pedidos"), QStringLiteral("Cliente"), codigo},
                    QStringLiteral("O cliente %1 não pode ser excluído: há pedidos em seu nome").arg(codigo));
}

// From an order the new client is not stored here: it stays pending, and the order stores it
// inside its own transaction when it takes the new code. In register mode moving in the grid
// may already have stored the row: then only the commit is left to do.
void TfmClientes::btConfirmaClick()
{
    if (modoPedido()) {
        Chamada = QStringLiteral("CONFIRMOU");
        PainelDados->hide();
        PainelControle->show();
        close();
        return;
    }
    if (Dados->tbClientes->State() != db::TDataSetState::dsBrowse)
        Dados->tbClientes->Post();
    Dados->BancodeDados->Commit();
    PainelDados->hide();
    PainelControle->show();
}

void TfmClientes::btDesisteClick()
{
    const bool fromOrder = modoPedido();
    desiste();
    if (fromOrder)
        close();
}

// From an order the transaction is the order's: only the new client is dropped.
void TfmClientes::desiste()
{
    Dados->tbClientes->Cancel();
    if (modoPedido())
        Chamada = QStringLiteral("DESISTIU");
    else
        Dados->BancodeDados->Rollback();
    PainelDados->hide();
    PainelControle->show();
}

void TfmClientes::btPesquisaClick()
{
    Dados->tbClientes->setIndexName(QStringLiteral("idxTelefone"));
    FmBuscaCli->showModal();
    Dados->tbClientes->setIndexName(QString());
}

void TfmClientes::btSaidaClick() { close(); }

// Closing while a client is being edited gives it up as "&Desiste" does, in either mode, so
// that no transaction stays open and no pending row is stored later by accident.
void TfmClientes::formClose()
{
    if (PainelDados->isVisibleTo(this))
        desiste();
}

void TfmClientes::DBEdit1Enter(ui::TDBEdit* sender) { sender->setColor(Qt::yellow); }

void TfmClientes::DBEdit1Exit(ui::TDBEdit* sender) { sender->setColor(Qt::white); }

void TfmClientes::FormKeyPress(QChar& key, Qt::KeyboardModifiers modifiers) { ui::enterAsTab(this, key, modifiers); }
