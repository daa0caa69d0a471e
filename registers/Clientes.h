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

// The client register. Opened from the main window it lists, adds, changes and finds clients,
// each change inside a transaction of its own; opened from an order ("PEDIDOS" in Chamada) it
// starts one new client inside the order's transaction and answers through Chamada.
class TfmClientes : public ui::TForm {
    Q_OBJECT
public:
    explicit TfmClientes(QWidget* parent = nullptr);

    ui::TPanel* PainelControle;
    ui::TSpeedButton* btInclui;
    ui::TSpeedButton* btAltera;
    ui::TSpeedButton* btElimina;
    ui::TSpeedButton* btPesquisa;
    ui::TSpeedButton* btSaida;
    ui::TPanel* Panel2;
    ui::TPanel* PainelDados;
    QLabel* Label3;
    ui::TDBText* DBText1;
    QLabel* Label1;
    ui::TDBEdit* DBEdit1;
    QLabel* Label4;
    ui::TDBEdit* DBEdit3;
    QLabel* Label2;
    ui::TDBEdit* DBEdit2;
    ui::TSpeedButton* btConfirma;
    ui::TSpeedButton* btDesiste;
    ui::TDBGrid* DBGrid1;

    void FormShow();
    void btIncluiClick();
    void btAlteraClick();
    void btEliminaClick();
    void btConfirmaClick();
    void btDesisteClick();
    void btPesquisaClick();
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
    void bind();
    void desiste(); // "&Desiste" but for closing the window
    bool m_bound = false;
};

extern TfmClientes* fmClientes;
