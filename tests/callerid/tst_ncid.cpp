// The NCID line against a small NCID server of the test's own on loopback: its start-up, calls,
// lines that are not calls, and the server going away and coming back.
#include "callerid/NcidSource.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using callerid::Call;
using callerid::NcidSource;

namespace {

// One NCID server with a single client at a time. nextPendingConnection() returns a socket that is
// a child of the listener, so `client` is never deleted here, and destroying a Server drops both
// the port and the connection; serverGoneAndBack relies on this.
struct Server {
    QTcpServer listener;
    QTcpSocket* client = nullptr;
    // Port 0 lets the system choose a free one, read back with serverPort(). A given port serves
    // to come back where an earlier Server listened.
    explicit Server(quint16 port = 0) { listener.listen(QHostAddress::LocalHost, port); }
    // Must succeed before send(), as `client` is null until then. qWaitFor keeps this thread's
    // events running during the wait, up to 20 s; false means nobody connected.
    bool accept(const QByteArray& startup)
    {
        if (!QTest::qWaitFor([this] { return listener.hasPendingConnections(); }, 20000))
            return false;
        client = listener.nextPendingConnection();
        send(startup);
        return true;
    }
    void send(const QByteArray& bytes)
    {
        client->write(bytes);
        client->flush();
    }
};

// The third line bears the same "CID:" label as a live call, and only its place before "300" marks
// it as old. A source that reported it would put 4444 in calls[0], where 1133331111 is expected.
const QByteArray startup = "200 NCID Server: ncidd (NCID) 1.0\r\n"
                           "CIDLOG: *DATE*12302026*TIME*0900*LINE*-*NMBR*5555*MESG*NONE*NAME*OLD*\r\n"
                           "CID: *DATE*12302026*TIME*0901*LINE*-*NMBR*4444*MESG*NONE*NAME*HISTORY*\r\n"
                           "300 End of connection startup\r\n";

}

class TstNcid : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<callerid::Call>(); }

    void cidLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("call");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("noNumber");
        QTest::newRow("a call") << "CID: *DATE*12312026*TIME*1450*LINE*-*NMBR*1133331111*MESG*NONE*NAME*ANA SILVA*" << true
                                << "1133331111" << "ANA SILVA" << "";
        QTest::newRow("fields in another order") << "CID: *NAME*ANA*NMBR*33331111*DATE*12312026*" << true << "33331111" << "ANA" << "";
        // Still a call: the word in NMBR turns into the text of noNumber, the number stays empty,
        // and "NO NAME" counts as no name.
        QTest::newRow("withheld") << "CID: *DATE*12312026*TIME*1450*LINE*-*NMBR*PRIVATE*MESG*NONE*NAME*NO NAME*" << true << ""
                                  << "" << "Número não informado pelo chamador";
        QTest::newRow("out of area") << "CID: *DATE*12312026*NMBR*OUT-OF-AREA*NAME*-*" << true << "" << "" << "Número indisponível";
        // The number is kept as text, so letters neither reject the line nor get stripped.
        QTest::newRow("letters in the number") << "CID: *NMBR*11AB3333*NAME*X*" << true << "11AB3333" << "X" << "";
        // Cut inside TIME, before any NMBR: without a number field there is no call. The next row
        // has the label but nothing after it, with the same result.
        QTest::newRow("cut before the number") << "CID: *DATE*12312026*TIME*14" << false << "" << "" << "";
        QTest::newRow("no label for the value") << "CID: *DATE*12312026*NMBR" << false << "" << "" << "";
        QTest::newRow("not a call") << "MSG: *hello*" << false << "" << "" << "";
    }
    void cidLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, call);
        const std::optional<Call> c = NcidSource::parseCid(line);
        QCOMPARE(c.has_value(), call);
        // A rejected line has no Call to look into, and reading through the empty optional would
        // be undefined.
        if (!call)
            return;
        QTEST(c->number, "number");
        QTEST(c->name, "name");
        QTEST(c->noNumber, "noNumber");
    }

    // The calls logged before "300" are history; garbage and cut lines are dropped, and the
    // next call is read right.
    void callsAfterStartup()
    {
        Server server;
        NcidSource source("127.0.0.1", server.listener.serverPort());
        // Connected before start(), so that no early signal is missed.
        QSignalSpy calls(&source, &NcidSource::incoming);
        source.start();
        QVERIFY(server.accept(startup));
        QTRY_VERIFY(source.state().startsWith("NCID: conectado a 127.0.0.1:"));
        server.send("CID: *DATE*12312026*TIME*1450*LINE*-*NMBR*1133331111*MESG*NONE*NAME*ANA*\r\n");
        QTRY_COMPARE(calls.size(), 1);
        QCOMPARE(calls[0][0].value<Call>().number, QString("1133331111"));
        QCOMPARE(calls[0][0].value<Call>().name, QString("ANA"));
        // Two lines to drop, 5000 asterisks and one with control bytes, then a call split inside
        // its date: "1231" here and "2026" in the next send join into 12312026. The second half
        // ends in a bare line feed, so both line endings are covered.
        server.send(QByteArray(5000, '*') + "\r\n\x01\x02garbage\r\nCID: *DATE*1231");
        server.send("2026*TIME*1451*NMBR*21988887777*NAME*BIA*\n");
        QTRY_COMPARE(calls.size(), 2);
        QCOMPARE(calls[1][0].value<Call>().number, QString("21988887777"));
        // QTRY_COMPARE returns as soon as the count is 2; this leaves time for a wrong third call
        // to show up.
        QTest::qWait(100);
        QCOMPARE(calls.size(), 2);
    }

    // The server goes away and comes back on its port: the line says so, and connects again.
    void serverGoneAndBack()
    {
        auto server = std::make_unique<Server>();
        // Kept past the first server's end, because the source goes on trying this same port.
        const quint16 port = server->listener.serverPort();
        NcidSource source("127.0.0.1", port);
        QSignalSpy calls(&source, &NcidSource::incoming);
        source.start();
        QVERIFY(server->accept(startup));
        QTRY_VERIFY(source.state().startsWith("NCID: conectado"));
        server.reset();
        QTRY_VERIFY(source.state().startsWith("NCID: sem conexão com 127.0.0.1:"));
        QVERIFY(source.state().endsWith("tentando de novo"));
        QTest::qWait(1500); // a try or two find nobody
        server = std::make_unique<Server>(port);
        // If the port can't be taken again the test fails here, not after a 20 s wait in accept().
        QVERIFY(server->listener.isListening());
        QVERIFY(server->accept(startup));
        QTRY_VERIFY_WITH_TIMEOUT(source.state().startsWith("NCID: conectado"), 20000);
        server->send("CID: *NMBR*33331111*NAME*ANA*\r\n");
        // One call in all, though the start-up with its old calls was sent on both connections.
        QTRY_COMPARE(calls.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstNcid)
#include "tst_ncid.moc"
