// The locale of money, dates and times as the program starts with each environment: the
// system's own, except C, POSIX and a locale without territory, which give pt_BR; and Qt's own
// dialogs in Portuguese whatever the locale. Each case runs this program again as a child with
// only that environment.
#include "platform/db/Formats.h"
#include "platform/ui/Application.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTextStream>
#include <QtTest>

namespace {

// This variable tells the program which role to play: "formats" or "dialogs" for a child, anything
// else for the test run itself.
const char* const probe = "VQ_LOCALE_PROBE";

// In the child: what the program would show for one amount, one day and one time.
int showFormats(int argc, char** argv)
{
    ui::TApplication app(argc, argv);
    // Chosen so that the formats differ visibly: 31 cannot be a month, and the single-digit hour
    // shows whether it is padded, as 09:05:07 or 9:05:07 AM.
    const QDate day(2026, 12, 31);
    // The four values go out as one line with | between them, in the order the expected strings of
    // the test use.
    QTextStream(stdout) << db::formatCurrency(1234.5) << u'|' << db::formatShortDate(day) << u'|'
                        << QLocale::system().toString(day, QLocale::LongFormat) << u'|'
                        << db::formatLongTime(QTime(9, 5, 7)) << Qt::endl;
    return 0;
}

// In the child: the texts of the buttons and labels of the standard dialogs the program shows,
// one a line: a question, the file dialog of "Salvar PDF" and the print dialog.
int showDialogs(int argc, char** argv)
{
    ui::TApplication app(argc, argv);
    QMessageBox question(QMessageBox::Question, QStringLiteral("Vorquell"), QStringLiteral("Delete record?"),
                         QMessageBox::Yes | QMessageBox::No);
    QFileDialog save(nullptr, QStringLiteral("Salvar como PDF"));
    save.setAcceptMode(QFileDialog::AcceptSave);
    // Declared before the dialog that points to it, so it is destroyed after it.
    QPrinter printer;
    QPrintDialog print(&printer);
    QTextStream out(stdout);
    for (QDialog* dialog : std::initializer_list<QDialog*>{&question, &save, &print}) {
        // The dialogs are shown without exec(), so nobody has to answer them. Showing comes first
        // because a child of a hidden dialog does not count as visible, and the filter below would
        // drop every text.
        dialog->show();
        for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->isVisible() && !button->text().isEmpty())
                out << button->text() << Qt::endl;
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                out << label->text() << Qt::endl;
        dialog->hide();
    }
    return 0;
}

// Builds the child's environment from nothing, so that no LANG, LC_ or LANGUAGE variable of the
// test run leaks into a case. The few names kept are copied only when they are set, which leaves
// an unset one unset and not empty.
QProcessEnvironment childEnvironment(const QStringList& assignments, const char* mode)
{
    QProcessEnvironment env;
    for (const char* keep : {"PATH", "HOME", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "TZ"})
        if (qEnvironmentVariableIsSet(keep))
            env.insert(QString::fromLatin1(keep), qEnvironmentVariable(keep));
    // Splits at the first equals sign: "LC_ALL=de_DE.UTF-8" gives the name LC_ALL and the value
    // de_DE.UTF-8. Later equals signs stay in the value.
    for (const QString& assignment : assignments)
        env.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
    // Inserted last, so no assignment of a row can replace the mode.
    env.insert(QString::fromLatin1(probe), QString::fromLatin1(mode));
    return env;
}

// Starts this same executable and waits for it. On success `out` holds its trimmed output; on
// failure it holds the error text instead, so the caller can use it as the failure message. `out`
// must not be null.
bool runChild(const QProcessEnvironment& env, QString* out)
{
    QProcess child;
    child.setProcessEnvironment(env);
    // No arguments are passed on, so options given to the test run do not reach the child.
    child.start(QCoreApplication::applicationFilePath(), {});
    // The wait also fails when the child could not be started at all, and gives up after 60
    // seconds. The exit code is looked at only when the child did finish.
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
        *out = child.errorString() + QString::fromUtf8(child.readAllStandardError());
        return false;
    }
    *out = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    return true;
}

}

class TstLocale : public QObject {
    Q_OBJECT

private slots:
    void formatsOfTheEnvironment_data();
    void formatsOfTheEnvironment();
    void dialogsSpeakPortuguese_data();
    void dialogsSpeakPortuguese();
};

void TstLocale::formatsOfTheEnvironment_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("shown");

    const QString portuguese = QStringLiteral("R$\u00a01.234,50|31/12/2026|quinta-feira, 31 de dezembro de 2026|09:05:07");
    const QString german = QStringLiteral("1.234,50\u00a0€|31.12.26|Donnerstag, 31. Dezember 2026|09:05:07");
    QTest::newRow("C.UTF-8, a fresh Debian's") << QStringList{"LANG=C.UTF-8"} << portuguese;
    QTest::newRow("POSIX") << QStringList{"LANG=POSIX"} << portuguese;
    // An empty list adds nothing, so the child sees neither LANG nor any LC_ variable.
    QTest::newRow("no locale variable at all") << QStringList{} << portuguese;
    QTest::newRow("a language without territory") << QStringList{"LANG=en"} << portuguese;
    // LC_ALL outranks LANG, so the environment counts as C although LANG names German. The last
    // row has the same conflict the other way round and expects German.
    QTest::newRow("LC_ALL=C over a German LANG") << QStringList{"LC_ALL=C", "LANG=de_DE.UTF-8"} << portuguese;
    QTest::newRow("pt_BR as it is") << QStringList{"LANG=pt_BR.UTF-8"} << portuguese;
    QTest::newRow("German as it is") << QStringList{"LANG=de_DE.UTF-8"} << german;
    QTest::newRow("US English as it is")
        << QStringList{"LANG=en_US.UTF-8"} << QStringLiteral("$1,234.50|12/31/26|Thursday, December 31, 2026|9:05:07 AM");
    QTest::newRow("LC_ALL over LANG") << QStringList{"LC_ALL=de_DE.UTF-8", "LANG=C.UTF-8"} << german;
}

void TstLocale::formatsOfTheEnvironment()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, shown);
    QString out;
    // The condition is evaluated before the message, so `out` is already filled with the child's
    // error when the message is needed.
    QVERIFY2(runChild(childEnvironment(environment, "formats"), &out), qPrintable(out));
    QCOMPARE(out, shown);
}

void TstLocale::dialogsSpeakPortuguese_data()
{
    // The rows vary the language of the formats while the expected dialog texts stay the same for
    // all of them.
    QTest::addColumn<QString>("lang");
    QTest::newRow("pt_BR") << "pt_BR.UTF-8";
    QTest::newRow("C.UTF-8") << "C.UTF-8";
    QTest::newRow("German formats") << "de_DE.UTF-8";
    QTest::newRow("US English formats") << "en_US.UTF-8";
}

void TstLocale::dialogsSpeakPortuguese()
{
    QFETCH(QString, lang);
    QString out;
    QVERIFY2(runChild(childEnvironment({"LANG=" + lang}, "dialogs"), &out), qPrintable(out));
    const QStringList texts = out.split(u'\n');
    // Whole lines are compared, accelerator marks included. That matters for "Cancel" below: it is
    // not found inside "Cancelar", so both loops can pass on the same output.
    for (const QString portuguese : {"&Sim", "&Não", "&Salvar", "Cancelar", "&Imprimir", "P&ropriedades",
                                     "&Nome do arquivo:"})
        QVERIFY2(texts.contains(portuguese), qPrintable(portuguese + " missing from:\n" + out));
    // Looking for the English texts as well catches a dialog that is only partly translated, where
    // the Portuguese word comes from one of the other dialogs.
    for (const QString english : {"&Yes", "&No", "&Save", "Cancel", "&Print", "P&roperties", "File &name:"})
        QVERIFY2(!texts.contains(english), qPrintable(english + " among:\n" + out));
}

// The role is decided before any application object exists, because a process may have only one
// and the child roles create their own TApplication. The test run itself opens no window and makes
// do with a QCoreApplication.
int main(int argc, char** argv)
{
    if (qEnvironmentVariable(probe) == QLatin1String("formats"))
        return showFormats(argc, argv);
    if (qEnvironmentVariable(probe) == QLatin1String("dialogs"))
        return showDialogs(argc, argv);
    QCoreApplication app(argc, argv);
    TstLocale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ui_locale.moc"
