#include "registers/Clientes.h"

#include "app/Global.h"
#include "data/base.h"
#include "platform/db/IndexGuard.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/dbaware/DBEdit.h"
#include "platform/ui/dbaware/DBGrid.h"
#include "platform/ui/dbaware/DBText.h"
#include "registers/BuscaCliente.h"
#include "registers/Exclusao.h"

TfmClientes* fmClientes = nullptr;

using ui::Glyph;

namespace {

bool modoPedido() { return Chamada == QLatin1String("PEDIDOS"); }

}

TfmClientes::TfmClientes(QWidget* parent) : TCadastro(parent, "fmClientes", QStringLiteral("Manutenção de Clientes"), 141)
{
    setPosition(Position::ScreenCenter);
    setClientSize(572, 375);
    btInclui = comando("btInclui", QStringLiteral("&Inclui"), Glyph::New, {16, 13, 89, 20}, [this] { btIncluiClick(); });
    btAltera = comando("btAltera", QStringLiteral("&Altera"), Glyph::Edit, {112, 12, 89, 20}, [this] { btAlteraClick(); });
    btElimina = comando("btElimina", QStringLiteral("&Elimina"), Glyph::Delete, {208, 12, 89, 20}, [this] { btEliminaClick(); });
    btPesquisa = comando("btPesquisa", QStringLiteral("&Pesquisa"), Glyph::Search, {304, 12, 89, 20}, [this] { btPesquisaClick(); });
    btSaida = comando("btSaida", QStringLiteral("&Saida"), Glyph::Exit, {496, 12, 65, 20}, [this] { btSaidaClick(); });

    DBText1 = codigo();
    DBEdit1 = campo("DBEdit1", {88, 33, 304, 21}, "Label1", QStringLiteral("Nome"), {37, 33}, true);
    DBEdit3 = campo("DBEdit3", {88, 65, 304, 21}, "Label4", QStringLiteral("Endereço"), {19, 65}, true);
    DBEdit2 = campo("DBEdit2", {88, 97, 86, 21}, "Label2", QStringLiteral("Telefone"), {23, 103}, true);
    btConfirma = botaoDados("btConfirma", QStringLiteral("&Confirma"), Glyph::Confirm, {179, 96, 105, 22}, [this] { btConfirmaClick(); });
    btDesiste = botaoDados("btDesiste", QStringLiteral("&Desiste"), Glyph::Cancel, {288, 96, 105, 22}, [this] { btDesisteClick(); });

    DBGrid1->addColumn("Codigo", QStringLiteral("Codigo"), 50);
    DBGrid1->addColumn("Nome", QStringLiteral("Nome"), 200);
    DBGrid1->addColumn("Endereco", QStringLiteral("Endereco"), 200);
    DBGrid1->addColumn("Telefone", QStringLiteral("Telefone"));
}

void TfmClientes::bind()
{
    m_binding.shown(Dados->tbClientes, [this] {
        DBText1->setDataSource(Dados->dsClientes);
        DBText1->setDataField(QStringLiteral("Codigo"));
        DBEdit1->setDataSource(Dados->dsClientes);
        DBEdit1->setDataField(QStringLiteral("Nome"));
        DBEdit3->setDataSource(Dados->dsClientes);
        DBEdit3->setDataField(QStringLiteral("Endereco"));
        DBEdit2->setDataSource(Dados->dsClientes);
        DBEdit2->setDataField(QStringLiteral("Telefone"));
        DBGrid1->setDataSource(Dados->dsClientes);
    });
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
// order it is drawn inside the order's transaction and goes with the order if that is given up
// (on a PostgreSQL server it is stored at once, so that other desks' draws never wait for the
// order, and stays used up).
void TfmClientes::btIncluiClick()
{
    // The code drawn, not the counters row read back: inside an order on a server the draw is
    // stored at once, and another desk may have drawn the next code before the row was read.
    const int codigo = Dados->nextCode(Dados->tbInformativoCliente);
    const auto append = [codigo] {
        Dados->tbClientes->Append();
        Dados->tbClientesCodigo->setAsInteger(codigo);
    };
    if (modoPedido())
        append(); // inside the order's transaction, which the order window ends
    else
        Dados->BancodeDados->StartTransaction(append);
    editando(DBEdit1);
}

void TfmClientes::btAlteraClick() { alterar(Dados->tbClientes, DBEdit1); }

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
// inside its own transaction when it takes the new code.
void TfmClientes::btConfirmaClick()
{
    if (modoPedido()) {
        Chamada = QStringLiteral("CONFIRMOU");
        navegando();
        close();
        return;
    }
    confirmar(Dados->tbClientes);
}

void TfmClientes::btDesisteClick()
{
    const bool fromOrder = modoPedido();
    desistir();
    if (fromOrder)
        close();
}

// From an order the transaction is the order's: only the new client is dropped.
void TfmClientes::desistir()
{
    if (!modoPedido()) {
        desfazer(Dados->tbClientes);
        return;
    }
    Dados->tbClientes->Cancel();
    Chamada = QStringLiteral("DESISTIU");
    navegando();
}

void TfmClientes::btPesquisaClick()
{
    db::IndexGuard byTelephone(Dados->tbClientes, QStringLiteral("idxTelefone"));
    FmBuscaCli->showModal();
    byTelephone.restore();
}

void TfmClientes::btSaidaClick() { close(); }
