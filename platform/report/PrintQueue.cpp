#include "platform/report/PrintQueue.h"

#include <cups/cups.h>
#include <memory>
#include <stdexcept>

namespace report {

namespace {

[[noreturn]] void refuse(const QString& why)
{
    throw std::runtime_error(QStringLiteral("O pedido não foi impresso: %1").arg(why).toStdString());
}

QString lastError() { return QString::fromUtf8(cupsLastErrorString()); }

// The queue's name without its instance ("Recibos/rolo" is queue "Recibos").
QByteArray queueName(const QString& printer) { return printer.section(u'/', 0, 0).toUtf8(); }

struct Connection {
    http_t* http;
    ~Connection()
    {
        if (http)
            httpClose(http);
    }
};

Connection connectToService()
{
    return {httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr)};
}

// Why the queue's administrator stopped or rejected it ("sem papel"), empty when unsaid.
QString stateMessage(http_t* http, const QByteArray& queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     queue.constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ipp_t* response = cupsDoRequest(http, request, "/");
    ipp_attribute_t* message = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT);
    const QString text = message ? QString::fromUtf8(ippGetString(message, 0, nullptr)) : QString();
    ippDelete(response);
    return text;
}

[[noreturn]] void noConnection()
{
    refuse(QStringLiteral("sem conexão com o sistema de impressão (%1): %2")
               .arg(QString::fromUtf8(cupsServer()), lastError()));
}

}

void checkPrintService()
{
    // Without a scheduler's socket, CUPS falls back to "localhost", where nothing listens on a
    // machine without a print service: that is a machine without printers, not a failure.
    const QByteArray server = cupsServer();
    if (server == "localhost" && qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        return;
    if (!connectToService().http)
        noConnection();
}

void checkQueue(const QString& printer)
{
    const Connection connection = connectToService();
    if (!connection.http)
        noConnection();
    const QByteArray queue = queueName(printer);
    std::unique_ptr<cups_dest_t, void (*)(cups_dest_t*)> dest(
        cupsGetNamedDest(connection.http, queue.constData(), nullptr), [](cups_dest_t* d) { cupsFreeDests(1, d); });
    if (!dest)
        refuse(QStringLiteral("a impressora \"%1\" não existe no sistema de impressão (%2)").arg(printer, lastError()));
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    if (accepting && qstrcmp(accepting, "false") == 0) {
        const QString message = stateMessage(connection.http, queue);
        const QString why = message.isEmpty() ? QStringLiteral("a fila está recusando trabalhos") : message;
        refuse(QStringLiteral("a impressora \"%1\" não está aceitando trabalhos (%2)").arg(printer, why));
    }
}

int newestJob(const QString& printer)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queueName(printer).constData(), 1, CUPS_WHICHJOBS_ALL);
    int newest = 0;
    for (int i = 0; i < count; ++i)
        newest = std::max(newest, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return newest;
}

void checkJobStarted(const QString& printer, int since, const QString& name)
{
    // Qt submitted the job on this thread just now: CUPS keeps the outcome of that request
    // until the next one, which the look at the queue below is.
    const ipp_status_t submitted = cupsLastError();
    const QString reason = lastError();

    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queueName(printer).constData(), 1, CUPS_WHICHJOBS_ALL);
    bool found = false;
    for (int i = 0; i < count && !found; ++i)
        found = jobs[i].id > since && QString::fromUtf8(jobs[i].title) == name;
    cupsFreeJobs(count, jobs);
    if (found)
        return;
    refuse(QStringLiteral("o sistema de impressão não aceitou o trabalho \"%1\" na impressora \"%2\" (%3)")
               .arg(name, printer, submitted > IPP_STATUS_OK_EVENTS_COMPLETE ? reason : QStringLiteral("sem resposta")));
}

}
