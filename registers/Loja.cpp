#include "registers/Loja.h"

#include "data/base.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Guard.h"
#include "platform/ui/dbaware/DBEdit.h"

TfmLoja* fmLoja = nullptr;

using ui::Glyph;

namespace {

ui::TDBEdit* campo(QWidget* window, const char* name, QRect geometry, const char* labelName, const QString& label)
{
    ui::makeLabel(window, labelName, label, {16, geometry.top() + 3});
    auto* edit = new ui::TDBEdit(window, QLatin1String(name));
    edit->setGeometry(geometry);
    ui::yellowWhileEdited(edit);
    return edit;
}

}

TfmLoja::TfmLoja(QWidget* parent) : ui::TForm(parent)
{
    setObjectName(QStringLiteral("fmLoja"));
    setWindowTitle(QStringLiteral("Dados da Loja"));
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 11));
    setBorderStyle(BorderStyle::Dialog);
    setPosition(Position::MainFormCenter);
    setKeyPreview(true);
    setClientSize(440, 170);
    DBEdit1 = campo(this, "DBEdit1", {88, 12, 336, 21}, "Label1", QStringLiteral("Nome"));
    DBEdit2 = campo(this, "DBEdit2", {88, 40, 336, 21}, "Label2", QStringLiteral("Endereço"));
    DBEdit3 = campo(this, "DBEdit3", {88, 68, 160, 21}, "Label3", QStringLiteral("Telefone"));
    DBEdit4 = campo(this, "DBEdit4", {88, 96, 160, 21}, "Label4", QStringLiteral("CNPJ"));
    btConfirma = ui::makeSpeedButton(this, "btConfirma", QStringLiteral("&Confirma"), Glyph::Confirm, {208, 134, 105, 22});
    btDesiste = ui::makeSpeedButton(this, "btDesiste", QStringLiteral("&Desiste"), Glyph::Cancel, {320, 134, 105, 22});
    connect(btConfirma, &QToolButton::clicked, this, ui::guarded([this](bool) { btConfirmaClick(); }));
    connect(btDesiste, &QToolButton::clicked, this, ui::guarded([this](bool) { btDesisteClick(); }));
}

// The data module is built after this window: the edits bind to it at the first showing. The
// row is read anew each time, as another desk may have changed it, and edited in a transaction
// begun before the window shows: when another desk holds the row the window does not open.
void TfmLoja::editar()
{
    if (!std::exchange(m_bound, true)) {
        const std::pair<ui::TDBEdit*, const char*> fields[] = {
            {DBEdit1, "Nome"}, {DBEdit2, "Endereco"}, {DBEdit3, "Telefone"}, {DBEdit4, "CNPJ"}};
        for (const auto& [edit, field] : fields) {
            edit->setDataSource(Dados->dsLoja);
            edit->setDataField(QLatin1String(field));
        }
    }
    Dados->tbLoja->Refresh();
    Dados->BancodeDados->StartTransaction([] {
        Dados->tbLoja->First();
        Dados->tbLoja->Edit();
    });
    m_editing = true;
    showModal();
}

void TfmLoja::formShow() { DBEdit1->setFocus(); }

// A speed button takes no focus: the text still being typed is written first.
void TfmLoja::btConfirmaClick()
{
    if (auto* edit = qobject_cast<ui::TDBEdit*>(focusWidget()))
        edit->commit();
    if (Dados->tbLoja->State() != db::TDataSetState::dsBrowse)
        Dados->tbLoja->Post();
    Dados->BancodeDados->Commit();
    m_editing = false;
    close();
}

void TfmLoja::btDesisteClick()
{
    giveUp();
    close();
}

// Closed by its close box or Alt+F4, the window gives up what was typed: no transaction stays
// open behind it.
void TfmLoja::formClose() { giveUp(); }

void TfmLoja::giveUp()
{
    if (!m_editing)
        return;
    m_editing = false;
    Dados->tbLoja->Cancel();
    Dados->BancodeDados->Rollback();
}

void TfmLoja::formKeyPress(QChar& key, Qt::KeyboardModifiers modifiers) { ui::enterAsTab(this, key, modifiers); }
