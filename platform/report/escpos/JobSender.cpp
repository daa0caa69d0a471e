#include "platform/report/escpos/JobSender.h"

#include "platform/report/escpos/Transport.h"

#include <exception>

namespace escpos {

JobSender::JobSender(QObject* parent) : QObject(parent), m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("escpos-sender"));
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

JobSender::~JobSender()
{
    // The thread ends before this object does, so an outcome it posts here is never delivered
    // to a sender that is gone: Qt drops the events of a deleted object.
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

void JobSender::send(const Destination& to, const QByteArray& job, int timeoutMs)
{
    ++m_pending;
    QMetaObject::invokeMethod(
        m_worker,
        [this, to, job, timeoutMs] {
            QString failure;
            try {
                sendJob(to, job, timeoutMs);
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
            QMetaObject::invokeMethod(
                this,
                [this, failure] {
                    --m_pending;
                    if (failure.isEmpty())
                        emit sent();
                    else
                        emit failed(failure);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

}
