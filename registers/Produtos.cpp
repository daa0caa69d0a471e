/*
 * Puts the products table into the two-layout window inherited from TCadastro. The constructor
 * creates the controls, and formShow joins them to the data module. An insert opens its
 * transaction here, a change does so in alterar, and both end in confirmar or desfazer. Deletion
 * stays outside that path: excluirCadastro runs its own transaction and the layout does not
 * change.
 */
#include "registers/Produtos.h"

#include "data/base.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/dbaware/DBEdit.h"
#include "platform/ui/dbaware/DBGrid.h"
#include "platform/ui/dbaware/DBText.h"
#include "registers/Exclusao.h"

TfmProdutos* fmProdutos = nullptr;

using ui::Glyph;

// The 109 is the data panel's height; its lowest controls end at 65 + 21 = 86 and 64 + 22 = 86, so
// a further row needs a larger value.
TfmProdutos::TfmProdutos(QWidget* parent) : TCadastro(parent, "fmProdutos", QStringLiteral("Manutenção de Produtos"), 109)
{
    setPosition(Position::MainFormCenter);
    setClientSize(577, 375);
    btInclui = comando("btInclui", QStringLiteral("&Inclui"), Glyph::New, {16, 12, 89, 20}, [this] { btIncluiClick(); });
    btAltera = comando("btAltera", QStringLiteral("&Altera"), Glyph::Edit, {112, 12, 89, 20}, [this] { btAlteraClick(); });
    btElimina = comando("btElimina", QStringLiteral("&Elimina"), Glyph::Delete, {208, 12, 89, 20}, [this] { btEliminaClick(); });
    btSaida = comando("btSaida", QStringLiteral("&Saida"), Glyph::Exit, {496, 12, 65, 20}, [this] { btSaidaClick(); });

    DBText1 = codigo();
    // Only the description turns yellow while edited.
    DBEdit1 = campo("DBEdit1", {88, 33, 304, 21}, "Label1", QStringLiteral("Descrição"), {19, 33}, true);
    DBEdit2 = campo("DBEdit2", {88, 65, 64, 21}, "Label2", QStringLiteral("Unitário (R$)"), {16, 65}, false);
    btConfirma = botaoDados("btConfirma", QStringLiteral("&Confirma"), Glyph::Confirm, {176, 64, 105, 22}, [this] { btConfirmaClick(); });
    btDesiste = botaoDados("btDesiste", QStringLiteral("&Desiste"), Glyph::Cancel, {288, 64, 105, 22}, [this] { btDesisteClick(); });

    DBGrid1->addColumn("Codigo", QStringLiteral("Codigo"), 83);
    DBGrid1->addColumn("Descricao", QStringLiteral("Descrição"), 215);
    DBGrid1->addColumn("Preco_Unit", QStringLiteral("Preço Unitário"), 100);
}

void TfmProdutos::formShow()
{
    // Sources and fields are set here because the constructor makes no use of Dados.
    m_binding.shown(Dados->tbProdutos, [this] {
        DBText1->setDataSource(Dados->dsProdutos);
        DBText1->setDataField(QStringLiteral("Codigo"));
        DBEdit1->setDataSource(Dados->dsProdutos);
        DBEdit1->setDataField(QStringLiteral("Descricao"));
        DBEdit2->setDataSource(Dados->dsProdutos);
        DBEdit2->setDataField(QStringLiteral("Preco_Unit"));
        DBGrid1->setDataSource(Dados->dsProdutos);
    });
}

// The code is drawn and stored before the transaction starts: a product given up uses it up.
void TfmProdutos::btIncluiClick()
{
    const int codigo = Dados->nextCode(Dados->tbInformativoProduto);
    Dados->BancodeDados->StartTransaction([codigo] {
        Dados->tbProdutos->Append();
        // DBText1 only displays the code, so the new row must receive it here.
        Dados->tbProdutosCodigo->setAsInteger(codigo);
    });
    editando(DBEdit1);
}

void TfmProdutos::btAlteraClick() { alterar(Dados->tbProdutos, DBEdit1); }

void TfmProdutos::btEliminaClick()
{
    if (Dados->tbProdutos->IsEmpty())
        return;
    // Read once for the question, the check for use and the refusal. The table must stay on this
    // row until the deletion, which acts on the current row.
    const int codigo = Dados->tbProdutosCodigo->AsInteger();
    if (!ui::askYesNo(QStringLiteral("Deseja Excluir o Produto Código [%1]").arg(codigo), QStringLiteral("Exclusão de Produtos")))
        return;
    // For code 7, a row in itens with Produto = 7 makes the call throw the refusal naming 7,
    // before anything is deleted.
    excluirCadastro(Dados->tbProdutos, {QStringLiteral("itens"), QStringLiteral("Produto"), codigo},
                    QStringLiteral("O produto %1 não pode ser excluído: há itens de pedidos com ele").arg(codigo));
}

void TfmProdutos::btConfirmaClick() { confirmar(Dados->tbProdutos); }

// Also reached through desistir when the window closes during an edit, so it must not call close
// itself.
void TfmProdutos::btDesisteClick() { desfazer(Dados->tbProdutos); }

// The button sits on the command panel, which is hidden while a product is being edited.
void TfmProdutos::btSaidaClick() { close(); }
