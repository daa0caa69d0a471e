#include "platform/report/QuickReport.h"

#include "platform/report/PageFlow.h"
#include "platform/report/PageOutput.h"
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
        throw std::logic_error(std::string("the report already has a ") + kind + " band");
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
        throw std::invalid_argument("the report's clock must tell the time");
    m_clock = std::move(clock);
}

TQRBand& TQuickRep::addTitleBand(QString name, double height)
{
    return addOnce(m_title, "title", std::move(name), height);
}

TQRBand& TQuickRep::addDetailBand(QString name, double height)
{
    return addOnce(m_detail, "detail", std::move(name), height);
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

    const auto place = [&](const TQRBand* band) {
        if (stopped())
            return false;
        if (band)
            flow.place(*band);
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
    connect(window.get(), &TQRPreview::printRequested, this, &TQuickRep::print);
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
    // No printer installed: nothing to choose and nothing to print on, and no message either.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        return;
    QPrinter& target = printer();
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
    printPages(generate(), target);
}

QPrinter& TQuickRep::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

}
