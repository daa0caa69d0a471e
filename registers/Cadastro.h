#pragma once
#include "platform/ui/Form.h"
#include "platform/ui/Glyphs.h"

#include <QRect>
#include <functional>

namespace db {
class TTable;
}
namespace ui {
class TDBEdit;
class TDBGrid;
class TDBText;
class TPanel;
class TSpeedButton;
}

// What the product and the client registers share: a command panel on top, and below it the
// data panel over a read-only grid. The browsing layout shows the command panel, the editing
// layout the data panel. Enter moves on as Tab does, and the edit being edited is yellow.
class TCadastro : public ui::TForm {
    Q_OBJECT
public:
    ui::TPanel* PainelControle;
    ui::TPanel* Panel2;
    ui::TPanel* PainelDados;
    ui::TDBGrid* DBGrid1;

    void DBEdit1Enter(ui::TDBEdit* sender);
    void DBEdit1Exit(ui::TDBEdit* sender);
    void FormKeyPress(QChar& key, Qt::KeyboardModifiers modifiers);

protected:
    TCadastro(QWidget* parent, const char* name, const QString& caption, int dataPanelHeight);

    // A speed button of the command panel, glyph to the right of its caption.
    ui::TSpeedButton* comando(const char* name, const QString& caption, ui::Glyph glyph, QRect geometry,
                              std::function<void()> handler);
    // A speed button of the data panel.
    ui::TSpeedButton* botaoDados(const char* name, const QString& caption, ui::Glyph glyph, QRect geometry,
                                 std::function<void()> handler);
    // A data edit of the data panel, after its label; `colorida` gives it the yellow look.
    ui::TDBEdit* campo(const char* name, QRect geometry, const char* labelName, const QString& label, QPoint labelAt,
                       bool colorida);
    ui::TDBText* codigo(); // the code's label and text, at their place in the data panel

    void editando(QWidget* focus); // the editing layout, the focus given to `focus`
    void navegando();              // the browsing layout

    // "&Altera" on `cadastro`: its current row edited in a transaction of its own, the focus in
    // `focus`. With no row there is nothing to change: editing an empty table would begin a row
    // that no control of the window can give a code.
    void alterar(db::TTable* cadastro, QWidget* focus);
    // "&Confirma" of an edit in its own transaction. Moving in the grid may already have stored
    // the row: then only the commit is left to do.
    void confirmar(db::TTable* cadastro);
    // "&Desiste" of an edit in its own transaction. Moving in the grid may have stored the row
    // inside it: after the rollback the table reads its rows again, so that the grid shows what
    // the database holds, not the row or the values given up.
    void desfazer(db::TTable* cadastro);

    // Ends the edit as its give-up button does, the window staying open.
    virtual void desistir() = 0;

    void formClose() override;
    void formKeyPress(QChar& key, Qt::KeyboardModifiers modifiers) override { FormKeyPress(key, modifiers); }
};
