/*
 * Builds a window with two layouts and takes one record at a time through a transaction. A derived
 * constructor fills the two panels with the builder methods; alterar, or the derived window's own
 * insert, then opens the transaction and calls editando. confirmar and desfazer end the
 * transaction before navegando brings the grid's commands back. Whether PainelDados is hidden
 * doubles as the record of whether an edit is under way, so the layout calls must stay paired with
 * the transaction.
 */
#include "registers/Cadastro.h"

#include "data/base.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Panel.h"
#include "platform/ui/dbaware/DBEdit.h"
#include "platform/ui/dbaware/DBGrid.h"
#include "platform/ui/dbaware/DBText.h"

TCadastro::TCadastro(QWidget* parent, const char* name, const QString& caption, int dataPanelHeight) : ui::TForm(parent)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 11));
    setBorderStyle(BorderStyle::Sizeable);
    setKeyPreview(true);
    PainelControle = ui::makePanel(this, "PainelControle", ui::Align::Top, 49);
    Panel2 = ui::makePanel(this, "Panel2", ui::Align::Client);
    Panel2->setBevelInner(ui::TPanel::Bevel::Lowered);
    Panel2->setBevelWidth(2);
    // The grid is built first: the focus chain follows the order of creation, and the grid
    // comes before the data panel's edits.
    DBGrid1 = new ui::TDBGrid(Panel2, QStringLiteral("DBGrid1"));
    ui::dock(DBGrid1, ui::Align::Client);
    DBGrid1->setReadOnly(true);
    PainelDados = ui::makePanel(Panel2, "PainelDados", ui::Align::Top, dataPanelHeight);
    PainelDados->setBevelInner(ui::TPanel::Bevel::Lowered);
    // Hidden from the start, so that a window closed before its first edit finds nothing to give
    // up in formClose.
    PainelDados->hide();
}

ui::TSpeedButton* TCadastro::comando(const char* name, const QString& caption, ui::Glyph glyph, QRect geometry,
                                     std::function<void()> handler)
{
    auto* button = ui::makeSpeedButton(PainelControle, name, caption, glyph, geometry, ui::TSpeedButton::GlyphSide::Right);
    // The handler is moved into the connected lambda, which keeps it alive as long as the
    // connection.
    connect(button, &QToolButton::clicked, this, ui::guarded([handler = std::move(handler)](bool) { handler(); }));
    return button;
}

ui::TSpeedButton* TCadastro::botaoDados(const char* name, const QString& caption, ui::Glyph glyph, QRect geometry,
                                        std::function<void()> handler)
{
    auto* button = ui::makeSpeedButton(PainelDados, name, caption, glyph, geometry);
    connect(button, &QToolButton::clicked, this, ui::guarded([handler = std::move(handler)](bool) { handler(); }));
    return button;
}

ui::TDBEdit* TCadastro::campo(const char* name, QRect geometry, const char* labelName, const QString& label, QPoint labelAt,
                              bool colorida)
{
    ui::makeLabel(PainelDados, labelName, label, labelAt);
    auto* edit = new ui::TDBEdit(PainelDados, QLatin1String(name));
    edit->setGeometry(geometry);
    if (colorida) {
        edit->OnEnter = [this](ui::TDBEdit* sender) { DBEdit1Enter(sender); };
        edit->OnExit = [this](ui::TDBEdit* sender) { DBEdit1Exit(sender); };
    }
    return edit;
}

ui::TDBText* TCadastro::codigo()
{
    ui::makeLabel(PainelDados, "Label3", QStringLiteral("Código"), {32, 11});
    auto* text = new ui::TDBText(PainelDados, QStringLiteral("DBText1"));
    text->setGeometry(89, 9, 65, 17);
    return text;
}

void TCadastro::editando(QWidget* focus)
{
    // The focus is set last: the target lies in the panel just shown, and hiding the command panel
    // could otherwise move the focus again.
    PainelDados->show();
    PainelControle->hide();
    focus->setFocus();
}

void TCadastro::navegando()
{
    PainelDados->hide();
    PainelControle->show();
}

void TCadastro::alterar(db::TTable* cadastro, QWidget* focus)
{
    if (cadastro->IsEmpty())
        return;
    // If starting the transaction or the edit throws, editando is not reached and the browsing
    // layout stays.
    Dados->BancodeDados->StartTransaction([cadastro] { cadastro->Edit(); });
    editando(focus);
}

void TCadastro::confirmar(db::TTable* cadastro)
{
    // An exception from Post skips both the commit and the layout change, leaving the data panel
    // open to correct the row or give it up.
    if (cadastro->State() != db::TDataSetState::dsBrowse)
        cadastro->Post();
    Dados->BancodeDados->Commit();
    navegando();
}

void TCadastro::desfazer(db::TTable* cadastro)
{
    // Cancel drops the row still being typed; Rollback then undoes what the transaction had
    // already stored.
    cadastro->Cancel();
    Dados->BancodeDados->Rollback();
    cadastro->Refresh();
    navegando();
}

// Closing while a record is being edited gives it up, so that no transaction stays open and no
// pending row is stored later by accident.
void TCadastro::formClose()
{
    // isVisibleTo asks whether the panel itself was hidden, so the answer holds even if the window
    // is no longer on screen. A close that follows navegando, as after a confirmation, gives
    // nothing up.
    if (PainelDados->isVisibleTo(this))
        desistir();
}

void TCadastro::DBEdit1Enter(ui::TDBEdit* sender) { sender->setColor(Qt::yellow); }

void TCadastro::DBEdit1Exit(ui::TDBEdit* sender) { sender->setColor(Qt::white); }

void TCadastro::FormKeyPress(QChar& key, Qt::KeyboardModifiers modifiers) { ui::enterAsTab(this, key, modifiers); }
