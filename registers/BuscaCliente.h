#pragma once
#include "platform/ui/Form.h"
#include "platform/ui/dbaware/ShowBinding.h"

class QKeyEvent;
class QLabel;
class QPushButton;
namespace ui {
class TDBGrid;
class TEdit;
class TPanel;
}

// The client search by telephone: each change of the typed text moves the clients table to
// the nearest key of its current index, which the caller has set to "idxTelefone"; the client
// the table stands on when the window closes is the result. Only "&Fechar" closes it.
class TFmBuscaCli : public ui::TForm {
    Q_OBJECT
public:
    explicit TFmBuscaCli(QWidget* parent = nullptr);

    ui::TPanel* PnTitulo;
    ui::TPanel* PnEntrada;
    QLabel* Label1;
    ui::TEdit* Edit1;
    QPushButton* BitBtn1;
    ui::TPanel* PnGrid;
    ui::TDBGrid* DBGrid1;

    void Edit1Change();
    void Edit1KeyDown(QKeyEvent& key);
    void BitBtn1Click();

protected:
    void formShow() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildEntry();
    void buildGrid();
    ui::ShowBinding m_binding;
};

extern TFmBuscaCli* FmBuscaCli;
