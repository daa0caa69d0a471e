#pragma once
#include "platform/ui/Form.h"

namespace ui {
class TDBEdit;
class TSpeedButton;
}

// The shop's data: its name, address, telephone and CNPJ, kept in the database so that every
// desk prints the same receipt. Each showing edits the one row in a transaction of its own,
// ended by "&Confirma" or "&Desiste" (closing the window gives up).
class TfmLoja : public ui::TForm {
    Q_OBJECT
public:
    explicit TfmLoja(QWidget* parent = nullptr);

    ui::TDBEdit* DBEdit1; // Nome
    ui::TDBEdit* DBEdit2; // Endereço
    ui::TDBEdit* DBEdit3; // Telefone
    ui::TDBEdit* DBEdit4; // CNPJ
    ui::TSpeedButton* btConfirma;
    ui::TSpeedButton* btDesiste;

    // Shows the window modally on the shop's row, being edited; returns when it closes.
    void editar();

    void btConfirmaClick();
    void btDesisteClick();

protected:
    void formShow() override;
    void formClose() override;
    void formKeyPress(QChar& key, Qt::KeyboardModifiers modifiers) override;

private:
    void giveUp();

    bool m_bound = false;
    bool m_editing = false; // a transaction of this window's is open
};

extern TfmLoja* fmLoja;
