/*
 * Turns the printer section of a desk's INI file into a PrinterSettings, or into an error in
 * Portuguese that names the file and the section. readPrinterSettings() opens the file and hands
 * the same QSettings to a Reader, which looks keys up by bare name, so the section's group must be
 * open before any value is read. An absent optional key keeps its default, while a present but
 * invalid value ends the read with an exception.
 */
#include "platform/report/escpos/PrinterSettings.h"

#include <QFileInfo>
#include <QSettings>
#include <cmath>
#include <stdexcept>

namespace escpos {

namespace {

const QString section = QStringLiteral("Impressora");
const QStringList knownKeys = {"tipo", "destino", "largura_mm", "pontos", "corte", "modo", "tempo_limite_ms"};

class Reader {
public:
    Reader(QSettings& ini, QString path) : m_ini(ini), m_path(std::move(path)) {}

    [[noreturn]] void refuse(const QString& why) const
    {
        // The three-argument arg() fills its places in one pass, so a "%1" inside the path or the
        // reason stays as written.
        throw std::runtime_error(
            QStringLiteral("Configuração da impressora em %1 [%2]: %3").arg(m_path, section, why).toStdString());
    }

    // A value with a comma reads back as a list: it is one value all the same.
    QString text(const QString& key) const { return m_ini.value(key).toStringList().join(u',').trimmed(); }

    double number(const QString& key, double byDefault, double low, double high) const
    {
        // Only an absent key takes the default: "largura_mm=" with nothing after it fails the
        // conversion below and is refused.
        if (!m_ini.contains(key))
            return byDefault;
        bool ok = false;
        const double v = text(key).toDouble(&ok);
        // NaN would pass both range comparisons, hence isfinite(). The conversion uses the C
        // locale: "72.5" is read, "72,5" is refused.
        if (!ok || !std::isfinite(v) || v < low || v > high)
            refuse(QStringLiteral("%1=\"%2\" deve ser um número de %3 a %4").arg(key, text(key)).arg(low).arg(high));
        return v;
    }

    int whole(const QString& key, int byDefault, int low, int high) const
    {
        if (!m_ini.contains(key))
            return byDefault;
        bool ok = false;
        const int v = text(key).toInt(&ok);
        if (!ok || v < low || v > high)
            refuse(QStringLiteral("%1=\"%2\" deve ser um número inteiro de %3 a %4").arg(key, text(key)).arg(low).arg(high));
        return v;
    }

    // One of `words` (without regard to case); its index.
    int choice(const QString& key, const QStringList& words, int byDefault) const
    {
        if (!m_ini.contains(key))
            return byDefault;
        // Only the value is lowered, so `words` must be given in lower case.
        const QString v = text(key).toLower();
        for (int i = 0; i < words.size(); ++i)
            if (v == words[i])
                return i;
        refuse(QStringLiteral("%1=\"%2\" deve ser %3").arg(key, text(key), words.join(QStringLiteral(" ou "))));
    }

private:
    QSettings& m_ini;
    QString m_path;
};

}

QString Destination::describe() const
{
    if (!isNetwork())
        return device;
    // An IPv6 host gets its brackets back, "::1" and 9100 giving "[::1]:9100", so that the port
    // stays distinguishable.
    return (host.contains(u':') ? u'[' + host + u']' : host) + u':' + QString::number(port);
}

Destination parseDestination(const QString& text)
{
    const auto refuse = [&] {
        throw std::invalid_argument(
            QStringLiteral("destino=\"%1\" deve ser tcp:ENDEREÇO:PORTA ou o caminho do dispositivo (/dev/usb/lp0)")
                .arg(text)
                .toStdString());
    };
    Destination d;
    if (text.startsWith(QLatin1String("tcp:"))) {
        const QString rest = text.mid(4);
        // The last colon ends the host, as an IPv6 address has colons of its own: "[::1]:9100"
        // splits into "[::1]" and "9100".
        const qsizetype colon = rest.lastIndexOf(u':');
        if (colon <= 0)
            refuse();
        QString host = rest.left(colon);
        if (host.startsWith(u'[') && host.endsWith(u']'))
            host = host.mid(1, host.size() - 2);
        bool ok = false;
        const int port = rest.mid(colon + 1).toInt(&ok);
        // The range is checked before the cast to quint16, which would turn 70000 into 4464.
        if (host.isEmpty() || host.contains(u'/') || !ok || port < 1 || port > 65535)
            refuse();
        d.host = host;
        d.port = quint16(port);
        return d;
    }
    // A relative path would depend on the folder the program was started from.
    if (!text.startsWith(u'/'))
        refuse();
    d.device = text;
    return d;
}

std::optional<PrinterSettings> readPrinterSettings(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QSettings ini(path, QSettings::IniFormat);
    Reader reader(ini, path);
    // Checked before the section is looked for: a file that failed to load could otherwise pass
    // for one without a printer.
    if (ini.status() != QSettings::NoError)
        reader.refuse(QStringLiteral("o arquivo não pôde ser lido"));
    if (!ini.childGroups().contains(section))
        return std::nullopt;
    ini.beginGroup(section);
    // A misspelt key would silently leave its default in place.
    for (const QString& key : ini.childKeys())
        if (!knownKeys.contains(key))
            reader.refuse(QStringLiteral("chave desconhecida \"%1\" (as chaves são %2)").arg(key, knownKeys.join(u' ')));
    if (reader.text("tipo").toLower() != QLatin1String("escpos"))
        reader.refuse(QStringLiteral("tipo=\"%1\": o único tipo é escpos").arg(reader.text("tipo")));
    if (!ini.contains("destino"))
        reader.refuse(QStringLiteral("falta destino= (tcp:ENDEREÇO:PORTA ou o caminho do dispositivo)"));

    PrinterSettings s;
    try {
        s.destination = parseDestination(reader.text("destino"));
    } catch (const std::invalid_argument& e) {
        // Rethrown through the Reader to add the file and section, which parseDestination() does
        // not know.
        reader.refuse(QString::fromUtf8(e.what()));
    }
    // The lower bound also keeps dotsPerMm() from dividing by zero.
    s.widthMm = reader.number("largura_mm", s.widthMm, 10, 300);
    s.dots = reader.whole("pontos", s.dots, 8, 4096);
    // Index 0 is "sim"; both spellings of no give 1 or 2, hence false.
    s.cut = reader.choice("corte", {QStringLiteral("sim"), QStringLiteral("nao"), QStringLiteral("não")}, 0) == 0;
    s.mode = reader.choice("modo", {QStringLiteral("imagem"), QStringLiteral("texto")}, 0) == 0 ? Mode::Image : Mode::Text;
    s.timeoutMs = reader.whole("tempo_limite_ms", s.timeoutMs, 100, 600000);
    return s;
}

}
