#pragma once
#include "platform/ui/dbaware/ShowBinding.h"
#include "registers/Cadastro.h"

// The client register. Opened from the main window it lists, adds, changes and finds clients,
// each change inside a transaction of its own; opened from an order ("PEDIDOS" in Chamada) it
// starts one new client inside the order's transaction and answers through Chamada.
class TfmClientes : public TCadastro {
    Q_OBJECT
public:
    explicit TfmClientes(QWidget* parent = nullptr);

    ui::TSpeedButton* btInclui;
    ui::TSpeedButton* btAltera;
    ui::TSpeedButton* btElimina;
    ui::TSpeedButton* btPesquisa;
    ui::TSpeedButton* btSaida;
    ui::TDBText* DBText1;
    ui::TDBEdit* DBEdit1;
    ui::TDBEdit* DBEdit3;
    ui::TDBEdit* DBEdit2;
    ui::TSpeedButton* btConfirma;
    ui::TSpeedButton* btDesiste;

    void FormShow();
    void btIncluiClick();
    void btAlteraClick();
    void btEliminaClick();
    void btConfirmaClick();
    void btDesisteClick();
    void btPesquisaClick();
    void btSaidaClick();

protected:
    void formShow() override;
    void desistir() override;

private:
    void bind();
    ui::ShowBinding m_binding;
};

extern TfmClientes* fmClientes;
