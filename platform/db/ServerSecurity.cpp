/*
 * Decides from an alias's host, service and sslmode how strictly the server's identity is checked,
 * and words the outcome for the operator. serverTls asks isLocalServer first, since the default
 * mode and the notice depend on it, then derives channel binding and the root certificate from the
 * mode it settled on. Nothing here opens a connection or reads the certificate file.
 */
#include "platform/db/ServerSecurity.h"

#include <QDir>
#include <QStringList>
#include <arpa/inet.h>
#include <cstring>

namespace db {
namespace {

// Tests stand a server of their own on loopback for one on another machine.
bool treatedAsRemote(const QString& host)
{
    const QStringList remote = qEnvironmentVariable("VORQUELL_TEST_REMOTE_HOSTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    return remote.contains(host.trimmed());
}

bool isLocalHost(const QString& host)
{
    const QString h = host.trimmed();
    if (treatedAsRemote(h))
        return false;
    if (h.startsWith(QLatin1Char('/')) || h.startsWith(QLatin1Char('@')) || h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QByteArray text = h.toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, text.constData(), &v6) == 1 && std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
}

bool verifies(const QString& mode) { return mode == QLatin1String("verify-full") || mode == QLatin1String("verify-ca"); }

}

bool isLocalServer(const QString& host, const QString& service)
{
    QString hosts = host.isEmpty() ? qEnvironmentVariable("PGHOST") : host;
    // A service file may name any machine: without a host in the alias it counts as another one.
    if (hosts.isEmpty())
        return service.isEmpty();
    for (const QString& h : hosts.split(QLatin1Char(',')))
        if (!isLocalHost(h))
            return false;
    return true;
}

ServerTls serverTls(const QString& host, const QString& service, const QString& sslmode, const QString& sslrootcert)
{
    ServerTls tls{sslmode.trimmed().toLower(), false, {}, {}};
    const bool local = isLocalServer(host, service);
    // For a remote server an empty mode becomes verify-full without a notice, while "require" is
    // kept and reported. A local server keeps its mode, even an empty one.
    if (tls.sslmode.isEmpty() && !local)
        tls.sslmode = QStringLiteral("verify-full");
    else if (!local && tls.sslmode != QLatin1String("verify-full"))
        tls.notice = (tls.sslmode == QLatin1String("verify-ca")
                          ? QStringLiteral("Conexão com o servidor %1 sem verificar o nome no certificado do servidor (sslmode=%2 no alias)")
                          : QStringLiteral("Conexão com o servidor %1 sem verificar o certificado do servidor (sslmode=%2 no alias)"))
                         .arg(host.isEmpty() ? service : host, tls.sslmode);
    // Read after the default is filled in. Modes such as "prefer" may fall back to an unencrypted
    // connection, which has no channel to bind to.
    tls.channelBinding = tls.sslmode == QLatin1String("require") || verifies(tls.sslmode);
    if (verifies(tls.sslmode)) {
        tls.rootCert = sslrootcert.isEmpty() ? qEnvironmentVariable("PGSSLROOTCERT") : sslrootcert;
        if (tls.rootCert.isEmpty())
            tls.rootCert = QDir::homePath() + QStringLiteral("/.postgresql/root.crt");
    }
    return tls;
}

QString unverifiedServerText(const QString& where, const QString& rootCert, const QString& reason)
{
    const QString what = reason.isEmpty() ? QStringLiteral("o certificado %1 não existe").arg(rootCert)
                                          : QStringLiteral("o certificado %1 não o confirma (%2)").arg(rootCert, reason);
    // Both texts go in with one arg call, so a "%2" inside a path or reason is not taken for a
    // placeholder.
    return QStringLiteral("Não foi possível verificar o servidor do banco de dados (%1): %2. Copie para esse arquivo o "
                          "certificado do servidor (ou indique outro arquivo com sslrootcert= no alias), ou escolha no "
                          "alias uma conexão sem essa verificação com sslmode=require")
        .arg(where, what);
}

bool isUnverifiedServer(const QString& text)
{
    // Tested first, because such a refusal may also contain the words looked for below.
    if (text.contains(QLatin1String("pg_hba.conf")) || text.contains(QLatin1String("authentication failed")))
        return false;
    return text.contains(QLatin1String("certific")) || text.contains(QLatin1String("SSL error"))
        || text.contains(QLatin1String("does not support SSL"));
}

}
