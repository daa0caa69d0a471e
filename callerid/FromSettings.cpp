/*
 * Turns one section of an ini file into a caller ID source, chosen by its "fonte" key, with the
 * values checked before the object is made. A null result has two meanings, told apart by
 * `problem`: left untouched, no line is wanted; written, the section cannot be used. Nothing is
 * opened or connected here, so the caller still has to call start() on the source it receives.
 * `problem` is written without a null check and must point to a string.
 */
#include "callerid/FromSettings.h"

#include "callerid/ModemSource.h"
#include "callerid/NcidSource.h"
#include "callerid/SipSource.h"

#include <QFileInfo>
#include <QSettings>

namespace callerid {

std::unique_ptr<Source> sourceFromSettings(const QString& path, QString* problem)
{
    if (!QFileInfo::exists(path))
        return nullptr;
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        *problem = QStringLiteral("Telefone: não foi possível ler %1").arg(path);
        return nullptr;
    }
    if (!ini.childGroups().contains(QLatin1String("Telefone")))
        return nullptr;
    ini.beginGroup(QStringLiteral("Telefone"));
    // Trimmed and lowered, so that " Modem" in the file still matches.
    const QString fonte = ini.value(QStringLiteral("fonte")).toString().trimmed().toLower();
    if (fonte == QLatin1String("modem")) {
        bool ok = true;
        const QString speed = ini.value(QStringLiteral("velocidade"), QStringLiteral("115200")).toString();
        // Text that is no number clears `ok`; zero and negative speeds parse well and are caught
        // by the range test.
        const int baud = speed.toInt(&ok);
        if (!ok || baud <= 0) {
            *problem = QStringLiteral("Telefone: velocidade \"%1\" inválida em %2").arg(speed, path);
            return nullptr;
        }
        return std::make_unique<ModemSource>(ini.value(QStringLiteral("porta"), QStringLiteral("/dev/ttyACM0")).toString(), baud);
    }
    if (fonte == QLatin1String("ncid")) {
        const QString server = ini.value(QStringLiteral("servidor"), QStringLiteral("127.0.0.1")).toString().trimmed();
        const qsizetype colon = server.lastIndexOf(QLatin1Char(':'));
        QString host = server;
        int port = 3333;
        if (colon > 0) {
            bool ok = false;
            port = server.mid(colon + 1).toInt(&ok);
            host = server.left(colon);
            // The range is tested while the port is still an int; cast to quint16 first, 70000
            // would pass as 4464.
            if (!ok || port <= 0 || port > 65535) {
                *problem = QStringLiteral("Telefone: servidor \"%1\" inválido em %2").arg(server, path);
                return nullptr;
            }
        }
        return std::make_unique<NcidSource>(host, quint16(port));
    }
    if (fonte == QLatin1String("sip")) {
        SipSettings sip;
        sip.account = ini.value(QStringLiteral("conta")).toString().trimmed();
        sip.passwordFile = ini.value(QStringLiteral("senha_arquivo")).toString().trimmed();
        sip.listen = ini.value(QStringLiteral("escuta")).toString().trimmed();
        sip.program = ini.value(QStringLiteral("programa"), QStringLiteral("baresip")).toString().trimmed();
        // Equal when both are empty or both are filled: exactly one of conta and escuta must be
        // given.
        if (sip.account.isEmpty() == sip.listen.isEmpty()) {
            *problem = QStringLiteral("Telefone: fonte=sip pede conta= ou escuta= em %1").arg(path);
            return nullptr;
        }
        return std::make_unique<SipSource>(sip);
    }
    *problem = QStringLiteral("Telefone: fonte \"%1\" desconhecida em %2").arg(fonte, path);
    return nullptr;
}

}
