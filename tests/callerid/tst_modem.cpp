// The modem line on a pseudo-terminal pair (socat) whose other end is the test playing the
// modem: it answers the AT commands and sends the caller ID lines between rings; then the
// modem is unplugged and plugged in again.
#include "callerid/ModemSource.h"

#include <QProcess>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/prctl.h>

using callerid::Call;
using callerid::ModemSource;

namespace {

// socat's two ends: the program opens `modem`, the test plays the modem on `line`.
struct PtyPair {
    QTemporaryDir dir;
    QProcess socat;
    QString modem() const { return dir.filePath("modem"); }
    QString line() const { return dir.filePath("line"); }
    bool start()
    {
        socat.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); }); // a crashed test leaves none
        socat.start("socat", {"PTY,raw,echo=0,link=" + modem(), "PTY,raw,echo=0,link=" + line()});
        return socat.waitForStarted() && QTest::qWaitFor([this] { return QFile::exists(modem()) && QFile::exists(line()); }, 5000);
    }
    void stop()
    {
        socat.terminate();
        socat.waitForFinished();
    }
    ~PtyPair() { stop(); }
};

// The modem's side: answers each command, ERROR to those it does not know.
struct FakeModem : QObject {
    QSerialPort port;
    QStringList commands;
    QStringList known;
    QByteArray pending;
    FakeModem(const QString& path, QStringList knownCommands) : known(std::move(knownCommands))
    {
        port.setPortName(QFileInfo(path).canonicalFilePath());
        port.open(QIODevice::ReadWrite);
        connect(&port, &QSerialPort::readyRead, this, [this] {
            pending += port.readAll();
            qsizetype cr;
            while ((cr = pending.indexOf('\r')) >= 0) {
                const QString command = QString::fromLatin1(pending.left(cr)).trimmed();
                pending.remove(0, cr + 1);
                commands << command;
                send(known.contains(command) ? "\r\nOK\r\n" : "\r\nERROR\r\n");
            }
        });
    }
    void send(const QByteArray& bytes)
    {
        port.write(bytes);
        port.flush();
    }
};

const QByteArray ringWithCaller = "\r\nRING\r\n\r\nDATE = 1231\r\nTIME = 1450\r\nNMBR = 1133331111\r\nNAME = ANA SILVA\r\n\r\nRING\r\n";

}

class TstModem : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<callerid::Call>(); }

    // A modem that refuses AT+VCID=1 is asked for AT#CID=1; one call of several rings is told
    // once; garbled and cut lines are dropped; withheld and unavailable numbers are told so.
    void callsBetweenRings()
    {
        PtyPair pty;
        QVERIFY(pty.start());
        FakeModem modem(pty.line(), {"ATZ", "AT#CID=1"});
        QVERIFY(modem.port.isOpen());
        ModemSource source(pty.modem(), 115200);
        QSignalSpy calls(&source, &ModemSource::incoming);
        source.start();
        QTRY_VERIFY(source.state().startsWith("Modem: aguardando chamadas em "));
        QCOMPARE(modem.commands, (QStringList{"ATZ", "AT+VCID=1", "AT#CID=1"}));

        modem.send(ringWithCaller);
        QTRY_COMPARE(calls.size(), 1);
        QCOMPARE(calls[0][0].value<Call>().number, QString("1133331111"));
        QCOMPARE(calls[0][0].value<Call>().name, QString("ANA SILVA"));
        modem.send("\r\nRING\r\n\r\nRING\r\n"); // the same call ringing on
        modem.send("NMB\x01\xff R = 9\r\n" + QByteArray(3000, 'x') + "\r\nNMBR 5555\r\n");
        QTest::qWait(600);
        QCOMPARE(calls.size(), 1);
        // A number without a name line is told when the block ends.
        modem.send("\r\nRING\r\nDATE = 1231\r\nTIME = 1452\r\nNMBR = 21988887777\r\n");
        QTRY_COMPARE(calls.size(), 2);
        QCOMPARE(calls[1][0].value<Call>().number, QString("21988887777"));
        modem.send("\r\nRING\r\nNMBR = P\r\nNAME = \r\n");
        QTRY_COMPARE(calls.size(), 3);
        QCOMPARE(calls[2][0].value<Call>().noNumber, QString("Número não informado pelo chamador"));
        modem.send("\r\nRING\r\nNMBR = O\r\n");
        QTRY_COMPARE(calls.size(), 4);
        QCOMPARE(calls[3][0].value<Call>().noNumber, QString("Número indisponível"));
    }

    // Unplugged: the line says so and tries again; plugged in again, it starts the modem anew.
    void unpluggedAndBack()
    {
        auto pty = std::make_unique<PtyPair>();
        QVERIFY(pty->start());
        const QString device = pty->modem();
        auto modem = std::make_unique<FakeModem>(pty->line(), QStringList{"ATZ", "AT+VCID=1"});
        ModemSource source(device, 115200);
        QSignalSpy calls(&source, &ModemSource::incoming);
        source.start();
        QTRY_VERIFY(source.state().startsWith("Modem: aguardando"));
        modem.reset();
        pty->socat.terminate();
        pty->socat.waitForFinished();
        QTRY_VERIFY_WITH_TIMEOUT(source.state().startsWith("Modem: sem conexão com " + device), 10000);
        QVERIFY(source.state().endsWith("tentando de novo"));
        QTest::qWait(1500);
        // socat again, at the same place.
        QVERIFY(pty->start());
        modem = std::make_unique<FakeModem>(pty->line(), QStringList{"ATZ", "AT+VCID=1"});
        QTRY_VERIFY_WITH_TIMEOUT(source.state().startsWith("Modem: aguardando"), 20000);
        modem->send(ringWithCaller);
        QTRY_COMPARE(calls.size(), 1);
    }

    void missingDevice()
    {
        ModemSource source("/nonexistent/ttyACM9", 115200);
        source.start();
        QTRY_VERIFY(source.state().startsWith("Modem: sem conexão com /nonexistent/ttyACM9 ("));
    }
};

QTEST_GUILESS_MAIN(TstModem)
#include "tst_modem.moc"
