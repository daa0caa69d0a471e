#pragma once
#include "platform/ui/Form.h"

class QLabel;
namespace ui {
class TDBEdit;
class TDBGrid;
class TDBText;
class TPanel;
class TSpeedButton;
}

// The product register: the products listed, a product added or the current one changed,
// each inside a transaction of its own, between the browsing and the editing layout.
class TfmProdutos : public ui::TForm {
    Q_OBJECT
public:
    explicit TfmProdutos(QWidget* parent = nullptr);

    ui::TPanel* PainelControle;
    ui::TSpeedButton* btInclui;
    ui::TSpeedButton* btAltera;
    ui::TSpeedButton* btElimina;
    ui::TSpeedButton* btSaida;
    ui::TPanel* Panel2;
    ui::TPanel* PainelDados;
    QLabel* Label3;
    ui::TDBText* DBText1;
    QLabel* Label1;
    ui::TDBEdit* DBEdit1;
    QLabel* Label2;
    ui::TDBEdit* DBEdit2;
    ui::TSpeedButton* btConfirma;
    ui::TSpeedButton* btDesiste;
    ui::TDBGrid* DBGrid1;

    void btIncluiClick();
    void btAlteraClick();
    void btEliminaClick();
    void btConfirmaClick();
    void btDesisteClick();
    void btSaidaClick();
    void DBEdit1Enter(ui::TDBEdit* sender);
    void DBEdit1Exit(ui::TDBEdit* sender);
    void FormKeyPress(QChar& key, Qt::KeyboardModifiers modifiers);

protected:
    void formShow() override;
    void formClose() override;
    void formKeyPress(QChar& key, Qt::KeyboardModifiers modifiers) override { FormKeyPress(key, modifiers); }

private:
    void buildCommands();
    void buildData();
    bool m_bound = false;
};

extern TfmProdutos* fmProdutos;
