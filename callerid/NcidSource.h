#pragma once
#include "callerid/Source.h"

#include <QTcpSocket>

namespace callerid {

// A Network Caller ID server's text protocol: a "200" greeting, "300 End of connection startup"
// after the log of earlier calls, then a "CID:" line per call, its fields named by labels.
class NcidSource : public Source {
    Q_OBJECT
public:
    NcidSource(QString host, quint16 port, QObject* parent = nullptr);
    void start() override;

    // The call of a "CID:" line, or none when the line is not one or has no number field.
    static std::optional<Call> parseCid(const QString& line);

protected:
    void retry() override { start(); }

private:
    void readLines();
    void lost(const QString& reason);
    QString where() const;

    QString m_host;
    quint16 m_port;
    QTcpSocket m_socket;
    LineReader m_lines;
    bool m_startupDone = false;
};

}
