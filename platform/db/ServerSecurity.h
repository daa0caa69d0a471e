#pragma once
#include <QString>

namespace db {

// How a desk reaches its server without giving its password to whoever answers: a server on
// another machine must prove who it is with a certificate the desk holds, unless the alias
// itself names a weaker mode. Loopback and Unix sockets never leave the machine.
struct ServerTls {
    QString sslmode;        // empty: the client library's default
    bool channelBinding;    // TLS is certain: the password exchange is bound to it
    QString rootCert;       // the certificate the server is checked against; empty when not checked
    QString notice;         // the weaker mode the alias chose, in words for the operator; or empty
};

// `host` as the alias gives it (empty: PGHOST, else the service file or the local socket).
bool isLocalServer(const QString& host, const QString& service);
ServerTls serverTls(const QString& host, const QString& service, const QString& sslmode, const QString& sslrootcert);

// What the operator is told when the server could not be verified: the certificate looked for
// and the alias key that chooses a weaker mode. `reason` is empty when the file is missing.
QString unverifiedServerText(const QString& where, const QString& rootCert, const QString& reason);
// Whether the client library's refusal `text` is the server's certificate or TLS failing, not
// the server turning the desk away for another reason (its pg_hba.conf, the password), which
// the same text may mention TLS in.
bool isUnverifiedServer(const QString& text);

}
