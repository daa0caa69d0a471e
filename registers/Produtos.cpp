#include "registers/Produtos.h"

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
#include "registers/Exclusao.h"

#include <QLabel>
#include <utility>

TfmProdutos* fmProdutos = nullptr;

using ui::Glyph;
using ui::makeLabel;
using ui::makeSpeedButton;

TfmProdutos::TfmProdutos(QWidget* parent) : ui::TForm(parent)
{
    setObjectName(QStringLiteral("fmProdutos"));
    setWindowTitle(QStringLiteral("Manutenção de Produtos"));
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 11));
    setBorderStyle(BorderStyle::Sizeable);
    setPosition(Position::MainFormCenter);
    setClientSize(577, 375);
    setKeyPreview(true);
    buildCommands();
    buildData();
}

void TfmProdutos::buildCommands()
{
    const auto right = ui::TSpeedButton::GlyphSide::Right;
    PainelControle = ui::makePanel(this, "PainelControle", ui::Align::Top, 49);
    btInclui = makeSpeedButton(PainelControle, "btInclui", QStringLiteral("&Inclui"), Glyph::New, {16, 12, 89, 20}, right);
    btAltera = makeSpeedButton(PainelControle, "btAltera", QStringLiteral("&Altera"), Glyph::Edit, {112, 12, 89, 20}, right);
    btElimina = makeSpeedButton(PainelControle, "btElimina", QStringLiteral("&Elimina"), Glyph::Delete, {208, 12, 89, 20}, right);
    btSaida = makeSpeedButton(PainelControle, "btSaida", QStringLiteral("&Saida"), Glyph::Exit, {496, 12, 65, 20}, right);
    connect(btInclui, &QToolButton::clicked, this, ui::guarded([this](bool) { btIncluiClick(); }));
    connect(btAltera, &QToolButton::clicked, this, ui::guarded([this](bool) { btAlteraClick(); }));
    connect(btElimina, &QToolButton::clicked, this, ui::guarded([this](bool) { btEliminaClick(); }));
    connect(btSaida, &QToolButton::clicked, this, ui::guarded([this](bool) { btSaidaClick(); }));
}

void TfmProdutos::buildData()
{
    Panel2 = ui::makePanel(this, "Panel2", ui::Align::Client);
    Panel2->setBevelInner(ui::TPanel::Bevel::Lowered);
    Panel2->setBevelWidth(2);
    // Built in tab order, the grid first: the focus chain follows the order of creation.
    DBGrid1 = new ui::TDBGrid(Panel2, QStringLiteral("DBGrid1"));
    ui::dock(DBGrid1, ui::Align::Client);
    DBGrid1->setReadOnly(true);
    DBGrid1->addColumn("Codigo", QStringLiteral("Codigo"), 83);
    DBGrid1->addColumn("Descricao", QStringLiteral("Descrição"), 215);
    DBGrid1->addColumn("Preco_Unit", QStringLiteral("Preço Unitário"), 100);
    PainelDados = ui::makePanel(Panel2, "PainelDados", ui::Align::Top, 109);
    PainelDados->setBevelInner(ui::TPanel::Bevel::Lowered);
    PainelDados->hide();
    Label3 = makeLabel(PainelDados, "Label3", QStringLiteral("Código"), {32, 11});
    DBText1 = new ui::TDBText(PainelDados, QStringLiteral("DBText1"));
    DBText1->setGeometry(89, 9, 65, 17);
    Label1 = makeLabel(PainelDados, "Label1", QStringLiteral("Descrição"), {19, 33});
    DBEdit1 = new ui::TDBEdit(PainelDados, QStringLiteral("DBEdit1"));
    DBEdit1->setGeometry(88, 33, 304, 21);
    DBEdit1->OnEnter = [this](ui::TDBEdit* sender) { DBEdit1Enter(sender); };
    DBEdit1->OnExit = [this](ui::TDBEdit* sender) { DBEdit1Exit(sender); };
    Label2 = makeLabel(PainelDados, "Label2", QStringLiteral("Unitário (R$)"), {16, 65});
    DBEdit2 = new ui::TDBEdit(PainelDados, QStringLiteral("DBEdit2"));
    DBEdit2->setGeometry(88, 65, 64, 21);
    btConfirma = makeSpeedButton(PainelDados, "btConfirma", QStringLiteral("&Confirma"), Glyph::Confirm, {176, 64, 105, 22});
    btDesiste = makeSpeedButton(PainelDados, "btDesiste", QStringLiteral("&Desiste"), Glyph::Cancel, {288, 64, 105, 22});
    connect(btConfirma, &QToolButton::clicked, this, ui::guarded([this](bool) { btConfirmaClick(); }));
    connect(btDesiste, &QToolButton::clicked, this, ui::guarded([this](bool) { btDesisteClick(); }));

}

// The data module is built after this window: the controls bind to it at the first showing.
void TfmProdutos::formShow()
{
    if (std::exchange(m_bound, true))
        return;
    DBText1->setDataSource(Dados->dsProdutos);
    DBText1->setDataField(QStringLiteral("Codigo"));
    DBEdit1->setDataSource(Dados->dsProdutos);
    DBEdit1->setDataField(QStringLiteral("Descricao"));
    DBEdit2->setDataSource(Dados->dsProdutos);
    DBEdit2->setDataField(QStringLiteral("Preco_Unit"));
    DBGrid1->setDataSource(Dados->dsProdutos);
}

// The code is drawn and stored before the transaction starts: a product given up uses it up.
void TfmProdutos::btIncluiClick()
{
    Dados->nextCode(Dados->tbInformativoProduto);
    Dados->BancodeDados->StartTransaction();
    Dados->tbProdutos->Append();
    Dados->tbProdutosCodigo->setAsInteger(Dados->tbInformativoProduto->AsInteger());
    PainelDados->show();
    PainelControle->hide();
    DBEdit1->setFocus();
}

// With no product there is nothing to change: editing an empty table would begin a row that no
// control of this window can give a code.
void TfmProdutos::btAlteraClick()
{
    if (Dados->tbProdutos->IsEmpty())
        return;
    Dados->BancodeDados->StartTransaction();
    Dados->tbProdutos->Edit();
    PainelDados->show();
    PainelControle->hide();
    DBEdit1->setFocus();
}

void TfmProdutos::btEliminaClick()
{
    if (Dados->tbProdutos->IsEmpty())
        return;
    const int codigo = Dados->tbProdutosCodigo->AsInteger();
    if (!ui::askYesNo(QStringLiteral("Deseja Excluir o Produto Código [%1]").arg(codigo), QStringLiteral("Exclusão de Produtos")))
        return;
    excluirCadastro(Dados->tbProdutos, {QStringLiteral("itens"), QStringLiteral("Produto"), codigo},
                    QStringLiteral("O produto %1 não pode ser excluído: há itens de pedidos com ele").arg(codigo));
}

// Moving in the grid may already have stored the row: then only the commit is left to do.
void TfmProdutos::btConfirmaClick()
{
    if (Dados->tbProdutos->State() != db::TDataSetState::dsBrowse)
        Dados->tbProdutos->Post();
    Dados->BancodeDados->Commit();
    PainelDados->hide();
    PainelControle->show();
}

void TfmProdutos::btDesisteClick()
{
    Dados->tbProdutos->Cancel();
    Dados->BancodeDados->Rollback();
    PainelDados->hide();
    PainelControle->show();
}

void TfmProdutos::btSaidaClick() { close(); }

// Closing while a product is being edited gives it up, so that no transaction stays open.
void TfmProdutos::formClose()
{
    if (PainelDados->isVisibleTo(this))
        btDesisteClick();
}

void TfmProdutos::DBEdit1Enter(ui::TDBEdit* sender) { sender->setColor(Qt::yellow); }

void TfmProdutos::DBEdit1Exit(ui::TDBEdit* sender) { sender->setColor(Qt::white); }

void TfmProdutos::FormKeyPress(QChar& key, Qt::KeyboardModifiers modifiers) { ui::enterAsTab(this, key, modifiers); }
