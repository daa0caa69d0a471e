#pragma once
#include "platform/report/PageModel.h"
#include "platform/report/QRBands.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QPrinter;

namespace report {

class TQRPreview;

// Prints the pages on a desk's own printer straight away, without the print dialog (a receipt
// printer); false when the desk has none, and the dialog serves. It may throw, and tells a
// failure that comes later itself.
using DirectPrint = std::function<bool(const std::function<PageModel()>& pages)>;

// A banded report: a title band, a detail band and sub-detail bands with their footers, printed
// in that order. The report is bound to no dataset of its own; with print-if-empty on it prints
// its title and detail once, with it off it prints nothing. Data comes in through the callbacks
// of data fields and band sources, read at each generation.
class TQuickRep : public QObject {
    Q_OBJECT

public:
    explicit TQuickRep(QObject* parent = nullptr);
    ~TQuickRep() override;

    const PageSettings& page() const { return m_page; }
    // Throws std::invalid_argument for settings that describe no page (see validate()).
    void setPage(const PageSettings& page);

    bool printIfEmpty() const { return m_printIfEmpty; }
    void setPrintIfEmpty(bool on) { m_printIfEmpty = on; }

    // The name of the print job, read when it prints ("Pedido 102"), so that the print queue
    // says what was printed.
    void setJobName(std::function<QString()> jobName) { m_jobName = std::move(jobName); }

    // Where the errors of the preview's commands (printing, saving) go; see runHandled().
    void setErrorHandler(ErrorHandler onError) { m_onError = std::move(onError); }

    // The moment date-and-time items print; the current time unless a test fixes it.
    // Throws std::invalid_argument for an empty clock.
    void setClock(Clock clock);

    // Each throws std::logic_error when the report already has a band of that kind.
    TQRBand& addTitleBand(QString name, double height);
    TQRBand& addDetailBand(QString name, double height);
    TQRSubDetail& addSubDetail(QString name, double height, BandSource source);

    // Reads every callback afresh. Errors of the band sources and bands too tall for a page
    // propagate; a data field that fails prints nothing.
    PageModel generate() const;

    // Generates, shows the preview window (not modal) and returns when the operator closes it,
    // handling all the program's events meanwhile. While a preview of this report is open, a
    // further call brings the open preview to the front and returns at once.
    void preview();
    bool previewing() const { return !m_preview.isNull(); } // a preview of this report is open

    // The print dialog on the report's printer, carrying the report's paper, then printTo() it.
    // With no printer installed it does nothing and shows nothing; a print service that is set
    // up but does not answer throws (see checkPrintService()). Where the direct print takes the
    // pages, there is no dialog.
    void print();
    void setDirectPrint(DirectPrint print) { m_directPrint = std::move(print); }

    // Generates afresh from the callbacks and the clock of this moment and prints on `printer`,
    // as a job named by setJobName(). Throws std::runtime_error when the print service does not
    // take the job (no connection, the queue refusing jobs, a job that did not start).
    void printTo(QPrinter& printer);

    // Kept for the whole run, so that the choices of the last print dialog (printer, copies,
    // page range, orientation) apply to every later print. At first: the system's default
    // printer, one copy, all pages.
    QPrinter& printer();

private:
    PageModel generate(const std::function<bool()>& stopped) const;

    PageSettings m_page;
    bool m_printIfEmpty = true;
    Clock m_clock;
    std::function<QString()> m_jobName;
    ErrorHandler m_onError;
    DirectPrint m_directPrint;
    std::unique_ptr<TQRBand> m_title;
    std::unique_ptr<TQRBand> m_detail;
    std::vector<std::unique_ptr<TQRSubDetail>> m_subDetails;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<TQRPreview> m_preview;
};

}
