/*
 * Keeps a TCP connection to an NCID server and emits a call for each caller line that arrives once
 * the server has finished its startup. Socket signals drive it: start() connects, readLines()
 * sorts the lines, and parseCid() turns one into a call without touching the object's state.
 * Errors and disconnections both go to lost(), which asks for a retry, and retry() is start()
 * again.
 */
#include "callerid/NcidSource.h"

namespace callerid {

NcidSource::NcidSource(QString host, quint16 port, QObject* parent) : Source(parent), m_host(std::move(host)), m_port(port)
{
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        connected();
        setState(QStringLiteral("NCID: conectado a %1").arg(where()));
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] { readLines(); });
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] { lost(m_socket.errorString()); });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] { lost(QStringLiteral("o servidor fechou a conexão")); });
}

QString NcidSource::where() const { return QStringLiteral("%1:%2").arg(m_host).arg(m_port); }

void NcidSource::start()
{
    m_lines.clear();
    // Each new connection has a startup of its own; left true, the flag would announce old calls
    // from the log as ringing now.
    m_startupDone = false;
    m_socket.abort();
    setState(QStringLiteral("NCID: conectando a %1").arg(where()));
    m_socket.connectToHost(m_host, m_port);
}

// One loss can come here twice, as an error and as a disconnection, so the steps must bear
// repeating; the abort is made only while the socket still counts as connected.
void NcidSource::lost(const QString& reason)
{
    if (m_socket.state() == QAbstractSocket::ConnectedState)
        m_socket.abort();
    setState(QStringLiteral("NCID: sem conexão com %1 (%2); tentando de novo").arg(where(), reason));
    retryLater();
}

// Calls logged before this connection come before "300": they are history, not ringing.
void NcidSource::readLines()
{
    for (const QString& line : m_lines.feed(m_socket.readAll())) {
        if (line.startsWith(QLatin1String("300"))) {
            m_startupDone = true;
            continue;
        }
        if (!m_startupDone && !line.startsWith(QLatin1String("CID:")))
            continue;
        // Other kinds of line may follow the startup too; parseCid() gives none for them.
        if (m_startupDone)
            if (std::optional<Call> call = parseCid(line))
                emit incoming(*call);
    }
}

std::optional<Call> NcidSource::parseCid(const QString& line)
{
    if (!line.startsWith(QLatin1String("CID:")))
        return std::nullopt;
    // "CID: *DATE*12312026*TIME*1450*LINE*-*NMBR*1133331111*MESG*NONE*NAME*ANA*": label, value.
    const QStringList parts = line.mid(4).trimmed().split(QLatin1Char('*'));
    QString number, name;
    bool hasNumber = false;
    // The text starts with a star, so part 0 is empty, labels stand at odd positions and values
    // after them: in the sample NMBR is part 7 and its number part 8. The bound drops a last label
    // that has no value.
    for (int i = 1; i + 1 < parts.size(); i += 2) {
        if (parts[i] == QLatin1String("NMBR")) {
            number = parts[i + 1];
            hasNumber = true;
        } else if (parts[i] == QLatin1String("NAME")) {
            name = parts[i + 1];
        }
    }
    // Tests that the field was there, not that it has text: an empty NMBR still makes a call.
    if (!hasNumber)
        return std::nullopt;
    return callFrom(number, name);
}

}
