#pragma once
#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

namespace vqtest {

// A printer on the network, on loopback, as a test wants it to behave.
class Listener : public QObject {
public:
    enum Kind { ReadsAll, ClosesHalfWay, NeverReads };

    explicit Listener(Kind kind) : m_kind(kind)
    {
        m_server.listen(QHostAddress::LocalHost);
        if (kind == NeverReads) {
            // The system still takes the connection into its backlog, where its bytes stay unread.
            m_server.pauseAccepting();
            return;
        }
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = m_server.nextPendingConnection();
            if (m_kind == ClosesHalfWay)
                s->setReadBufferSize(1000); // the rest stays unread in the system's buffers
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                received += s->readAll();
                if (m_kind == ClosesHalfWay && received.size() >= 1000)
                    s->close();
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }

    QByteArray received;

private:
    Kind m_kind;
    QTcpServer m_server;
};

}
