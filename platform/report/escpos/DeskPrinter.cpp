/*
 * Reads the desk's printer settings, builds the job in the calling thread and queues it on the
 * sender. Errors in settings or pages therefore reach the caller at once, while a failed sending
 * comes back later through the sender's signal.
 */
#include "platform/report/escpos/DeskPrinter.h"

#include "platform/report/escpos/Jobs.h"
#include "platform/settings/DeskSettings.h"

#include <QDebug>
#include <stdexcept>

namespace escpos {

DeskPrinter::DeskPrinter(QObject* parent) : QObject(parent)
{
    connect(&m_sender, &JobSender::failed, this, [this](const QString& reason) {
        const QString text = QStringLiteral("A impressora térmica não imprimiu: %1").arg(reason);
        // Told from the message loop, where no error may unwind: without a handler it is logged.
        if (m_onError)
            m_onError(std::make_exception_ptr(std::runtime_error(text.toStdString())));
        else
            qCritical("%s", qPrintable(text));
    });
}

bool DeskPrinter::print(const std::function<report::PageModel()>& pages)
{
    const std::optional<PrinterSettings> printer = readPrinterSettings(settings::deskSettingsPath());
    if (!printer)
        return false;
    // The pages are generated only once a printer is known, so a false return has not called the
    // callback.
    m_sender.send(printer->destination, buildJob(pages(), *printer, m_emphasised), printer->timeoutMs);
    return true;
}

}
