/*
 * Talks to a modem in two phases over one serial port. start() opens the port and sends the reset,
 * and each answer leads to the next command until the step is Ready; from then on the lines
 * describe calls. field() gathers a number and perhaps a name, and flush() emits the call once,
 * however many rings and repeated lines follow. Failures in either phase end in lost(), which
 * closes the port and asks for a retry, and retry() is start() again.
 */
#include "callerid/ModemSource.h"

#include <QFileInfo>

namespace callerid {

namespace {
constexpr int answerMs = 3000;
constexpr int blockMs = 400;
constexpr int ringGapMs = 8000; // rings come every 6 s or so
}

ModemSource::ModemSource(QString device, qint32 baudRate, QObject* parent)
    : Source(parent), m_device(std::move(device)), m_baudRate(baudRate)
{
    for (QTimer* t : {&m_noAnswer, &m_blockEnd, &m_ringsOver})
        t->setSingleShot(true);
    connect(&m_noAnswer, &QTimer::timeout, this, [this] { lost(QStringLiteral("o modem não responde")); });
    connect(&m_blockEnd, &QTimer::timeout, this, [this] { flush(); });
    connect(&m_ringsOver, &QTimer::timeout, this, [this] { callEnded(); });
    connect(&m_port, &QSerialPort::readyRead, this, [this] { readLines(); });
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // Closing a port reports "no error", and one not open "not open": neither is a loss.
        if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError && e != QSerialPort::NotOpenError)
            lost(m_port.errorString());
    });
}

void ModemSource::start()
{
    // A retry runs this again on the same object, so whatever the last attempt left is cleared
    // first.
    if (m_port.isOpen())
        m_port.close();
    m_lines.clear();
    // A number still waiting for its name is told here before it is forgotten.
    callEnded();
    // Links are resolved afresh at each start, as a replugged device may return under another
    // name. A missing device has no canonical path; its own name is then kept, and the open fails
    // with a reason.
    m_port.setPortName(QFileInfo(m_device).canonicalFilePath().isEmpty() ? m_device : QFileInfo(m_device).canonicalFilePath());
    m_port.setBaudRate(m_baudRate);
    if (!m_port.open(QIODevice::ReadWrite)) {
        lost(m_port.errorString());
        return;
    }
    setState(QStringLiteral("Modem: iniciando %1").arg(m_device));
    send("ATZ", Step::Reset);
}

void ModemSource::send(const char* command, Step step)
{
    m_step = step;
    m_port.write(QByteArray(command) + "\r");
    // Each command restarts the wait, so the limit is per command and not for the whole dialogue.
    m_noAnswer.start(answerMs);
}

void ModemSource::lost(const QString& reason)
{
    m_noAnswer.stop();
    if (m_port.isOpen())
        m_port.close();
    setState(QStringLiteral("Modem: sem conexão com %1 (%2); tentando de novo").arg(m_device, reason));
    retryLater();
}

void ModemSource::readLines()
{
    const QByteArray bytes = m_port.readAll();
    for (const QString& raw : m_lines.feed(bytes)) {
        // The comparisons below are exact, so a carriage return left at the end would hide an
        // "OK".
        const QString line = raw.trimmed();
        // The step is looked at for each line, as one read may hold the last "OK" and a call's
        // first lines.
        if (m_step != Step::Ready)
            answer(line);
        else
            field(line);
    }
}

// The modem echoes commands unless told not to; only its answers count.
void ModemSource::answer(const QString& line)
{
    const bool ok = line == QLatin1String("OK");
    const bool error = line == QLatin1String("ERROR");
    if (!ok && !error)
        return;
    // Reached only by a real answer: an echoed command leaves the timer running.
    m_noAnswer.stop();
    switch (m_step) {
    case Step::Reset:
        // Either answer to the reset moves on; only the caller ID commands decide whether the
        // modem will do.
        send("AT+VCID=1", Step::CallerId);
        break;
    case Step::CallerId:
        if (ok) {
            m_step = Step::Ready;
        } else {
            send("AT#CID=1", Step::CallerIdOther);
            return;
        }
        break;
    case Step::CallerIdOther:
        if (error) {
            lost(QStringLiteral("o modem não aceita identificação de chamadas"));
            return;
        }
        m_step = Step::Ready;
        break;
    case Step::Ready:
        break;
    }
    if (m_step == Step::Ready) {
        connected();
        setState(QStringLiteral("Modem: aguardando chamadas em %1").arg(m_device));
    }
}

void ModemSource::field(const QString& line)
{
    if (line == QLatin1String("RING")) {
        // Each ring restarts the 8 s wait, so rings 6 s apart stay one call.
        m_ringsOver.start(ringGapMs);
        if (m_haveNumber)
            flush();
        return;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return; // garbage, a cut line, or an answer of no interest
    const QString label = line.left(eq).trimmed().toUpper();
    const QString value = line.mid(eq + 1).trimmed();
    if (label == QLatin1String("NMBR")) {
        // Once the call has ended m_told is false again, so the same number calling later counts
        // as new.
        if (m_told && value == m_number)
            return; // the same call's lines again
        m_number = value;
        m_name.clear();
        m_haveNumber = true;
        m_told = false;
        m_blockEnd.start(blockMs);
        // Started here too, so that a number that comes with no ring after it still ends as a
        // call.
        m_ringsOver.start(ringGapMs);
    } else if (label == QLatin1String("NAME") && m_haveNumber && !m_told) {
        m_name = value;
        flush();
    }
}

// A name, the block's timeout, the next ring and the call's end all lead here; m_told lets only
// the first of them emit.
void ModemSource::flush()
{
    m_blockEnd.stop();
    if (!m_haveNumber || m_told)
        return;
    m_told = true;
    emit incoming(callFrom(m_number, m_name));
}

void ModemSource::callEnded()
{
    // Must come before the clearing, which would lose a number not yet told.
    flush();
    m_haveNumber = false;
    m_told = false;
    m_number.clear();
    m_name.clear();
}

}
