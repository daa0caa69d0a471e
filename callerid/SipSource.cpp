#include "callerid/SipSource.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QUrl>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace callerid {

namespace {

constexpr int maxEventBytes = 65536;
constexpr int controlWaitMs = 15000; // a busy machine starts the helper slowly

// A port free on loopback for the helper's control connection; 0 when none could be had.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// The helper reads its account line as its own syntax: nothing of ours may end the URI or add a
// parameter to it.
bool plainUri(const QString& text)
{
    for (QChar c : text)
        if (c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char(';') || c == QLatin1Char('"'))
            return false;
    return !text.isEmpty();
}

}

SipSource::SipSource(SipSettings settings, QObject* parent) : Source(parent), m_settings(std::move(settings))
{
    m_controlRetry.setSingleShot(true);
    connect(&m_controlRetry, &QTimer::timeout, this, [this] { connectControl(); });
    connect(&m_helper, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            failed(QStringLiteral("%1 não pôde ser iniciado: %2").arg(m_settings.program, m_helper.errorString()));
    });
    connect(&m_helper, &QProcess::finished, this, [this] { failed(QStringLiteral("%1 terminou").arg(m_settings.program)); });
    connect(&m_control, &QTcpSocket::connected, this, [this] {
        connected();
        setState(QStringLiteral("SIP: aguardando chamadas (%1)").arg(what()));
    });
    connect(&m_control, &QTcpSocket::readyRead, this, [this] { readControl(); });
    connect(&m_control, &QTcpSocket::errorOccurred, this, [this] {
        if (m_helper.state() != QProcess::Running || m_control.state() == QAbstractSocket::ConnectedState)
            return;
        if (m_controlWait.elapsed() < controlWaitMs)
            m_controlRetry.start(100); // the helper is still opening its control port
        else
            failed(QStringLiteral("%1 não abriu seu controle").arg(m_settings.program));
    });
    connect(&m_control, &QTcpSocket::disconnected, this, [this] { failed(QStringLiteral("o controle de %1 caiu").arg(m_settings.program)); });
}

SipSource::~SipSource()
{
    m_helper.disconnect(this);
    m_control.disconnect(this);
    stopHelper();
}

QString SipSource::what() const
{
    return m_settings.account.isEmpty() ? QStringLiteral("escuta %1").arg(m_settings.listen) : m_settings.account;
}

void SipSource::stopHelper()
{
    m_controlRetry.stop();
    m_control.abort();
    if (m_helper.state() != QProcess::NotRunning) {
        const QSignalBlocker quiet(m_helper);
        // On the window's loop: a helper that does not end at once is killed, which the system
        // does at once, so the window waits a fifth of a second at the most.
        m_helper.terminate();
        if (!m_helper.waitForFinished(200))
            m_helper.kill(), m_helper.waitForFinished(1000);
    }
    m_dir.reset();
}

void SipSource::failed(const QString& reason)
{
    stopHelper();
    setState(QStringLiteral("SIP: %1; tentando de novo").arg(reason));
    retryLater();
}

void SipSource::start()
{
    stopHelper();
    QString problem;
    if (!writeConfiguration(&problem)) {
        failed(problem);
        return;
    }
    setState(QStringLiteral("SIP: iniciando (%1)").arg(what()));
    m_buffer.clear();
    m_controlWait.start();
    m_helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_helper.setStandardOutputFile(QProcess::nullDevice());
    m_helper.setStandardInputFile(QProcess::nullDevice());
    // A desk program ended by a signal still takes its helper with it, so that the next start
    // finds the SIP port free.
    m_helper.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_helper.start(m_settings.program, {QStringLiteral("-f"), m_dir->path()});
    m_controlRetry.start(200);
}

// The configuration lives in a private folder of the helper's run. A registered account's
// password is read from its own file, which only its owner may read, and reaches only that
// folder.
bool SipSource::writeConfiguration(QString* problem)
{
    QString account;
    QString listen;
    if (!m_settings.account.isEmpty()) {
        if (!plainUri(m_settings.account) || !m_settings.account.startsWith(QLatin1String("sip:"))) {
            *problem = QStringLiteral("conta \"%1\" inválida").arg(m_settings.account);
            return false;
        }
        QFile file(m_settings.passwordFile);
        const QFileInfo info(m_settings.passwordFile);
        if (m_settings.passwordFile.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            *problem = QStringLiteral("senha_arquivo \"%1\" não pôde ser lido").arg(m_settings.passwordFile);
            return false;
        }
        if (info.ownerId() != ::getuid() || (info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther))) {
            *problem = QStringLiteral("senha_arquivo \"%1\" pode ser lido por outros; deve ser só do dono").arg(m_settings.passwordFile);
            return false;
        }
        const QString password = QString::fromUtf8(file.readLine(1024)).trimmed();
        if (!plainUri(password)) {
            *problem = QStringLiteral("a senha em \"%1\" tem caracteres que a conta não aceita").arg(m_settings.passwordFile);
            return false;
        }
        account = QStringLiteral("<%1>;auth_pass=%2;answermode=manual\n").arg(m_settings.account, password);
    } else {
        if (!plainUri(m_settings.listen)) {
            *problem = QStringLiteral("escuta \"%1\" inválida").arg(m_settings.listen);
            return false;
        }
        listen = QStringLiteral("sip_listen %1\n").arg(m_settings.listen);
        account = QStringLiteral("<sip:mesa@%1>;regint=0;answermode=manual\n").arg(m_settings.listen);
    }
    // The user's runtime folder, private and emptied at logout, rather than /tmp: a program
    // ended by a signal leaves the folder behind.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    m_dir = std::make_unique<QTemporaryDir>((runtime.isEmpty() ? QDir::tempPath() : runtime) + QStringLiteral("/vorquell-sip-XXXXXX"));
    if (!m_dir->isValid()) {
        *problem = QStringLiteral("sem pasta temporária");
        return false;
    }
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Not the SIP port itself, which the helper takes only once it runs.
    const quint16 sipPort = quint16(m_settings.listen.section(QLatin1Char(':'), -1).toUInt());
    m_controlPort = 0;
    for (int tries = 0; tries < 5 && (m_controlPort == 0 || m_controlPort == sipPort); ++tries)
        m_controlPort = freePort();
    if (m_controlPort == 0 || m_controlPort == sipPort) {
        *problem = QStringLiteral("sem porta de controle no loopback");
        return false;
    }
    const QString config = QStringLiteral(
        "module_path /usr/lib/baresip/modules\n%1ctrl_tcp_listen 127.0.0.1:%2\n"
        "module g711.so\nmodule_app account.so\nmodule_app ctrl_tcp.so\n"
        "audio_player aufile,/dev/null\naudio_source aufile,/dev/null\naudio_alert aufile,/dev/null\n")
                               .arg(listen)
                               .arg(m_controlPort);
    for (const auto& [name, text] : {std::pair{QStringLiteral("config"), config}, std::pair{QStringLiteral("accounts"), account}}) {
        QFile f(m_dir->filePath(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0) {
            *problem = QStringLiteral("a configuração de %1 não pôde ser escrita").arg(m_settings.program);
            return false;
        }
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

void SipSource::connectControl()
{
    if (m_helper.state() != QProcess::Running)
        return;
    m_control.abort();
    m_control.connectToHost(QHostAddress::LocalHost, m_controlPort);
}

// ctrl_tcp speaks netstrings: "<length>:<json>,". A frame that is not one ends the connection,
// which the helper's restart makes anew.
void SipSource::readControl()
{
    m_buffer += m_control.readAll();
    while (!m_buffer.isEmpty()) {
        const qsizetype colon = m_buffer.indexOf(':');
        if (colon < 0) {
            if (m_buffer.size() > 10)
                return failed(QStringLiteral("%1 mandou um evento ilegível").arg(m_settings.program));
            return;
        }
        bool ok = false;
        const qsizetype length = m_buffer.left(colon).toLongLong(&ok);
        if (!ok || length < 0 || length > maxEventBytes)
            return failed(QStringLiteral("%1 mandou um evento ilegível").arg(m_settings.program));
        if (m_buffer.size() < colon + 1 + length + 1)
            return; // the rest is on its way
        if (m_buffer.at(colon + 1 + length) != ',')
            return failed(QStringLiteral("%1 mandou um evento ilegível").arg(m_settings.program));
        const QByteArray json = m_buffer.mid(colon + 1, length);
        m_buffer.remove(0, colon + 1 + length + 1);
        event(json);
    }
}

void SipSource::event(const QByteArray& json)
{
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    const QString type = o.value(QLatin1String("type")).toString();
    if (type == QLatin1String("REGISTER_OK"))
        setState(QStringLiteral("SIP: registrado (%1)").arg(what()));
    else if (type == QLatin1String("REGISTER_FAIL"))
        setState(QStringLiteral("SIP: registro recusado (%1): %2").arg(what(), o.value(QLatin1String("param")).toString().left(60)));
    if (std::optional<Call> call = parseEvent(json))
        emit incoming(*call);
}

std::optional<Call> SipSource::parseEvent(const QByteArray& json)
{
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    if (o.value(QLatin1String("type")).toString() != QLatin1String("CALL_INCOMING"))
        return std::nullopt;
    // "sip:+5511933331111@host:port;params": the user part is the number.
    QString uri = o.value(QLatin1String("peeruri")).toString();
    if (uri.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive) || uri.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        uri = uri.mid(4);
    else if (uri.startsWith(QLatin1String("sips:"), Qt::CaseInsensitive))
        uri = uri.mid(5);
    const qsizetype at = uri.indexOf(QLatin1Char('@'));
    QString user = at >= 0 ? uri.left(at) : uri.section(QLatin1Char(';'), 0, 0);
    user = QUrl::fromPercentEncoding(user.section(QLatin1Char(';'), 0, 0).toUtf8());
    return callFrom(user, o.value(QLatin1String("peerdisplayname")).toString());
}

}
