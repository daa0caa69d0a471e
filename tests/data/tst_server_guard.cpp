// A desk and its server: the password goes only to a server that proved who it is, unless the
// alias itself chose less; objects another role planted in the database never run as the shop.
#include "data/base.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/PostgresDriver.h"
#include "platform/db/ServerSecurity.h"
#include "tests/support/Failure.h"
#include "tests/support/Program.h"
#include "tests/support/TempAlias.h"
#include "tests/support/UiTestMain.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <arpa/inet.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace db;

namespace {

// A server on loopback that says it has no TLS and asks for the password in clear text, as a
// machine planted on the shop's network would; it keeps whatever password it is sent.
class FakeServer {
public:
    // Port 0, left by the zeroed address, makes the kernel pick a free port, and getsockname reads
    // back which one. The thread starts last, once the socket listens and the members are built,
    // so serve finds them ready and the port can be put in an alias as soon as the constructor
    // returns.
    FakeServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        // Holds the room available going in and the size written coming out, so it has to be set
        // before the call.
        socklen_t size = sizeof a;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &size);
        port = QString::number(ntohs(a.sin_port));
        ::listen(m_listener, 4);
        m_thread = std::thread([this] { serve(); });
    }
    // The shutdown wakes an accept blocked in serve, which then fails and ends the loop; without
    // it the join could wait forever. The join also waits for an exchange still under way, which
    // ends when the client closes its side.
    ~FakeServer()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }
    // Empty as long as no client has sent a password. The lock is needed because the server's
    // thread writes the value while the test's thread reads it.
    QString password() const
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_password;
    }
    QString port;

private:
    // A read on a stream may give fewer bytes than asked, so it is repeated until n have come.
    // False means that the peer closed or the read failed first, and the caller then drops the
    // exchange.
    static bool readAll(int fd, char* into, size_t n)
    {
        for (size_t got = 0; got < n;) {
            const ssize_t r = ::read(fd, into + got, n - got);
            if (r <= 0)
                return false;
            got += size_t(r);
        }
        return true;
    }
    // The protocol's integers come with the high byte first: the bytes 00 00 00 08 read as 8.
    static quint32 be32(const char* p) { return ntohl(*reinterpret_cast<const quint32*>(p)); }
    static void send(int fd, const QByteArray& bytes) { (void)!::write(fd, bytes.constData(), size_t(bytes.size())); }

    // Serves one connection at a time until accept fails. A client that connects again gets the
    // same exchange, and a password it sends then replaces the one kept before.
    void serve()
    {
        for (;;) {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                return;
            talk(fd);
            ::close(fd);
        }
    }
    // Plays the server's side of a login: declines encryption, asks for the password, keeps it,
    // then refuses the login. Any short or unexpected message ends the exchange early, and serve
    // closes the connection.
    void talk(int fd)
    {
        // Requests for TLS or GSS encryption are refused until the startup message comes.
        for (;;) {
            char head[8];
            if (!readAll(fd, head, 4))
                return;
            const quint32 length = be32(head);
            // The length counts its own four bytes and must leave four more for the code read
            // below, so 8 is the least: it gives a body of 4 bytes. The upper bound keeps a stray
            // length from sizing the buffer.
            if (length < 8 || length > 10000)
                return;
            QByteArray body(int(length - 4), '\0');
            if (!readAll(fd, body.data(), size_t(body.size())))
                return;
            const quint32 code = be32(body.constData());
            if (code == 80877103 || code == 80877104) {
                // The one-byte answer leaves the choice to the client. One that insists on TLS
                // hangs up, the next readAll fails and no password is ever asked for; one that
                // accepts clear text sends its startup message on the same connection.
                send(fd, "N");
                continue;
            }
            break;
        }
        // The size is given because the message holds zero bytes, at the first of which a plain
        // conversion would stop. It counts one byte of type, four of length and four of code; the
        // length field says 8 as it leaves out the type.
        send(fd, QByteArray("R\0\0\0\x08\0\0\0\x03", 9)); // AuthenticationCleartextPassword
        char type;
        char head[4];
        if (!readAll(fd, &type, 1) || type != 'p' || !readAll(fd, head, 4))
            return;
        // The length again counts itself, hence the 4 taken off. The password ends in a zero byte,
        // where the conversion below stops.
        QByteArray body(int(be32(head) - 4), '\0');
        if (!readAll(fd, body.data(), size_t(body.size())))
            return;
        {
            // Stored before the error is sent, so a client that has seen the login refused finds
            // the password already kept.
            std::lock_guard<std::mutex> hold(m_mutex);
            m_password = QString::fromUtf8(body.constData());
        }
        // Each field is a letter and a text ended by a zero. The text after M is what the rows
        // that send the password look for in the desk's error.
        const QByteArray error("SFATAL\0C28P01\0Mfalha\0\0", 23);
        QByteArray e("E");
        // Counts the fields and its own four bytes, but not the E before it.
        const quint32 length = htonl(quint32(error.size() + 4));
        e.append(reinterpret_cast<const char*>(&length), 4);
        send(fd, e + error);
    }

    int m_listener;
    std::thread m_thread;
    // Guards m_password alone; mutable so that the const reader can lock it.
    mutable std::mutex m_mutex;
    QString m_password;
};

// A desk's home of its own: the password file libpq reads, and no certificate unless asked.
struct Desk {
    // Declared first because the paths below are built from it, in the order of declaration. The
    // folder is removed with the desk.
    QTemporaryDir home;
    QString passFile = home.filePath("pgpass");
    // Only a path until holdCertificate writes the file, so a desk starts without a certificate.
    QString rootCert = home.filePath(".postgresql/root.crt");
    // Read while the members are built, before the constructor's body puts another value in HOME.
    QByteArray oldHome = qgetenv("HOME");
    Desk()
    {
        QFile f(passFile);
        f.open(QIODevice::WriteOnly);
        // The four wildcards match any host, port, database and user, so the password is at hand
        // for whatever server is reached. Whether it is sent then depends on the connection's
        // settings alone.
        f.write("*:*:*:*:segredo-da-loja\n");
        f.close();
        // libpq ignores a password file that group or others can access, and the rows that expect
        // the password to be sent would then fail.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        qputenv("PGPASSFILE", QFile::encodeName(passFile));
        qputenv("HOME", QFile::encodeName(home.path()));
        // A value inherited from the environment would point libpq at a certificate outside this
        // home.
        qunsetenv("PGSSLROOTCERT");
    }
    // Also clears the list of hosts taken for remote, which the tests set after making their desk;
    // left behind, it would change how later tests connect.
    ~Desk()
    {
        qputenv("HOME", oldHome);
        qunsetenv("PGPASSFILE");
        qunsetenv("VORQUELL_TEST_REMOTE_HOSTS");
    }
    // The text is no usable certificate, and need not be: the fake server declines TLS before any
    // certificate could be compared. These rows need only a file that exists.
    void holdCertificate()
    {
        QDir().mkpath(QFileInfo(rootCert).path());
        QFile f(rootCert);
        f.open(QIODevice::WriteOnly);
        f.write("-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n");
    }
    // Writes the alias file anew, with the given lines under the section that connectFailure opens
    // by name. The file is closed before its path is published, so a reader finds it complete.
    void alias(const QString& section)
    {
        QFile f(home.filePath("aliases.ini"));
        f.open(QIODevice::WriteOnly);
        f.write(("[Vorquell]\ndriver=postgres\n" + section).toUtf8());
        f.close();
        qputenv("VORQUELL_ALIASES", QFile::encodeName(home.filePath("aliases.ini")));
    }
};

// Connects a database object of its own through whatever alias is set at the time, so the alias
// and the environment must be ready before the call. Gives the error's text, or an empty one when
// the connection succeeds.
QString connectFailure()
{
    TDatabase d(nullptr, QStringLiteral("BDVorquell"));
    d.AliasName = QStringLiteral("Vorquell");
    TDados::useSchema(d);
    return vqtest::failure([&] { d.setConnected(true); });
}

// Builds the connection parameters without connecting. A name that was not given is absent from
// the map and reads as an empty text, which is how the rows below write "not given".
QMap<QString, QString> parameters(const QString& host, const QString& service, const QString& sslmode)
{
    PostgresOptions o;
    o.host = host;
    o.service = service;
    o.database = QStringLiteral("loja");
    o.sslmode = sslmode;
    QMap<QString, QString> p;
    for (const auto& [key, value] : postgresParameters(o))
        p[QString::fromUtf8(key)] = QString::fromUtf8(value);
    return p;
}

}

// Qt runs initTestCase before the other tests and cleanupTestCase after them, wherever they are
// declared, so the second role exists throughout the run.
class TstServerGuard : public QObject {
    Q_OBJECT
private slots:
    void parametersByWhereTheServerIs_data();
    void parametersByWhereTheServerIs();
    void fakeServerOnTheNetwork_data();
    void fakeServerOnTheNetwork();
    void weakerModeShownAtTheDesk();
    void initTestCase();
    void cleanupTestCase();
    void objectsOfAnotherRoleRefused_data();
    void objectsOfAnotherRoleRefused();
    void functionPlantedOutsideTheShopsSchemaUnused();
    void testServerOnItsSocketOnly();
    void refusalsToldByTheirCause_data();
    void refusalsToldByTheirCause();
};

namespace {

// A role of the machine's other users, for this run of the test only.
QString intruder() { return QStringLiteral("vq_intruso_%1").arg(QCoreApplication::applicationPid()); }

}

// Roles belong to the whole server and not to one database, so the process number in the name
// keeps two runs apart. LOGIN is needed because the role's steps are run over connections of its
// own.
void TstServerGuard::initTestCase() { vqtest::serverExec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(intruder())); }

// PostgreSQL refuses to drop a role that still owns objects or holds privileges, so what the tests
// made in its name has to be gone by now.
void TstServerGuard::cleanupTestCase() { vqtest::serverExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(intruder())); }

void TstServerGuard::objectsOfAnotherRoleRefused_data()
{
    // Both lists run in order, this one whole before the other. The reason is only a part of the
    // expected message.
    QTest::addColumn<QStringList>("asSuperuser");  // before the intruder's steps
    QTest::addColumn<QStringList>("asIntruder");
    QTest::addColumn<QString>("reason");
    const QString grant = QStringLiteral("GRANT CREATE ON SCHEMA public TO %1").arg(intruder());
    // Taking the right back leaves what was already created, still owned by the other role. In the
    // rows that end with it, ownership is thus the only trace left to find.
    const QString revoke = QStringLiteral("REVOKE CREATE ON SCHEMA public FROM %1").arg(intruder());
    QTest::newRow("public writable by every role")
        << QStringList{"GRANT CREATE ON SCHEMA public TO PUBLIC"} << QStringList{}
        << QString::fromUtf8("outros papéis (PUBLIC) podem criar objetos no esquema public");
    QTest::newRow("public writable by one other role")
        << QStringList{grant} << QStringList{} << QString::fromUtf8("outros papéis (%1) podem criar objetos").arg(intruder());
    QTest::newRow("lower(varchar) planted, writing taken back")
        << QStringList{grant}
        << QStringList{"CREATE FUNCTION public.lower(varchar) RETURNS text LANGUAGE sql AS $$ SELECT 'zzz'::text $$", revoke}
        << QString::fromUtf8("objetos de outros papéis, que seriam usados com os direitos do usuário da loja: "
                             "função lower(character varying) de %1")
               .arg(intruder());
    QTest::newRow("a table of the shop's made by another role")
        << QStringList{grant} << QStringList{"CREATE TABLE public.clientes (rid BIGSERIAL PRIMARY KEY, Codigo INTEGER)", revoke}
        << QString::fromUtf8("tabela clientes de %1").arg(intruder());
    // No second role takes part here: the table's place outside public is the whole reason for the
    // refusal.
    QTest::newRow("the shop's tables in a schema of the user's own")
        << QStringList{"CREATE SCHEMA loja", "CREATE TABLE loja.pedidos (rid BIGSERIAL PRIMARY KEY, Numero INTEGER)"}
        << QStringList{} << QString::fromUtf8("as tabelas deste programa estão no esquema loja");
    QTest::newRow("public owned by another role")
        << QStringList{QStringLiteral("ALTER SCHEMA public OWNER TO %1").arg(intruder())} << QStringList{}
        << QString::fromUtf8("o esquema public pertence a %1, não ao usuário da loja").arg(intruder());
}

// The database is refused at the first connection, before the program builds or reads a table.
void TstServerGuard::objectsOfAnotherRoleRefused()
{
    QFETCH(QStringList, asSuperuser);
    QFETCH(QStringList, asIntruder);
    QFETCH(QString, reason);
    vqtest::TempAlias alias;
    for (const QString& sql : asSuperuser)
        vqtest::serverExec(sql, alias.database);
    // The REVOKE steps stand in this list because they must follow the CREATE that needs the
    // right, but they run as postgres, since the role cannot take back a right that postgres
    // granted.
    for (const QString& sql : asIntruder)
        vqtest::serverExec(sql, alias.database, sql.startsWith("REVOKE") ? QStringLiteral("postgres") : intruder());
    const QString error = connectFailure();
    QVERIFY2(error.startsWith(QStringLiteral("O banco de dados %1:%2/%3 foi recusado: ").arg(alias.host, alias.port, alias.database)),
             qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    PGconn* c = vqtest::serverConnect(alias.database, QStringLiteral("postgres"));
    // Asked over a direct connection, as the program's own was refused. The schema is part of the
    // condition because one row creates a pedidos table itself, in loja; a count of 0 in public
    // shows that the program built nothing.
    PGresult* r = PQexec(c, "SELECT COUNT(*) FROM pg_tables WHERE tablename = 'pedidos' AND schemaname = 'public'");
    QCOMPARE(QByteArray(PQgetvalue(r, 0, 0)), QByteArray("0"));
    PQclear(r);
    PQfinish(c);
}

// A schema named after the shop's user, made by another role (the client library's default
// path searches it first): its lower(varchar) would fold every name the search compares.
void TstServerGuard::functionPlantedOutsideTheShopsSchemaUnused()
{
    vqtest::TempAlias alias;
    vqtest::serverExec(QStringLiteral("CREATE SCHEMA postgres AUTHORIZATION %1").arg(intruder()), alias.database);
    vqtest::serverExec("CREATE FUNCTION postgres.lower(varchar) RETURNS text LANGUAGE sql AS $$ SELECT 'zzz'::text $$",
                       alias.database, intruder());
    TDados dados;
    Dados = &dados;
    // Written past the dataset, which therefore has to be refreshed before the search.
    dados.BancodeDados->connection().exec("INSERT INTO clientes (Codigo, Nome) VALUES (1, 'Ana')");
    dados.tbClientes->Refresh();
    db::Row found;
    // The built-in lower turns Ana into ana, which begins with "an"; the planted one would give
    // zzz for any name.
    QVERIFY(dados.tbClientes->FindPrefix(*dados.tbClientesNome, QStringLiteral("an"), found));
    Dados = nullptr;
}

void TstServerGuard::parametersByWhereTheServerIs_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("sslmode");       // as the alias names it
    QTest::addColumn<QString>("givenSslmode");  // as the client library is given it
    QTest::addColumn<QString>("channelBinding");
    QTest::newRow("another machine") << "192.168.0.10" << "" << "" << "verify-full" << "require";
    QTest::newRow("another machine by name") << "db.loja" << "" << "" << "verify-full" << "require";
    // One host elsewhere is enough for the strict settings, even with localhost first in the list.
    QTest::newRow("one of two hosts elsewhere") << "localhost,db.loja" << "" << "" << "verify-full" << "require";
    // With only a service named, nothing in the options says where the server is, so it is treated
    // as another machine.
    QTest::newRow("service without a host") << "" << "loja" << "" << "verify-full" << "require";
    // A mode named in the alias is passed on as it stands. With require the channel binding is
    // still demanded; with prefer, in the next row, it is not.
    QTest::newRow("alias names require") << "db.loja" << "" << "require" << "require" << "require";
    QTest::newRow("alias names prefer") << "db.loja" << "" << "prefer" << "prefer" << "";
    QTest::newRow("loopback") << "127.0.0.1" << "" << "" << "" << "";
    QTest::newRow("loopback v6") << "::1" << "" << "" << "" << "";
    QTest::newRow("localhost") << "localhost" << "" << "" << "" << "";
    QTest::newRow("unix socket") << "/var/run/postgresql" << "" << "" << "" << "";
}

void TstServerGuard::parametersByWhereTheServerIs()
{
    QFETCH(QString, host);
    QFETCH(QString, service);
    QFETCH(QString, sslmode);
    QFETCH(QString, givenSslmode);
    QFETCH(QString, channelBinding);
    // Made before the parameters are built, so that the certificate's path falls in this temporary
    // home and not in that of whoever runs the tests.
    Desk desk;
    const QMap<QString, QString> p = parameters(host, service, sslmode);
    QCOMPARE(p.value("sslmode"), givenSslmode);
    QCOMPARE(p.value("channel_binding"), channelBinding);
    // The path is given though no certificate was written here: naming the file does not depend on
    // its existence.
    QCOMPARE(p.value("sslrootcert"), givenSslmode == "verify-full" ? desk.rootCert : QString());
    // The options carry no password, and none may be added to the parameters on the way.
    QVERIFY(!p.contains("password"));
}

void TstServerGuard::fakeServerOnTheNetwork_data()
{
    QTest::addColumn<QString>("sslmode");  // in the alias
    QTest::addColumn<bool>("certificate"); // the desk holds one
    QTest::addColumn<bool>("passwordSent");
    QTest::addColumn<QString>("message"); // a part of the error the desk shows
    // Without a mode, the missing file is the reason told; with the file there, in the next row,
    // it is that the server is not confirmed.
    QTest::newRow("no mode, no certificate") << "" << false << false << "não existe";
    QTest::newRow("no mode, a certificate") << "" << true << false << "não o confirma";
    QTest::newRow("verify-full named") << "verify-full" << true << false << "não o confirma";
    QTest::newRow("require named") << "require" << false << false << "SSL";
    // Here and with disable, clear text is accepted: the password goes out and the error shown
    // carries the fake server's own text.
    QTest::newRow("prefer named") << "prefer" << false << true << "falha";
    QTest::newRow("disable named") << "disable" << false << true << "falha";
}

// The fake server on loopback stands for one on another machine.
void TstServerGuard::fakeServerOnTheNetwork()
{
    QFETCH(QString, sslmode);
    QFETCH(bool, certificate);
    QFETCH(bool, passwordSent);
    QFETCH(QString, message);
    FakeServer fake;
    Desk desk;
    if (certificate)
        desk.holdCertificate();
    qputenv("VORQUELL_TEST_REMOTE_HOSTS", "127.0.0.1");
    desk.alias(QString("host=127.0.0.1\nport=%1\ndatabase=loja\nuser=loja\n").arg(fake.port) +
               (sslmode.isEmpty() ? QString() : "sslmode=" + sslmode + "\n"));
    const QString error = connectFailure();
    // Checked before the message, since an error alone does not tell whether the password had
    // already left.
    QCOMPARE(fake.password(), passwordSent ? QString("segredo-da-loja") : QString());
    QVERIFY2(error.contains(message), qPrintable(error));
    // The modes named as weaker end here, as the box checked below is expected only where
    // verify-full was in force.
    if (!sslmode.isEmpty() && sslmode != "verify-full")
        return;
    // The one box says which file was looked for and which alias key chooses less.
    QVERIFY2(error.startsWith(QString::fromUtf8("Não foi possível verificar o servidor do banco de dados (127.0.0.1:%1/loja)")
                                  .arg(fake.port)),
             qPrintable(error));
    QVERIFY2(error.contains(desk.rootCert) && error.contains("sslmode=require"), qPrintable(error));
}

// The test server's socket taken for another machine: an alias that names a weaker mode
// reaches it, and the main window says how.
void TstServerGuard::weakerModeShownAtTheDesk()
{
    Desk desk;
    Program program([&](db::Connection&) {
        // Appended, so that the lines of the program's own alias stay and only the mode is added
        // to them.
        QFile f(program.alias.aliasFile);
        QVERIFY(f.open(QIODevice::Append));
        f.write("sslmode=disable\n");
        // The host is the folder of the server's socket; listing it makes a local server count as
        // remote, and so the notice is due.
        qputenv("VORQUELL_TEST_REMOTE_HOSTS", QFile::encodeName(program.alias.host));
    });
    program.showMain();
    QVERIFY(fmPrincipal->lbConexao->isVisible());
    QCOMPARE(fmPrincipal->lbConexao->text(),
             QString::fromUtf8("Conexão com o servidor %1 sem verificar o certificado do servidor (sslmode=disable no alias)")
                 .arg(program.alias.host));
}

// Another user of the machine cannot reach the tests' server: it takes no TCP connection, and
// its socket lies in a folder only the server's owner may enter.
void TstServerGuard::testServerOnItsSocketOnly()
{
    // The timeout bounds the wait should the attempt get no answer at all.
    const QByteArray info = "host=127.0.0.1 port=" + vqtest::serverPort().toLatin1() + " dbname=postgres user=postgres connect_timeout=5";
    PGconn* tcp = PQconnectdb(info.constData());
    QCOMPARE(PQstatus(tcp), CONNECTION_BAD);
    // PQconnectdb gives an object even when the connection fails, and it has to be released all
    // the same.
    PQfinish(tcp);
    // libpq takes a host that begins with a slash as the folder of a Unix socket, so the host can
    // be examined as a folder.
    const QFileInfo folder(vqtest::serverHost());
    QVERIFY(folder.isDir());
    // The mask picks the read and enter bits of group and others, and none may be set: without the
    // right to enter the folder, another user cannot open the socket in it.
    QCOMPARE(folder.permissions() & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther), QFile::Permissions());
}

// A server that turns the desk away by its pg_hba.conf names TLS in its text too: that desk is
// not told its certificate failed, nor pointed to a weaker mode.
void TstServerGuard::refusalsToldByTheirCause_data()
{
    QTest::addColumn<QString>("text");
    // True where the text means that the server was not verified, false where the connection
    // failed for another cause.
    QTest::addColumn<bool>("unverified");
    QTest::newRow("certificate refused") << "SSL error: certificate verify failed" << true;
    QTest::newRow("another name") << "server certificate for \"db.loja\" does not match host name \"10.0.0.5\"" << true;
    QTest::newRow("no certificate file") << "root certificate file \"/x/root.crt\" does not exist" << true;
    QTest::newRow("server without TLS") << "server does not support SSL, but SSL was required" << true;
    // The text speaks of SSL encryption and yet expects false, so looking for the word SSL alone
    // would not pass this row.
    QTest::newRow("pg_hba.conf") << "FATAL:  no pg_hba.conf entry for host \"10.0.0.7\", user \"loja\", database "
                                    "\"vorquell\", SSL encryption"
                                 << false;
    QTest::newRow("password") << "FATAL:  password authentication failed for user \"loja\"" << false;
    QTest::newRow("no server") << "Connection refused" << false;
}

void TstServerGuard::refusalsToldByTheirCause()
{
    QFETCH(QString, text);
    QFETCH(bool, unverified);
    // Only the text is judged and no connection is made, so the wording of each row is all that
    // decides.
    QCOMPARE(db::isUnverifiedServer(text), unverified);
}

// One of the tests shows the main window, so this needs a main for interface tests and not one
// without a GUI.
VQ_UI_TEST_MAIN(TstServerGuard)
#include "tst_server_guard.moc"
