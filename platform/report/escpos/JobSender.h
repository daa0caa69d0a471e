#pragma once
#include "platform/report/escpos/PrinterSettings.h"

#include <QByteArray>
#include <QObject>
#include <QThread>

namespace escpos {

// Sends jobs (see sendJob()) one after the other on a thread of its own, so that a printer
// that is slow, switched off or unreachable never holds the window that printed. Each job's
// outcome is signalled on the thread the sender belongs to, in the order the jobs were given.
class JobSender : public QObject {
    Q_OBJECT

public:
    explicit JobSender(QObject* parent = nullptr);
    // Waits for the job being sent, which its timeout bounds; jobs not yet started are dropped.
    ~JobSender() override;

    void send(const Destination& to, const QByteArray& job, int timeoutMs);
    // Jobs given and not yet told of.
    int pending() const { return m_pending; }

signals:
    void sent();
    void failed(const QString& reason);

private:
    QThread m_thread;
    QObject* m_worker;
    int m_pending = 0;
};

}
