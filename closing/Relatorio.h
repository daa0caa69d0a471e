#pragma once
#include "closing/Figuras.h"
#include "platform/report/QuickReport.h"
#include "platform/report/escpos/DeskPrinter.h"

#include <QObject>

// The closing report on paper: the figures, the sales by product and the bar charts of the
// hours and of the days, as a banded report of the report layer. The same page model is shown
// in the closing window, previewed, printed and saved as PDF, so the bars are drawn by one
// painting for screen, printer and file.
class TRelatorioFechamento : public QObject {
    Q_OBJECT
public:
    enum class Papel {
        Estreito, // the receipt's paper, 101.6 mm wide
        A4,
    };
    TRelatorioFechamento(Papel papel, QObject* parent = nullptr);

    report::TQuickRep* QrFechamento;
    // The narrow report goes to the desk's receipt printer as the receipt does, where it has one.
    escpos::DeskPrinter* deskPrinter() const { return m_deskPrinter; }

    // What the next generation prints: the figures and the shop's name for its heading.
    void setFiguras(Figuras figuras, QString loja);
    const Figuras& figuras() const { return m_f; }

    report::PageModel generate() const { return QrFechamento->generate(); }
    void preview() { QrFechamento->preview(); }

    // The products the report names one by one; the others are summed in one row after them
    // (the export holds them all).
    static constexpr size_t produtosListados = 30;

    // A bar's share of its chart's width: the bars of a chart are drawn against its largest.
    static double fracao(qint64 valor, qint64 maior) { return maior > 0 ? double(valor) / double(maior) : 0.0; }

private:
    escpos::DeskPrinter* m_deskPrinter = nullptr;
    void cabecalho(double largura);
    void resumo(double largura);
    void produtos(double largura);
    void horas(double largura);
    void dias(double largura);

    Figuras m_f;
    QString m_loja;
    QStringList m_linhasAbertos; // the open orders' numbers, a printed line each
    std::vector<Figuras::Produto> m_produtos; // the best sellers, the rest summed in one row
    double m_largura;
    // The rows of the sub-detail being printed.
    qsizetype m_abertos = 0;
    qsizetype m_titulo = 0; // a part's heading, printed once
    qsizetype m_produto = 0;
    qsizetype m_hora = 0;
    qsizetype m_dia = 0;
};
