#pragma once
#include "platform/report/QuickReport.h"

#include <QWidget>

namespace escpos {
class DeskPrinter;
}

// The receipt holder: a window that is never shown and exists only to carry the receipt of the
// order on which Dados.tbPedidos stands.
class TFmCupom : public QWidget {
    Q_OBJECT

public:
    explicit TFmCupom(QWidget* parent = nullptr);

    report::TQuickRep* QrCupom;

    // Shows the receipt in the preview and returns when the operator closes it.
    void showReceipt();

    // The receipt's pages as they would print now.
    report::PageModel generate() const;

    // The desk's receipt printer, which the preview prints on when the desk settings name one.
    escpos::DeskPrinter* deskPrinter() const { return m_deskPrinter; }

private:
    escpos::DeskPrinter* m_deskPrinter;
};

extern TFmCupom* FmCupom;
