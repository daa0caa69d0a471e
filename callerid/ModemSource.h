#pragma once
#include "callerid/Source.h"

#include <QSerialPort>
#include <QTimer>

namespace callerid {

// A voice/data modem with caller ID on a serial device. It is reset ("ATZ") and asked to report
// callers ("AT+VCID=1", or "AT#CID=1" on a modem that answers ERROR to the first); between the
// rings it then sends "DATE = MMDD", "TIME = HHMM", "NMBR = ..." and "NAME = ..." lines.
class ModemSource : public Source {
    Q_OBJECT
public:
    ModemSource(QString device, qint32 baudRate, QObject* parent = nullptr);
    void start() override;

protected:
    void retry() override { start(); }

private:
    enum class Step { Reset, CallerId, CallerIdOther, Ready };
    void send(const char* command, Step step);
    void readLines();
    void answer(const QString& line);
    void field(const QString& line);
    void callEnded();
    void flush(); // tells the call once its block of lines is complete
    void lost(const QString& reason);

    QString m_device;
    qint32 m_baudRate;
    QSerialPort m_port;
    LineReader m_lines;
    Step m_step = Step::Reset;
    QTimer m_noAnswer; // a modem that does not answer a command is tried again
    QTimer m_blockEnd; // a block of caller ID lines without a NAME line ends here
    QTimer m_ringsOver; // rings stop: the call is over, the next one is another call
    QString m_number, m_name;
    bool m_haveNumber = false;
    bool m_told = false;
};

}
