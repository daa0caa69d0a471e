#include "platform/report/QuickReport.h"

#include "platform/report/PageFlow.h"
#include "platform/report/PageOutput.h"
#include "platform/report/PrintQueue.h"
#include "platform/report/QRPreview.h"

#include <QEventLoop>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <stdexcept>

namespace report {

namespace {

template <class Band, class... Args>
Band& addOnce(std::unique_ptr<Band>& slot, const char* kind, Args&&... args)
{
    if (slot)
        throw std::logic_error(std::string("o relatório já tem uma faixa ") + kind);
    slot = std::make_unique<Band>(std::forward<Args>(args)...);
    return *slot;
}

}

TQuickRep::TQuickRep(QObject* parent) : QObject(parent), m_clock([] { return QDateTime::currentDateTime(); }) {}

TQuickRep::~TQuickRep()
{
    // A showing call still waiting on the preview returns once it closes.
    if (m_preview)
        m_preview->close();
}

void TQuickRep::setPage(const PageSettings& page)
{
    validate(page);
    m_page = page;
}

void TQuickRep::setClock(Clock clock)
{
    if (!clock)
        throw std::invalid_argument("o relógio do relatório deve dar a hora");
    m_clock = std::move(clock);
}

TQRBand& TQuickRep::addTitleBand(QString name, double height)
{
    return addOnce(m_title, "de título", std::move(name), height);
}

TQRBand& TQuickRep::addDetailBand(QString name, double height)
{
    return addOnce(m_detail, "de detalhe", std::move(name), height);
}

TQRSubDetail& TQuickRep::addSubDetail(QString name, double height, BandSource source)
{
    m_subDetails.push_back(std::make_unique<TQRSubDetail>(std::move(name), height, std::move(source)));
    return *m_subDetails.back();
}

PageModel TQuickRep::generate() const
{
    return generate([] { return false; });
}

PageModel TQuickRep::generate(const std::function<bool()>& stopped) const
{
    PageFlow flow(m_page, m_clock);
    if (!m_printIfEmpty)
        return flow.take();

    const std::function<bool(const TQRBand*)> place = [&](const TQRBand* band) {
        if (stopped())
            return false;
        if (!band)
            return true;
        if (band->printsNow())
            flow.place(*band);
        for (const auto& child : band->children())
            if (!place(child.get()))
                return false;
        return true;
    };
    if (!place(m_title.get()) || !place(m_detail.get()))
        return flow.take();
    for (const auto& sub : m_subDetails) {
        const BandSource& rows = sub->source();
        bool printed = false;
        for (rows.first(); !rows.eof(); rows.next()) {
            if (!place(sub.get()))
                return flow.take();
            printed = true;
        }
        if (!printed && sub->printIfEmpty()) {
            if (!place(sub.get()))
                return flow.take();
            printed = true;
        }
        if (printed && !place(sub->footer()))
            return flow.take();
    }
    return flow.take();
}

void TQuickRep::preview()
{
    // One preview per report. The command that showed it stays reachable behind the open
    // preview; asked again, the open preview comes to the front and this call returns at once,
    // while the first call still returns when the preview closes.
    if (m_preview) {
        m_preview->raise();
        m_preview->activateWindow();
        return;
    }

    const auto window = std::make_unique<TQRPreview>();
    m_preview = window.get();
    bool closed = false;
    connect(window.get(), &TQRPreview::closed, window.get(), [&closed] { closed = true; });
    window->setErrorHandler(m_onError);
    // A print the service refused is told in the error box, and the preview stays open to try
    // again.
    connect(window.get(), &TQRPreview::printRequested, this, [this] { runHandled(m_onError, [this] { print(); }); });
    window->show();
    window->activateWindow();

    // Closing the preview while its pages are being made stops the making.
    PageModel model = generate([&closed] { return closed; });
    if (closed)
        return;
    window->setModel(std::move(model));
    QEventLoop loop;
    connect(window.get(), &TQRPreview::closed, &loop, &QEventLoop::quit);
    loop.exec();
}

void TQuickRep::print()
{
    // Generated afresh, as for any print, when the desk's own printer takes it.
    if (m_directPrint && m_directPrint([this] { return generate(); }))
        return;
    // No printer installed: nothing to choose and nothing to print on, and no message either. A
    // print service that does not answer lists no printers too, but the operator must hear that
    // the receipt was not printed.
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    if (printers.isEmpty()) {
        checkPrintService();
        return;
    }
    QPrinter& target = printer();
    // A printer naming no queue would have the dialog pick one, and the picked queue's own paper
    // replace the report's: name one first, then give it the report's paper.
    if (!printers.contains(target.printerName())) {
        const QString byDefault = QPrinterInfo::defaultPrinterName();
        target.setPrinterName(byDefault.isEmpty() ? printers.first() : byDefault);
    }
    preparePrinter(target, m_page);
    QPrintDialog dialog(&target, m_preview);
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies
                      | QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, qMax(1, m_preview ? m_preview->model().pageCount() : 1));
    if (dialog.exec() != QDialog::Accepted)
        return;
    printTo(target);
}

void TQuickRep::printTo(QPrinter& target)
{
    if (m_jobName)
        target.setDocName(m_jobName());
    const PageModel model = generate();
    // Printing to a file is Qt's own business; a queue's job is handed over to the print service,
    // which Qt does not ask whether it took it.
    const bool toQueue = target.outputFormat() == QPrinter::NativeFormat && target.outputFileName().isEmpty();
    if (!toQueue) {
        printPages(model, target);
        return;
    }
    checkQueue(target.printerName());
    const int since = newestJob(target.printerName());
    if (printPages(model, target) > 0)
        checkJobStarted(target.printerName(), since, target.docName());
}

QPrinter& TQuickRep::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

}
