#pragma once
#include "platform/ui/Form.h"

class QLabel;
namespace ui {
class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;
class TDBText;
class TPanel;
class TSpeedButton;
}

// The order entry window: the order's client and its item lines. The command that opens it has
// already put the order into insert or edit state and started the transaction that this window
// ends, with "&Confirma" or "&Desiste".
class TfmPedidos : public ui::TForm {
    Q_OBJECT
public:
    explicit TfmPedidos(QWidget* parent = nullptr);

    ui::TPanel* Panel1;
    QLabel* Label1;
    ui::TDBEdit* DBEdit1;
    ui::TSpeedButton* SpeedButton3;
    ui::TSpeedButton* SpeedButton4;
    QLabel* Label2;
    ui::TDBLookupComboBox* DBLookupComboBox1;
    QLabel* Label4;
    ui::TDBText* DBText1;
    QLabel* Label3;
    ui::TDBText* DBText2;
    ui::TPanel* Panel2;
    ui::TSpeedButton* btConfirma;
    ui::TSpeedButton* btDesiste;
    ui::TPanel* Panel3;
    ui::TDBGrid* DBGrid1;

    void Panel1Exit();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void btConfirmaClick();
    void btDesisteClick();

protected:
    void formShow() override;
    void formClose() override;
    void giveUp();

private:
    void buildHeader();
    void buildLines();
    void focusChanged(QWidget* old, QWidget* now);

    bool m_ended = false; // "&Confirma" or "&Desiste" ended the transaction
    bool m_shownBefore = false;
};

extern TfmPedidos* fmPedidos;
