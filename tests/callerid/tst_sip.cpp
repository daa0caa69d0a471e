// The SIP line on loopback: baresip as the desk's helper, sipp placing real calls with a From
// number and display name; then the helper killed, and started again by the line itself.
#include "callerid/SipSource.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

using callerid::Call;
using callerid::SipSource;

namespace {

// An INVITE from `from`, given up after the ringing.
const char* const scenario = R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="ring">
  <send retrans="500"><![CDATA[
INVITE sip:mesa@[remote_ip]:[remote_port] SIP/2.0
Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
From: %1;tag=[call_number]
To: <sip:mesa@[remote_ip]:[remote_port]>
Call-ID: [call_id]
CSeq: 1 INVITE
Contact: <sip:caller@[local_ip]:[local_port]>
Max-Forwards: 70
Content-Type: application/sdp
Content-Length: [len]

v=0
o=user1 53655765 2353687637 IN IP[local_ip_type] [local_ip]
s=-
c=IN IP[media_ip_type] [media_ip]
t=0 0
m=audio [media_port] RTP/AVP 0
a=rtpmap:0 PCMU/8000
]]></send>
  <recv response="100" optional="true"/>
  <recv response="180"/>
</scenario>
)";

// A registrar that takes the desk's registration a moment late, so that the line's control is
// connected when the answer comes (its retransmissions meanwhile are sipp's to ignore).
const char* const registrar = R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="registrar">
  <recv request="REGISTER"/>
  <pause milliseconds="1500"/>
  <send><![CDATA[
SIP/2.0 200 OK
[last_Via:]
[last_From:]
[last_To:];tag=[pid]SIPpTag01[call_number]
[last_Call-ID:]
[last_CSeq:]
Contact: <sip:mesa1@[remote_ip]:[remote_port]>;expires=3600
Expires: 3600
Content-Length: 0
]]></send>
</scenario>
)";

// Listens on port 0 to have the system pick a number. The probe closes on return, which leaves the
// port for the caller to bind.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// sipp placing one call to the desk.
bool call(QTemporaryDir& dir, quint16 deskPort, const QString& from)
{
    QFile f(dir.filePath("ring.xml"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Only %1 is filled in here; the bracketed fields are left for sipp. Latin-1 matches the
    // encoding the XML declares. Truncate lets a second call in the same folder replace the
    // earlier From.
    f.write(QString::fromLatin1(scenario).arg(from).toLatin1());
    f.close();
    QProcess sipp;
    // One call (-m 1) from a port of its own. sipp's 10 s limit is shorter than the 15 s wait
    // below, so a call that is never answered ends in sipp's own exit code.
    sipp.start("sipp", {"-sf", f.fileName(), "-m", "1", "-i", "127.0.0.1", "-p", QString::number(freePort()), "-nostdin",
                        "-timeout", "10s", QString("127.0.0.1:%1").arg(deskPort)});
    // Exit code 0 means the scenario ran through, so the desk did ring: 180 is required, 100
    // optional. waitForFinished blocks without running the event loop, so callers wait for the
    // line's signal afterwards with QTRY_COMPARE.
    return sipp.waitForFinished(15000) && sipp.exitCode() == 0;
}

// The helper the line started: the only child process of this test.
QList<int> childProcesses()
{
    QList<int> pids;
    // Linux lists children per thread, each under the thread that started them, so every thread is
    // looked at and the helper is found whichever one launched it.
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f("/proc/self/task/" + task + "/children");
        // The pids are separated by spaces; an empty piece after the last one reads as 0 and is
        // skipped.
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& pid : f.readAll().split(' '))
                if (pid.trimmed().toInt() > 0)
                    pids << pid.trimmed().toInt();
    }
    return pids;
}

}

class TstSip : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<callerid::Call>(); }

    void events_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("call");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("incoming") << QByteArray(R"({"event":true,"type":"CALL_INCOMING","peeruri":"sip:+390612345678@127.0.0.1:5070","peerdisplayname":"Mario Rossi"})")
                                  << true << "+390612345678" << "Mario Rossi";
        // %2B is decoded to "+", and the user part is cut at the semicolon, so ";user=phone" is
        // not in the number. A missing display name gives an empty name, not a rejected event.
        QTest::newRow("escaped user, parameters") << QByteArray(R"({"type":"CALL_INCOMING","peeruri":"sip:%2B5511933331111;user=phone@pbx"})")
                                                  << true << "+5511933331111" << "";
        // A well-formed event with a peer, refused for its type alone; the next row is refused
        // because the JSON is cut short.
        QTest::newRow("closed") << QByteArray(R"({"type":"CALL_CLOSED","peeruri":"sip:1@x"})") << false << "" << "";
        QTest::newRow("not json") << QByteArray("{\"type\":\"CALL_INC") << false << "" << "";
    }
    void events()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, call);
        const std::optional<Call> c = SipSource::parseEvent(json);
        QCOMPARE(c.has_value(), call);
        if (call) {
            QTEST(c->number, "number");
            QTEST(c->name, "name");
        }
    }

    void realCallsAndTheHelperKilled()
    {
        QTemporaryDir dir;
        const quint16 port = freePort();
        // No account and no password file, only an address to listen on. The port is chosen here
        // because call() has to aim sipp at it.
        SipSource source({{}, {}, QString("127.0.0.1:%1").arg(port)});
        QSignalSpy calls(&source, &SipSource::incoming);
        source.start();
        // sipp must not call before the helper listens, hence the wait for this state. The port is
        // left out of the comparison.
        QTRY_VERIFY_WITH_TIMEOUT(source.state().startsWith("SIP: aguardando chamadas (escuta 127.0.0.1:"), 20000);
        QVERIFY(call(dir, port, R"("Mario Rossi" <sip:+5511933331111@127.0.0.1>)"));
        QTRY_COMPARE(calls.size(), 1);
        QCOMPARE(calls[0][0].value<Call>().number, QString("+5511933331111"));
        QCOMPARE(calls[0][0].value<Call>().name, QString("Mario Rossi"));

        // Taken once sipp has finished inside call(), so the helper is the one child left. The
        // size check also guards first() below, whose pid is about to be killed.
        const QList<int> helper = childProcesses();
        QCOMPARE(helper.size(), 1);
        ::kill(helper.first(), SIGKILL);
        // The end has to be seen before the new start: checking only for "aguardando chamadas"
        // could pass at once on the state from before the kill.
        QTRY_VERIFY_WITH_TIMEOUT(source.state().startsWith("SIP: baresip terminou; tentando de novo"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(source.state().startsWith("SIP: aguardando chamadas"), 20000);
        // The same port again, so the restarted helper must have taken up the old address. The spy
        // keeps counting, which makes this calls[1].
        QVERIFY(call(dir, port, "<sip:anonymous@anonymous.invalid>"));
        QTRY_COMPARE(calls.size(), 2);
        QCOMPARE(calls[1][0].value<Call>().noNumber, QString("Número não informado pelo chamador"));
    }

    // Registered as an extension with the password from its own file.
    void registeredAccount()
    {
        // Declared before the source, so the password file and the scenario outlive it.
        QTemporaryDir dir;
        QFile password(dir.filePath("senha"));
        QVERIFY(password.open(QIODevice::WriteOnly));
        password.write("segredo\n");
        password.close();
        // Owner only: passwordReadableByOthersIsRefused shows the line turning down the same file
        // once others may read it.
        password.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QFile scenarioFile(dir.filePath("registrar.xml"));
        QVERIFY(scenarioFile.open(QIODevice::WriteOnly));
        scenarioFile.write(registrar);
        scenarioFile.close();
        const quint16 port = freePort();
        QProcess sipp;
        sipp.start("sipp", {"-sf", scenarioFile.fileName(), "-m", "1", "-i", "127.0.0.1", "-p", QString::number(port),
                            "-nostdin", "-timeout", "20s"});
        QVERIFY(sipp.waitForStarted());
        // waitForStarted only tells that the process runs; the pause gives sipp time to open its
        // port before the line registers.
        QTest::qWait(300);
        const QString account = QString("sip:mesa1@127.0.0.1:%1").arg(port);
        SipSource source({account, password.fileName(), {}});
        source.start();
        // 15 s leaves ample room for the 1.5 s the registrar holds back its answer.
        QTRY_COMPARE_WITH_TIMEOUT(source.state(), "SIP: registrado (" + account + ")", 15000);
        sipp.kill(); // the registrar's part is done; it may linger over the retransmissions
        sipp.waitForFinished();
    }

    void helperMissing()
    {
        // The fourth value is the helper's program. This path doesn't exist, so the start itself
        // fails and the state must name the path.
        SipSource source({{}, {}, "127.0.0.1:5999", "/nonexistent/baresip"});
        source.start();
        QTRY_VERIFY(source.state().startsWith("SIP: /nonexistent/baresip não pôde ser iniciado"));
    }

    void passwordReadableByOthersIsRefused()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("senha"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("segredo\n");
        f.close();
        // The owner's rights are those of registeredAccount; ReadOther is the one difference that
        // brings the refusal.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        SipSource source({"sip:mesa1@pbx.loja", f.fileName(), {}});
        source.start();
        QTRY_VERIFY(source.state().contains("pode ser lido por outros"));
        // Refused before any helper is started. An empty list also needs the helpers of the
        // earlier tests to have ended along with their sources.
        QVERIFY(childProcesses().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstSip)
#include "tst_sip.moc"
