// The locale of money, dates and times as the program starts with each environment: the
// system's own, except C, POSIX and a locale without territory, which give pt_BR. Each case runs
// this program again as a child with only that environment.
#include "platform/db/Formats.h"
#include "platform/ui/Application.h"

#include <QProcess>
#include <QTextStream>
#include <QtTest>

namespace {

const char* const probe = "VQ_LOCALE_PROBE";

// In the child: what the program would show for one amount, one day and one time.
int showFormats(int argc, char** argv)
{
    ui::TApplication app(argc, argv);
    const QDate day(2026, 12, 31);
    QTextStream(stdout) << db::formatCurrency(1234.5) << u'|' << db::formatShortDate(day) << u'|'
                        << QLocale::system().toString(day, QLocale::LongFormat) << u'|'
                        << db::formatLongTime(QTime(9, 5, 7)) << Qt::endl;
    return 0;
}

}

class LocaleTest : public QObject {
    Q_OBJECT

private slots:
    void formatsOfTheEnvironment_data();
    void formatsOfTheEnvironment();
};

void LocaleTest::formatsOfTheEnvironment_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("shown");

    const QString portuguese = QStringLiteral("R$\u00a01.234,50|31/12/2026|quinta-feira, 31 de dezembro de 2026|09:05:07");
    QTest::newRow("C.UTF-8, a fresh Debian's") << QStringList{"LANG=C.UTF-8"} << portuguese;
    QTest::newRow("POSIX") << QStringList{"LANG=POSIX"} << portuguese;
    QTest::newRow("no locale variable at all") << QStringList{} << portuguese;
    QTest::newRow("a language without territory") << QStringList{"LANG=en"} << portuguese;
    QTest::newRow("LC_ALL=C over a German LANG") << QStringList{"LC_ALL=C", "LANG=de_DE.UTF-8"} << portuguese;
    QTest::newRow("pt_BR as it is") << QStringList{"LANG=pt_BR.UTF-8"} << portuguese;
    QTest::newRow("German as it is")
        << QStringList{"LANG=de_DE.UTF-8"} << QStringLiteral("1.234,50\u00a0€|31.12.26|Donnerstag, 31. Dezember 2026|09:05:07");
    QTest::newRow("US English as it is")
        << QStringList{"LANG=en_US.UTF-8"} << QStringLiteral("$1,234.50|12/31/26|Thursday, December 31, 2026|9:05:07 AM");
    QTest::newRow("LC_ALL over LANG") << QStringList{"LC_ALL=de_DE.UTF-8", "LANG=C.UTF-8"}
                                      << QStringLiteral("1.234,50\u00a0€|31.12.26|Donnerstag, 31. Dezember 2026|09:05:07");
}

void LocaleTest::formatsOfTheEnvironment()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, shown);

    QProcessEnvironment env;
    for (const char* keep : {"PATH", "HOME", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "TZ"})
        if (qEnvironmentVariableIsSet(keep))
            env.insert(QString::fromLatin1(keep), qEnvironmentVariable(keep));
    for (const QString& assignment : environment)
        env.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
    env.insert(QString::fromLatin1(probe), QStringLiteral("1"));

    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY2(child.waitForFinished(60000), qPrintable(child.errorString()));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), shown);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(probe))
        return showFormats(argc, argv);
    QCoreApplication app(argc, argv);
    LocaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ui_locale.moc"
