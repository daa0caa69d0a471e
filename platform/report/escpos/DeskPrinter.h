#pragma once
#include "platform/report/PageModel.h"
#include "platform/report/ReportTypes.h"
#include "platform/report/escpos/JobSender.h"

#include <QObject>
#include <QSet>
#include <functional>

namespace escpos {

// The ESC/POS printer of this desk, as the [Impressora] section of its desk settings file
// names it. The file is read at each print, so that a setting changed takes effect at the next
// print without a restart.
class DeskPrinter : public QObject {
    Q_OBJECT

public:
    explicit DeskPrinter(QObject* parent = nullptr);

    // Items whose line prints bold in double size in text mode (an order's total).
    void setEmphasised(QSet<QString> items) { m_emphasised = std::move(items); }
    // Where a job that could not be sent is told, once, when its sending ends.
    void setErrorHandler(report::ErrorHandler onError) { m_onError = std::move(onError); }

    // False when the desk has no such printer (the print dialog then serves). Otherwise builds
    // the job of `pages` whole and hands it to the sender, returning at once. Throws
    // std::runtime_error for settings that do not describe a printer.
    bool print(const std::function<report::PageModel()>& pages);

    JobSender& sender() { return m_sender; }

private:
    QSet<QString> m_emphasised;
    report::ErrorHandler m_onError;
    JobSender m_sender;
};

}
