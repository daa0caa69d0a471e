// The [Impressora] section of the desk settings file: what it may say, its defaults, and a
// clear refusal, naming the file and the setting, of what does not describe a printer.
#include "platform/report/escpos/PrinterSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using escpos::Mode;
using escpos::PrinterSettings;

// The cases write a small settings file and hand its path to readPrinterSettings(), which has
// three outcomes: the settings, an empty optional when no printer is configured, and a
// std::runtime_error when the section is there but wrong. read(),
// noFileOrNoSectionMeansNoPrinter() and refused() keep these apart.
class TstEscPosSettings : public QObject {
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void refused_data();
    void refused();
    void noFileOrNoSectionMeansNoPrinter();

private:
    // A file of its own for each case: QSettings keeps what it read of a path until the file's
    // time or size changes, and two cases may write the same size in the same millisecond.
    QString write(const QString& text)
    {
        // One object runs all the slots, so the counter goes on from case to case and gives
        // mesa-1.ini, mesa-2.ini and so on.
        const QString path = m_dir.filePath(QStringLiteral("mesa-%1.ini").arg(++m_files));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // UTF-8, because values such as "não" have letters outside ASCII. The file is closed as
        // `f` goes out of scope, so the text is on disk before the caller reads the path.
        f.write(text.toUtf8());
        return path;
    }
    // The directory and the files in it are removed when the test object is destroyed.
    QTemporaryDir m_dir;
    int m_files = 0;
};

void TstEscPosSettings::read_data()
{
    QTest::addColumn<QString>("section");
    // The destination as describe() words it: a network address loses its "tcp:", an IPv6 one
    // keeps its brackets, and a device is its bare path.
    QTest::addColumn<QString>("destination");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<int>("dots");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("text");
    QTest::addColumn<int>("timeoutMs");
    QTest::newRow("the defaults: 80 mm paper, image, cut")
        << "tipo=escpos\ndestino=tcp:192.168.0.20:9100" << "192.168.0.20:9100" << 72.0 << 576 << true << false << 5000;
    // Sets every key away from its default, and shows that the type may be in capitals and that
    // "não" is taken with its accent.
    QTest::newRow("a device, 58 mm paper, text, no cutter")
        << "tipo=ESCPOS\ndestino=/dev/usb/lp0\nlargura_mm=48\npontos=384\ncorte=não\nmodo=texto\ntempo_limite_ms=2000"
        << "/dev/usb/lp0" << 48.0 << 384 << false << true << 2000;
    // Covers a width with decimals and "NAO" in capitals without the accent. The time limit is
    // left out and must still be 5000.
    QTest::newRow("an IPv6 address, 104 mm paper")
        << "tipo=escpos\ndestino=tcp:[fe80::1]:9100\nlargura_mm=96.5\npontos=832\ncorte=NAO\nmodo=imagem"
        << "[fe80::1]:9100" << 96.5 << 832 << false << false << 5000;
}

void TstEscPosSettings::read()
{
    QFETCH(QString, section);
    QFETCH(QString, destination);
    QFETCH(double, widthMm);
    QFETCH(int, dots);
    QFETCH(bool, cut);
    QFETCH(bool, text);
    QFETCH(int, timeoutMs);
    // The section stands after another one, whose keys must neither be read as the printer's nor
    // be refused as unknown.
    const std::optional<PrinterSettings> s =
        escpos::readPrinterSettings(write("[Telefone]\nlinha=sip:loja@pbx\n\n[Impressora]\n" + section + "\n"));
    // QVERIFY leaves the slot on failure, so the lines below do not dereference an empty optional.
    QVERIFY(s);
    QCOMPARE(s->destination.describe(), destination);
    QCOMPARE(s->widthMm, widthMm);
    QCOMPARE(s->dots, dots);
    QCOMPARE(s->cut, cut);
    QCOMPARE(s->mode == Mode::Text, text);
    QCOMPARE(s->timeoutMs, timeoutMs);
}

void TstEscPosSettings::refused_data()
{
    QTest::addColumn<QString>("section");
    // A fragment of the message, enough to show which setting was refused, and in some rows the
    // accepted range or words.
    QTest::addColumn<QString>("why");
    QTest::newRow("another kind of printer") << "tipo=zpl\ndestino=tcp:10.0.0.1:9100" << "tipo=\"zpl\": o único tipo é escpos";
    QTest::newRow("no kind") << "destino=tcp:10.0.0.1:9100" << "tipo=\"\"";
    QTest::newRow("no destination") << "tipo=escpos" << "falta destino=";
    QTest::newRow("a relative device path") << "tipo=escpos\ndestino=usb/lp0" << "destino=\"usb/lp0\" deve ser tcp:";
    QTest::newRow("no port") << "tipo=escpos\ndestino=tcp:10.0.0.1" << "destino=\"tcp:10.0.0.1\"";
    QTest::newRow("a port out of range") << "tipo=escpos\ndestino=tcp:10.0.0.1:70000" << "destino=\"tcp:10.0.0.1:70000\"";
    QTest::newRow("dots not a number") << "tipo=escpos\ndestino=/dev/usb/lp0\npontos=muitos"
                                       << "pontos=\"muitos\" deve ser um número inteiro de 8 a 4096";
    QTest::newRow("no width") << "tipo=escpos\ndestino=/dev/usb/lp0\nlargura_mm=0" << "largura_mm=\"0\" deve ser um número de 10 a 300";
    QTest::newRow("cut neither yes nor no") << "tipo=escpos\ndestino=/dev/usb/lp0\ncorte=talvez" << "corte=\"talvez\" deve ser sim ou nao";
    QTest::newRow("an unknown mode") << "tipo=escpos\ndestino=/dev/usb/lp0\nmodo=pdf" << "modo=\"pdf\" deve ser imagem ou texto";
    // An unknown key is an error: were it ignored, the printer would run at the default 72 mm with
    // no sign that the width given was lost.
    QTest::newRow("a misspelt key") << "tipo=escpos\ndestino=/dev/usb/lp0\nlargura=80" << "chave desconhecida \"largura\"";
    QTest::newRow("a timeout too short") << "tipo=escpos\ndestino=/dev/usb/lp0\ntempo_limite_ms=5" << "tempo_limite_ms=\"5\"";
}

void TstEscPosSettings::refused()
{
    QFETCH(QString, section);
    QFETCH(QString, why);
    const QString path = write("[Impressora]\n" + section + "\n");
    try {
        escpos::readPrinterSettings(path);
        // Reached only if nothing was thrown.
        QFAIL("accepted");
    } catch (const std::runtime_error& e) {
        const QString text = QString::fromUtf8(e.what());
        // The path and the section come first in the message, so whoever reads it knows which file
        // to open.
        QVERIFY2(text.startsWith(QString::fromUtf8("Configuração da impressora em %1 [Impressora]: ").arg(path)), qPrintable(text));
        QVERIFY2(text.contains(why), qPrintable(text));
    }
}

void TstEscPosSettings::noFileOrNoSectionMeansNoPrinter()
{
    // write() makes only names of the form mesa-N.ini, so this file cannot exist. An exception is
    // not caught in this slot: having no printer must be a plain empty result, not an error.
    QVERIFY(!escpos::readPrinterSettings(m_dir.filePath("nenhum.ini")));
    QVERIFY(!escpos::readPrinterSettings(write("[Telefone]\nlinha=/dev/ttyACM0\n")));
    QVERIFY(!escpos::readPrinterSettings(write("")));
}

// Reading settings paints nothing, so the test runs without a display.
QTEST_GUILESS_MAIN(TstEscPosSettings)
#include "tst_escpos_settings.moc"
