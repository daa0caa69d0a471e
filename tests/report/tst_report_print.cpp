// Printing through a real print queue: a CUPS scheduler of the test's own, on a socket in a
// temporary folder, with a PDF printer whose output goes to a file. A job carries the report's
// paper and its name; a job the service does not take reaches the error handler once, with the
// reason, and the preview stays open.
#include "platform/report/QRPreview.h"
#include "platform/report/QuickReport.h"

#include <QApplication>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace report;

namespace {

const ItemFont mono{QStringLiteral("Courier New"), 8, false};
// Used both to create the queue and to check the print dialog and the error texts, so all of them
// follow a change made here.
const QString queue = QStringLiteral("Recibos");

PageSettings receiptPaper()
{
    PageSettings page;
    page.paperWidth = 101.6;
    page.paperLength = 210.06;
    page.topMargin = page.bottomMargin = page.leftMargin = page.rightMargin = 2.54;
    return page;
}

// A scheduler listening only on its own socket, started and stopped by the test.
class Scheduler {
public:
    // Prepares the folders and settings, starts the scheduler and adds the queue, in that order,
    // as lpadmin needs a running service. On failure it returns false with the reason in `why`.
    bool start(QString* why)
    {
        if (!m_dir.isValid())
            return fail(why, QStringLiteral("no temporary folder"));
        const QString d = m_dir.path();
        // Filters run as the scheduler's own user, who must reach the spool.
        QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                     | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        // Has to come before the settings are written, since write() does not create folders.
        for (const char* sub : {"etc", "spool", "spool/tmp", "cache", "state", "log", "out"})
            QDir(d).mkpath(QString::fromLatin1(sub));
        // Listening on a socket file needs no network port, so a scheduler already on the machine
        // is not disturbed. The policy asks for no login, which lets the test manage queues
        // without a password.
        write(d + "/etc/cupsd.conf", "Listen " + d + "/cups.sock\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                                     "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow localhost\n"
                                     "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                     "  </Limit>\n</Policy>\n");
        // Puts everything the scheduler writes under the temporary folder. `FileDevice Yes` is
        // needed because CUPS otherwise refuses queues that print to a file: address.
        write(d + "/etc/cups-files.conf", "ServerRoot " + d + "/etc\nRequestRoot " + d + "/spool\nTempDir " + d
                                              + "/spool/tmp\nCacheDir " + d + "/cache\nStateDir " + d
                                              + "/state\nErrorLog " + d + "/log/error_log\nAccessLog " + d
                                              + "/log/access_log\nPageLog " + d
                                              + "/log/page_log\nFileDevice Yes\nSandboxing Relaxed\n");
        if (!run()) 
            return fail(why, QStringLiteral("cupsd did not start: ") + log());
        // Placed after -p, the option -E enables the queue and makes it accept jobs. Before -p it
        // would ask for encryption instead.
        if (!tool("lpadmin", {"-p", queue, "-E", "-v", "file://" + output(), "-P",
                              "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd"}, why))
            return false;
        return true;
    }

    // Kept apart from start() so that a test can stop the service and bring it back on the same
    // folders, with the queue still defined.
    bool run()
    {
        // -f keeps the scheduler in the foreground, so it remains the child process that stop()
        // ends.
        m_cupsd.start(QStringLiteral("/usr/sbin/cupsd"), {"-f", "-c", m_dir.filePath("etc/cupsd.conf"), "-s",
                                                          m_dir.filePath("etc/cups-files.conf")});
        if (!m_cupsd.waitForStarted(10000))
            return false;
        // The process having started does not mean it is listening yet. The socket file is the
        // sign of that, awaited for up to 100 times 50 ms, or 5 seconds.
        for (int i = 0; i < 100 && !QFile::exists(socket()); ++i)
            QTest::qWait(50);
        return QFile::exists(socket());
    }

    void stop()
    {
        // Asks the scheduler to end and waits up to 10 seconds for it. Calling this when it is not
        // running does no harm, as happens if start() fails early.
        m_cupsd.terminate();
        m_cupsd.waitForFinished(10000);
    }

    // Runs before the members are destroyed, so the scheduler has been told to end before its
    // folder is removed.
    ~Scheduler() { stop(); }

    QString socket() const { return m_dir.filePath("cups.sock"); }
    QString output() const { return m_dir.filePath("out/job.ps"); }
    // An unreadable log gives an empty text, so it can be put into any failure message.
    QString log() const
    {
        QFile f(m_dir.filePath("log/error_log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Runs a CUPS command against this scheduler. The variable is set for the child process only,
    // so it works before initTestCase() sets it for the test itself.
    bool tool(const QString& name, const QStringList& args, QString* why = nullptr)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), socket());
        p.setProcessEnvironment(env);
        p.start(name, args);
        // A command that cannot start, runs over 30 seconds, crashes or returns non-zero counts as
        // failed, and its error output goes into the reason.
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return true;
        return fail(why, name + ": " + QString::fromUtf8(p.readAllStandardError()) + p.errorString());
    }

private:
    // Always returns false, so a caller can set the reason and leave in one statement. `why` may
    // be null.
    static bool fail(QString* why, const QString& text)
    {
        if (why)
            *why = text;
        return false;
    }
    static void write(const QString& path, const QString& text)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }

    // Declared before the process and therefore destroyed after it.
    QTemporaryDir m_dir;
    QProcess m_cupsd;
};

// A one-page receipt-sized report named "Pedido 102" whose errors are kept, not shown.
struct Receipt {
    TQuickRep rep;
    // Filled by the error handler below. Its size shows how many times the handler was called.
    QStringList errors;

    Receipt()
    {
        rep.setPage(receiptPaper());
        rep.addDetailBand("Detail", 20).addLabel("lbTotal", "R$ 1.234.560,00", {1, 1, 0, 4}, Placement::TextLeft, mono);
        rep.setJobName([] { return QStringLiteral("Pedido 102"); });
        // The exception arrives as a pointer, and rethrowing it is the way to reach its text. The
        // handler keeps this object's address, so a Receipt must not be moved.
        rep.setErrorHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                errors << QString::fromUtf8(x.what());
            }
        });
    }

    // Opens the preview, presses "Imprimir...", accepts the print dialog (after `atDialog` has
    // looked at it) and closes the preview once the print is over; returns whether the preview
    // was still open then.
    bool printFromPreview(const std::function<void(QPrintDialog&)>& atDialog = {})
    {
        bool stillOpen = false;
        // Three steps nest here, each queued before the call that blocks: preview() runs this
        // function, the click opens the dialog, and the inner timer answers it.
        QTimer::singleShot(0, [&] {
            TQRPreview* preview = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<TQRPreview*>(w); p && p->isVisible())
                    preview = p;
            if (!preview)
                return;
            // Does nothing if no print dialog is up, so the helper also serves when printing fails
            // before one opens.
            QTimer::singleShot(0, [&] {
                if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                    if (atDialog)
                        atDialog(*dialog);
                    dialog->accept();
                }
            });
            // Returns only after the dialog has been answered and the print attempt is over.
            QTest::mouseClick(preview->findChild<QToolButton*>("btPrint"), Qt::LeftButton);
            // Read before close(), which would hide the preview in any case.
            stillOpen = preview->isVisible();
            preview->close();
        });
        rep.preview();
        return stillOpen;
    }
};

bool waitForFile(const QString& path)
{
    // Up to 600 times 50 ms, or 30 seconds. A new QFileInfo in each round avoids a remembered
    // size, and a file that does not exist yet counts as size 0.
    for (int i = 0; i < 600; ++i) {
        if (QFileInfo(path).size() > 0) {
            QTest::qWait(300); // the backend may still be writing
            return true;
        }
        QTest::qWait(50);
    }
    return false;
}

}

class TstReportPrint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void aJobCarriesTheReportsPaperAndName();
    void refusedJobsReachTheHandler_data();
    void refusedJobsReachTheHandler();
    void aServiceThatIsDownIsReported();

private:
    // Created in initTestCase() rather than with the test object, so nothing is set up on a
    // machine without cupsd.
    std::unique_ptr<Scheduler> m_scheduler;
};

// QtTest calls this slot before the tests, and a skip or failure here keeps all of them from
// running.
void TstReportPrint::initTestCase()
{
    if (!QFile::exists(QStringLiteral("/usr/sbin/cupsd")))
        QSKIP("no CUPS scheduler installed (scripts/install-deps installs cups-daemon)");
    m_scheduler = std::make_unique<Scheduler>();
    QString why;
    QVERIFY2(m_scheduler->start(&why), qPrintable(why));
    // Read by CUPS at its first use in this process, which is after this.
    qputenv("CUPS_SERVER", m_scheduler->socket().toUtf8());
}

void TstReportPrint::aJobCarriesTheReportsPaperAndName()
{
    Receipt receipt;
    QString printerAtDialog;
    QSizeF paperAtDialog;
    // Only reads the dialog's printer and changes nothing, so these are the settings an operator
    // would find on opening it.
    QVERIFY(receipt.printFromPreview([&](QPrintDialog& dialog) {
        printerAtDialog = dialog.printer()->printerName();
        paperAtDialog = dialog.printer()->pageLayout().pageSize().size(QPageSize::Millimeter);
    }));
    QCOMPARE(receipt.errors, QStringList());
    // The test never picks a printer. The scheduler has just this queue, and the dialog must
    // already be on it.
    QCOMPARE(printerAtDialog, queue);
    QCOMPARE(paperAtDialog, QSizeF(101.6, 210.06));

    // Printing ends when the service has taken the job, and the file is written later. If it never
    // comes, the scheduler's log is shown.
    QVERIFY2(waitForFile(m_scheduler->output()), qPrintable(m_scheduler->log()));
    QFile out(m_scheduler->output());
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray job = out.readAll();
    QVERIFY2(job.contains("%%Title: (Pedido 102)"), job.left(800).constData());
    // The paper in points: 101.6 mm is 288, and 210.06 mm is 595.4, expected here as a whole 595.
    QVERIFY2(job.contains("%%HiResBoundingBox: 0 0 288.00 595.00"), job.left(800).constData());
}

void TstReportPrint::refusedJobsReachTheHandler_data()
{
    QTest::addColumn<bool>("removed"); // a second queue, chosen and then removed
    QTest::addColumn<QString>("reason");
    // The words in brackets are the reason given to cupsreject below, so the two must be changed
    // together.
    QTest::newRow("a queue refusing jobs") << false << "a impressora \"Recibos\" não está aceitando trabalhos (sem papel)";
    QTest::newRow("a queue removed since it was chosen") << true << "a impressora \"Removida\" não existe";
}

void TstReportPrint::refusedJobsReachTheHandler()
{
    QFETCH(bool, removed);
    QFETCH(QString, reason);
    Receipt receipt;
    QPrinter target;
    if (removed) {
        QVERIFY(m_scheduler->tool("lpadmin", {"-p", "Removida", "-E", "-v", "file:///dev/null", "-P",
                                              "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd"}));
        // The queue has to exist while it is being chosen. The check that follows makes sure the
        // printer took the name before the queue is removed.
        target.setPrinterName(QStringLiteral("Removida"));
        QCOMPARE(target.printerName(), QStringLiteral("Removida"));
        QVERIFY(m_scheduler->tool("lpadmin", {"-x", "Removida"}));
    } else {
        // The queue stays but turns new jobs away, with this text as its reason.
        QVERIFY(m_scheduler->tool("cupsreject", {"-r", "sem papel", queue}));
        target.setPrinterName(queue);
    }
    bool thrown = false;
    try {
        // Called directly, without a preview, so the error comes back as an exception and not
        // through the receipt's handler.
        receipt.rep.printTo(target);
    } catch (const std::runtime_error& e) {
        thrown = true;
        QVERIFY2(QString::fromUtf8(e.what()).startsWith("O pedido não foi impresso: "), e.what());
        QVERIFY2(QString::fromUtf8(e.what()).contains(reason), e.what());
    }
    // Done before `thrown` is checked, so a missing exception does not leave the queue closed for
    // the next test. In the other case the queue is accepting already and this changes nothing.
    QVERIFY(m_scheduler->tool("cupsaccept", {queue}));
    QVERIFY(thrown);
}

void TstReportPrint::aServiceThatIsDownIsReported()
{
    m_scheduler->stop();
    Receipt receipt;
    const bool stillOpen = receipt.printFromPreview();
    // Brought back before the checks on the outcome, so that a failure there does not leave the
    // service down.
    QVERIFY(m_scheduler->run());
    QVERIFY(stillOpen);
    // Exactly one message: the error must be neither lost nor reported twice.
    QCOMPARE(receipt.errors.size(), 1);
    QVERIFY2(receipt.errors.first().contains("sem conexão com o sistema de impressão"), qPrintable(receipt.errors.first()));
}

QTEST_MAIN(TstReportPrint)
#include "tst_report_print.moc"
