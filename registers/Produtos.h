#pragma once
#include "platform/ui/dbaware/ShowBinding.h"
#include "registers/Cadastro.h"

// The product register: the products listed, a product added or the current one changed,
// each inside a transaction of its own, between the browsing and the editing layout.
class TfmProdutos : public TCadastro {
    Q_OBJECT
public:
    explicit TfmProdutos(QWidget* parent = nullptr);

    ui::TSpeedButton* btInclui;
    ui::TSpeedButton* btAltera;
    ui::TSpeedButton* btElimina;
    ui::TSpeedButton* btSaida;
    ui::TDBText* DBText1;
    ui::TDBEdit* DBEdit1;
    ui::TDBEdit* DBEdit2;
    ui::TSpeedButton* btConfirma;
    ui::TSpeedButton* btDesiste;

    void btIncluiClick();
    void btAlteraClick();
    void btEliminaClick();
    void btConfirmaClick();
    void btDesisteClick();
    void btSaidaClick();

protected:
    void formShow() override;
    void desistir() override { btDesisteClick(); }

private:
    ui::ShowBinding m_binding;
};

extern TfmProdutos* fmProdutos;
