/*
 * Holds what the caller ID sources share: state reporting, a single-shot retry timer, the reading
 * of number and name fields, and the splitting of bytes into lines. After a failure a subclass
 * calls retryLater(), whose timeout runs its retry(); connected() sets the delay back. LineReader
 * keeps an unfinished line between feeds, so bytes may arrive in pieces of any size.
 */
#include "callerid/Source.h"

#include <algorithm>

namespace callerid {

Source::Source(QObject* parent) : QObject(parent)
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, [this] { retry(); });
}

void Source::setState(const QString& state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void Source::retryLater()
{
    if (m_retry.isActive())
        return;
    // The waits run 1, 2, 4, 8 and then 15 s, as doubling 8000 gives 16000, which is cut to 15000.
    m_retry.start(m_retryMs);
    m_retryMs = std::min(m_retryMs * 2, 15000);
}

QString Source::withheld() { return QStringLiteral("Número não informado pelo chamador"); }
QString Source::unavailable() { return QStringLiteral("Número indisponível"); }

Call Source::callFrom(const QString& number, const QString& name)
{
    Call call;
    const QString n = number.trimmed().left(30);
    call.name = name.trimmed().left(50);
    if (n.compare(QLatin1String("P"), Qt::CaseInsensitive) == 0 || n.compare(QLatin1String("PRIVATE"), Qt::CaseInsensitive) == 0
        || n.compare(QLatin1String("anonymous"), Qt::CaseInsensitive) == 0)
        call.noNumber = withheld();
    else if (n.isEmpty() || n.compare(QLatin1String("O"), Qt::CaseInsensitive) == 0 || n == QLatin1String("-")
             || n.compare(QLatin1String("OUT-OF-AREA"), Qt::CaseInsensitive) == 0)
        call.noNumber = unavailable();
    else
        call.number = n;
    if (call.name == QLatin1String("-") || call.name.compare(QLatin1String("NO NAME"), Qt::CaseInsensitive) == 0)
        call.name.clear();
    return call;
}

QStringList LineReader::feed(const QByteArray& bytes)
{
    QStringList lines;
    for (char c : bytes) {
        if (c == '\r' || c == '\n') {
            if (!m_skipping && !m_line.isEmpty())
                lines << QString::fromUtf8(m_line);
            m_line.clear();
            m_skipping = false;
            continue;
        }
        if (m_skipping)
            continue;
        // A line of exactly m_max bytes still passes; one byte more drops it and skips to the next
        // line end.
        if (m_line.size() >= m_max) {
            m_line.clear();
            m_skipping = true;
            continue;
        }
        m_line += c;
    }
    return lines;
}

}
