#pragma once
#include "closing/Relatorio.h"
#include "platform/ui/Form.h"

#include <QDate>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;
namespace report {
class PreviewPage;
}
namespace ui {
class TDateTimePicker;
class TPanel;
class TSpeedButton;
}

// "Fechamento do Dia": how the day went, or a range of days, at closing time. Not modal: the
// desk goes on taking orders beside it, and F5 reads the figures again. The window shows the
// report's A4 page itself, so the screen, the printer and the PDF show one drawing.
class TfmFechamento : public ui::TForm {
    Q_OBJECT
public:
    explicit TfmFechamento(QWidget* parent = nullptr);

    ui::TPanel* PainelControle;
    ui::TDateTimePicker* dtDe;
    ui::TDateTimePicker* dtAte;
    ui::TSpeedButton* btAtualiza;
    ui::TSpeedButton* btEstreito;
    ui::TSpeedButton* btA4;
    ui::TSpeedButton* btExporta;
    QLabel* lbExportado; // what the last export wrote
    ui::TSpeedButton* btFecha;
    QScrollArea* Painel;

    TRelatorioFechamento* QrEstreito;
    TRelatorioFechamento* QrA4;

    // Shows the window on the figures of `dia`, both pickers on it.
    void abrirDia(const QDate& dia);

    void btAtualizaClick(); // F5
    void btEstreitoClick();
    void btA4Click();
    void btExportaClick();
    void btFechaClick();

    const Figuras& figuras() const { return m_figuras; }
    const report::PageModel& pagina() const { return m_modelo; } // what the window shows

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void datasMudaram(bool inicio);
    void mostrar();

    Figuras m_figuras;
    QString m_loja;
    report::PageModel m_modelo;
    QWidget* m_paginas;
    QVBoxLayout* m_layoutPaginas;
    std::vector<report::PreviewPage*> m_vistas;
    bool m_mudandoDatas = false;
    // The A4 pages the window itself shows; the reports previewed keep the figures they were
    // previewed with, so that printing from an open preview prints what it shows.
    TRelatorioFechamento* m_tela;
};

extern TfmFechamento* fmFechamento;
