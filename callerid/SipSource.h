#pragma once
#include "callerid/Source.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

namespace callerid {

struct SipSettings {
    QString account;      // sip:user@host, registered with the shop's telephone system
    QString passwordFile; // its password, in a file only its owner may read
    QString listen;       // or a direct line: the address to listen on, no registration
    QString program = QStringLiteral("baresip");
};

// The desk as one more extension of the shop's SIP telephone system: it rings beside the real
// telephones and never answers. The SIP work is done by baresip, a maintained user agent, run
// as a helper process with a configuration of ours and its ctrl_tcp module, whose events
// ("CALL_INCOMING" with the caller's URI and display name) are read here.
class SipSource : public Source {
    Q_OBJECT
public:
    explicit SipSource(SipSettings settings, QObject* parent = nullptr);
    ~SipSource() override;
    void start() override;

    // The call of one ctrl_tcp event, or none when it is not an incoming call.
    static std::optional<Call> parseEvent(const QByteArray& json);

protected:
    void retry() override { start(); }

private:
    bool writeConfiguration(QString* problem);
    void connectControl();
    void readControl();
    void event(const QByteArray& json);
    void stopHelper();
    void failed(const QString& reason);
    QString what() const;

    SipSettings m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_helper;
    QTcpSocket m_control;
    QTimer m_controlRetry;
    QElapsedTimer m_controlWait; // since the helper was started
    quint16 m_controlPort = 0;
    QByteArray m_buffer;
};

}
