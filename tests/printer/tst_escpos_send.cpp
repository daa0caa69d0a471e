// Sending jobs to real listeners: a TCP server of the test's own on loopback and a
// pseudo-terminal standing for a printer's device. A job arrives whole and unchanged; a
// refused connection, a printer that does not answer, closes half way or never reads, a device
// that is not there or is not a device each end in one failure with its reason, and the thread
// that sent never waits for any of it.
#include "platform/report/escpos/JobSender.h"
#include "tests/printer/Listener.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

using escpos::Destination;
using escpos::JobSender;
using vqtest::Listener;

namespace {

constexpr int shortTimeout = 300;

// Bytes of every value, newlines and carriage returns among them, as a raster carries them.
QByteArray jobOf(int size)
{
    QByteArray job(size, '\0');
    for (int i = 0; i < size; ++i)
        job[i] = char((i * 7 + i / 251) & 0xff);
    return job;
}

Destination network(quint16 port) { return {QStringLiteral("127.0.0.1"), port, {}}; }
Destination device(const QString& path) { return {{}, 0, path}; }

// A printer that does not answer a connection: a listener whose backlog one connection fills,
// so that the system drops every further request to connect.
struct Deaf {
    int server = ::socket(AF_INET, SOCK_STREAM, 0);
    int first = ::socket(AF_INET, SOCK_STREAM, 0);
    quint16 port = 0;
    Deaf()
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (::bind(server, reinterpret_cast<sockaddr*>(&a), size) != 0 || ::listen(server, 0) != 0
            || ::getsockname(server, reinterpret_cast<sockaddr*>(&a), &size) != 0
            || ::connect(first, reinterpret_cast<sockaddr*>(&a), size) != 0)
            return;
        port = ntohs(a.sin_port);
    }
    ~Deaf()
    {
        ::close(first);
        ::close(server);
    }
};

struct Outcome {
    bool sent = false;
    QString failure;
    qint64 sendCallMs = 0;
    qint64 totalMs = 0;
};

Outcome sendAndWait(const Destination& to, const QByteArray& job, int timeoutMs)
{
    JobSender sender;
    QSignalSpy sent(&sender, &JobSender::sent);
    QSignalSpy failed(&sender, &JobSender::failed);
    Outcome o;
    QElapsedTimer t;
    t.start();
    sender.send(to, job, timeoutMs);
    o.sendCallMs = t.elapsed();
    if (!QTest::qWaitFor([&] { return sent.size() + failed.size() > 0; }, 10000))
        o.failure = QStringLiteral("no outcome in 10 s");
    o.totalMs = t.elapsed();
    o.sent = sent.size() == 1;
    o.failure = failed.isEmpty() ? QString() : failed.first().first().toString();
    return o;
}

// A pseudo-terminal: `path` is the device a program opens, the master end is the test's.
struct Terminal {
    int master = -1;
    int slave = -1;
    QString path;
    Terminal()
    {
        char name[128] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) == 0)
            path = QString::fromLocal8Bit(name);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    ~Terminal()
    {
        ::close(master);
        ::close(slave);
    }
};

}

class TstEscPosSend : public QObject {
    Q_OBJECT

private slots:
    void aListenerReceivesTheWholeJob();
    void aDeviceReceivesTheJobUnchanged();
    void failuresAreToldWithTheirReason_data();
    void failuresAreToldWithTheirReason();
    void jobsAreSentInTurn();
};

void TstEscPosSend::aListenerReceivesTheWholeJob()
{
    Listener printer(Listener::ReadsAll);
    const QByteArray job = jobOf(600 * 1000);
    const Outcome o = sendAndWait(network(printer.port()), job, 3000);
    QVERIFY2(o.sent, qPrintable(o.failure));
    QCOMPARE(printer.received.size(), job.size());
    QVERIFY(printer.received == job);
}

void TstEscPosSend::aDeviceReceivesTheJobUnchanged()
{
    // The terminal is left as it opens, turning newlines into two bytes: the sender must make
    // the line carry the job's bytes as they are.
    Terminal terminal;
    QVERIFY(!terminal.path.isEmpty());
    QByteArray received;
    QSocketNotifier readable(terminal.master, QSocketNotifier::Read);
    connect(&readable, &QSocketNotifier::activated, this, [&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(terminal.master, buffer, sizeof buffer)) > 0;)
            received.append(buffer, n);
    });
    const QByteArray job = jobOf(100 * 1000);
    const Outcome o = sendAndWait(device(terminal.path), job, 3000);
    QVERIFY2(o.sent, qPrintable(o.failure));
    QTRY_COMPARE(received.size(), job.size());
    QVERIFY(received == job);
}

void TstEscPosSend::failuresAreToldWithTheirReason_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("reason");
    QTest::newRow("nothing listens") << "refused" << "127.0.0.1:%1 recusou a conexão";
    QTest::newRow("the printer does not answer") << "deaf" << "a impressora em 127.0.0.1:%1 não respondeu em 300 ms";
    QTest::newRow("the printer closes half way")
        << "half" << "127.0.0.1:%1 fechou a conexão antes de receber o trabalho inteiro";
    QTest::newRow("the printer never reads") << "silent" << "a impressora em 127.0.0.1:%1 ";
    QTest::newRow("no such device") << "missing" << "o dispositivo %1 não existe";
    QTest::newRow("a file, not a device") << "file" << "%1 não é um dispositivo de impressora";
    QTest::newRow("a device nobody reads") << "stuck" << "o dispositivo %1 parou de receber o trabalho: nada recebido em 300 ms";
}

void TstEscPosSend::failuresAreToldWithTheirReason()
{
    QFETCH(QString, where);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QByteArray job = jobOf(2 * 1000 * 1000);
    std::unique_ptr<Listener> listener;
    std::unique_ptr<Terminal> terminal;
    std::unique_ptr<Deaf> deaf;
    Destination to;
    QString name;
    if (where == "refused") {
        quint16 port;
        {
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost);
            port = closed.serverPort();
        }
        to = network(port);
        name = QString::number(port);
    } else if (where == "deaf") {
        deaf = std::make_unique<Deaf>();
        QVERIFY(deaf->port != 0);
        to = network(deaf->port);
        name = QString::number(deaf->port);
    } else if (where == "half" || where == "silent") {
        listener = std::make_unique<Listener>(where == "half" ? Listener::ClosesHalfWay : Listener::NeverReads);
        to = network(listener->port());
        name = QString::number(listener->port());
    } else if (where == "stuck") {
        terminal = std::make_unique<Terminal>();
        to = device(terminal->path);
        name = terminal->path;
    } else {
        name = dir.filePath(where == "missing" ? "lp0" : "recibo.bin");
        if (where == "file") {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("guardado");
        }
        to = device(name);
    }

    const Outcome o = sendAndWait(to, job, shortTimeout);
    QVERIFY(!o.sent);
    QVERIFY2(o.failure.contains(reason.arg(name)), qPrintable(o.failure));
    if (where == "silent")
        QVERIFY2(o.failure.contains("em 300 ms"), qPrintable(o.failure));
    if (where == "half")
        QVERIFY(listener->received.size() < job.size());
    if (where == "file") {
        QFile f(name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("guardado"));
    }
    // The window's thread only handed the job over; the printer's silence is bounded by the
    // timeout at each step.
    QVERIFY2(o.sendCallMs < 100, qPrintable(QString::number(o.sendCallMs)));
    QVERIFY2(o.totalMs < 3 * shortTimeout + 2000, qPrintable(QString::number(o.totalMs)));
}

void TstEscPosSend::jobsAreSentInTurn()
{
    // A second print given while the first is still on its way waits for it, and each is told.
    Listener silent(Listener::NeverReads);
    Listener printer(Listener::ReadsAll);
    JobSender sender;
    QStringList outcomes;
    connect(&sender, &JobSender::sent, this, [&] { outcomes << "sent"; });
    connect(&sender, &JobSender::failed, this, [&](const QString&) { outcomes << "failed"; });
    sender.send(network(silent.port()), jobOf(2 * 1000 * 1000), shortTimeout);
    sender.send(network(printer.port()), jobOf(1000), 3000);
    QCOMPARE(sender.pending(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(outcomes, (QStringList{"failed", "sent"}), 10000);
    QCOMPARE(sender.pending(), 0);
    QCOMPARE(printer.received, jobOf(1000));
}

QTEST_GUILESS_MAIN(TstEscPosSend)
#include "tst_escpos_send.moc"
