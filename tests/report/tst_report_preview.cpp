// The preview window as the operator uses it: it opens without blocking the program's other
// windows, pages and zooms by key and button, prints and saves, and the showing call returns
// only when it closes.
#include "platform/report/QRPreview.h"
#include "platform/report/QuickReport.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace report;

namespace {

const ItemFont mono{QStringLiteral("Courier New"), 8, false};

// Finds previews through the application's list of windows, since preview() does not return while
// one is open. Hidden ones are skipped, so a closed preview that still exists does not count.
QList<TQRPreview*> openPreviews()
{
    QList<TQRPreview*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TQRPreview*>(w); p && p->isVisible())
            out << p;
    return out;
}

// A report of a title and `lines` rows on a short page: three rows on the first page, four on
// each later one. Each generation
// reads the title's field once.
struct Sample {
    // A Sample must stay where it was built, because the functions given to the report hold its
    // address.
    int lines = 0;
    int at = 0;
    int generations = 0;
    std::function<void()> onRow; // runs as each row's field is read
    TQuickRep rep;

    explicit Sample(int lineCount) : lines(lineCount)
    {
        // A height of 50 mm less two margins of 5 leaves 40 mm, or four bands of 10 mm. The title
        // takes one of them on the first page.
        PageSettings page;
        page.paperWidth = 80;
        page.paperLength = 50;
        page.topMargin = page.bottomMargin = page.leftMargin = page.rightMargin = 5;
        rep.setPage(page);
        rep.addTitleBand("Title", 10).addDBText("dbTitle", [this] { return QString::number(++generations); },
                                               {0, 0, 30, 4}, Placement::BoxLeft, mono);
        // Go to the first row, test for the end, step on. Rows count from 1, so 10 lines end when
        // `at` reaches 11.
        rep.addSubDetail("Rows", 10, {[this] { at = 1; }, [this] { return at > lines; }, [this] { ++at; }})
            .addDBText("dbLine", [this] {
                // Most tests set no hook, and calling an empty std::function would throw.
                if (onRow)
                    onRow();
                return QStringLiteral("Linha %1").arg(at);
            }, {0, 0, 30, 4}, Placement::BoxLeft, mono);
    }

    // Shows the preview and runs `steps` on it once it is up, then closes it unless a step did. preview() must
    // return only after that close; a watchdog ends a preview left open by a failing step.
    void previewing(const std::function<void(TQRPreview&)>& steps)
    {
        // A failed check in the timer function below returns from that function only, not from the
        // test. This flag lets previewing() notice that the steps were never reached.
        bool stepsRan = false;
        // Queued before preview() is called, because that call blocks. The timer fires once events
        // are processed inside it.
        QTimer::singleShot(0, [&] {
            const auto previews = openPreviews();
            QCOMPARE(previews.size(), 1);
            // Waits for activation, since some steps send keys or ask which window is active.
            QVERIFY(QTest::qWaitForWindowActive(previews.first()));
            steps(*previews.first());
            // Also reached when a check inside `steps` fails, as that only leaves `steps`. QtTest
            // has recorded the failure by then, and the preview still gets closed.
            stepsRan = true;
            // A step may have closed the preview already, so the object has to outlive its closing
            // up to this point.
            previews.first()->close();
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // The timer is a local, so once preview() has returned in time it goes away and cannot
        // fire into a later test.
        QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [] {
            for (TQRPreview* p : openPreviews())
                p->close();
            QFAIL("the preview was left open");
        });
        // Started before the blocking call, and with 20 seconds to spare for slow machines.
        watchdog.start(20000);
        rep.preview();
        QVERIFY(stepsRan);
        QVERIFY(openPreviews().isEmpty());
    }
};

// Finds the label by its object name. Renaming it in the preview breaks the tests here, not the
// build.
QString pageLabel(TQRPreview& p)
{
    return p.findChild<QLabel*>("lbPage")->text();
}

}

class TstReportPreview : public QObject {
    Q_OBJECT

private slots:
    void opensWithoutBlockingAndReturnsOnClose();
    void keys_data();
    void keys();
    void buttonsPageAndZoom();
    void secondPreviewRaisesTheOpenOne();
    void closingWhileGeneratingEndsTheCall();
    void printingWithoutPrinterDoesNothing_data();
    void printingWithoutPrinterDoesNothing();
    void savesTheShownPagesAsPdf();
};

void TstReportPreview::opensWithoutBlockingAndReturnsOnClose()
{
    // A top-level window of its own, standing in for the rest of the program.
    QPushButton other("Outra janela");
    other.show();
    int otherClicks = 0;
    connect(&other, &QPushButton::clicked, [&] { ++otherClicks; });

    Sample s(10);
    s.previewing([&](TQRPreview& p) {
        QVERIFY(!p.isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // Ten rows fill the pages as 3, 4 and 3.
        QCOMPARE(pageLabel(p), QStringLiteral("Página 1 de 3"));
        QCOMPARE(p.currentPage(), 1);
        // This click is handled while preview() is still waiting further up the call stack, which
        // shows that the other windows stay usable.
        QTest::mouseClick(&other, Qt::LeftButton);
        QCOMPARE(otherClicks, 1);
        // After this the helper's own close() finds the preview already hidden.
        QTest::keyClick(&p, Qt::Key_Escape);
        QVERIFY(!p.isVisible());
    });
    QCOMPARE(s.generations, 1);
}

// Every case starts on page 1 of the three pages that ten rows make.
void TstReportPreview::keys_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("zoomSign"); // -1 smaller, 0 unchanged, 1 larger

    QTest::newRow("page down") << QList<int>{Qt::Key_PageDown} << 2 << 0;
    // Three presses go to pages 2, 3 and again 3, so the last one must have no effect.
    QTest::newRow("page down stops at the last page")
        << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown} << 3 << 0;
    // Goes to page 2, back to 1, and stays there on the second Page Up.
    QTest::newRow("page up stops at the first page") << QList<int>{Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_PageUp}
                                                     << 1 << 0;
    QTest::newRow("end, then home") << QList<int>{Qt::Key_End, Qt::Key_Home} << 1 << 0;
    QTest::newRow("end") << QList<int>{Qt::Key_End} << 3 << 0;
    QTest::newRow("plus zooms in") << QList<int>{Qt::Key_Plus} << 1 << 1;
    QTest::newRow("minus zooms out") << QList<int>{Qt::Key_Minus, Qt::Key_Minus} << 1 << -1;
}

void TstReportPreview::keys()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, page);
    QFETCH(int, zoomSign);

    Sample s(10);
    s.previewing([&](TQRPreview& p) {
        auto* view = p.findChild<QWidget*>("pageView");
        // Measured before any key is sent, so the test needs to know neither the starting zoom nor
        // the size of a step.
        const QSize before = view->size();
        for (int key : keys)
            QTest::keyClick(&p, Qt::Key(key));
        QCOMPARE(p.currentPage(), page);
        QCOMPARE(pageLabel(p), QStringLiteral("Página %1 de 3").arg(page));
        const int grown = view->width() - before.width();
        // Reduces the change in width to its sign: 30 pixels wider gives 1 - 0 = 1, 30 narrower
        // gives 0 - 1 = -1, and no change gives 0.
        QCOMPARE((grown > 0) - (grown < 0), zoomSign);
    });
}

void TstReportPreview::buttonsPageAndZoom()
{
    Sample s(10);
    s.previewing([&](TQRPreview& p) {
        // Buttons are looked up by object name. The check stops a missing one from being clicked
        // through a null pointer, but it leaves only this lambda.
        const auto click = [&](const char* name) {
            auto* button = p.findChild<QToolButton*>(name);
            QVERIFY2(button, name);
            QTest::mouseClick(button, Qt::LeftButton);
        };
        QVERIFY(!p.findChild<QToolButton*>("btPriorPage")->isEnabled());
        click("btLastPage");
        QCOMPARE(p.currentPage(), 3);
        QVERIFY(!p.findChild<QToolButton*>("btNextPage")->isEnabled());
        click("btPriorPage");
        QCOMPARE(p.currentPage(), 2);
        // From page 2 to 1 and then on to 2. Had the first click done nothing, the second would
        // have ended on page 3.
        click("btFirstPage");
        click("btNextPage");
        QCOMPARE(p.currentPage(), 2);

        click("btZoomIn");
        QVERIFY(p.zoom() > 1);
        click("btZoomOut");
        // The first click takes back the zoom in above, so a second one is needed to get below 1.
        click("btZoomOut");
        QVERIFY(p.zoom() < 1);
        click("btFitWidth");
        auto* scroll = p.findChild<QScrollArea*>("scrollArea");
        const int viewWidth = p.findChild<QWidget*>("pageView")->width();
        // Fitting must use the width well without needing a horizontal scroll bar. In a viewport
        // 800 pixels wide, the page view has to be over 640 and at most 800.
        QVERIFY2(viewWidth <= scroll->viewport()->width() && viewWidth > scroll->viewport()->width() * 0.8,
                 qPrintable(QStringLiteral("%1 in %2").arg(viewWidth).arg(scroll->viewport()->width())));
    });
}

// The program's command that showed the preview stays reachable behind it.
void TstReportPreview::secondPreviewRaisesTheOpenOne()
{
    Sample s(2);
    s.previewing([&](TQRPreview& p) {
        s.rep.preview(); // returns at once: this step would otherwise never finish
        // Still a single window, and the same one as before.
        QCOMPARE(openPreviews(), QList<TQRPreview*>{&p});
        QCOMPARE(s.generations, 1);
        QCOMPARE(QApplication::activeWindow(), &p);
    });
    // Once the first preview has closed, the report can be shown again, and it then generates
    // anew.
    s.previewing([&](TQRPreview&) { QCOMPARE(s.generations, 2); });
}

void TstReportPreview::closingWhileGeneratingEndsTheCall()
{
    Sample s(30);
    int rowsRead = 0;
    // Closes the preview from inside a field read, in the middle of generation. The window must
    // therefore be visible before the rows are done.
    s.onRow = [&] {
        if (++rowsRead == 2)
            for (TQRPreview* p : openPreviews())
                p->close();
    };
    // Called directly rather than through previewing(), whose timer function expects to find an
    // open preview, and here it is closed during generation.
    s.rep.preview();
    // Generation has to stop at the row where the window closed, leaving the other 28 unread.
    QCOMPARE(rowsRead, 2);
    QVERIFY(openPreviews().isEmpty());
}

void TstReportPreview::printingWithoutPrinterDoesNothing_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("print button") << false;
    QTest::newRow("Ctrl+P") << true;
}

void TstReportPreview::printingWithoutPrinterDoesNothing()
{
    QFETCH(bool, byKey);
    // With a printer installed the print dialog may rightly appear, so the test would prove
    // nothing.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("this machine has printers installed");

    Sample s(2);
    s.previewing([&](TQRPreview& p) {
        bool dialogShown = false;
        // Set up before the click, because a modal dialog would keep the click from returning.
        // Should one appear, this records it and closes it so the test can go on.
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                dialogShown = true;
                modal->close();
            }
        });
        if (byKey)
            QTest::keyClick(&p, Qt::Key_P, Qt::ControlModifier);
        else
            QTest::mouseClick(p.findChild<QToolButton*>("btPrint"), Qt::LeftButton);
        // Lets the timer above fire while `dialogShown`, which it holds by reference, still
        // exists.
        QTest::qWait(50);
        QVERIFY(!dialogShown);
        // Printing generates the report again, so a count of 1 shows that it never got that far.
        QCOMPARE(s.generations, 1);
        QVERIFY(p.isVisible());
    });
}

void TstReportPreview::savesTheShownPagesAsPdf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("recibo.pdf");
    Sample s(4);
    s.previewing([&](TQRPreview& p) {
        // The save dialog is modal and the click returns only when it closes, so its answer has to
        // be queued first.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QStringLiteral("dlgSavePdf"));
            dialog->selectFile(dir.filePath("recibo")); // the suffix comes from the dialog
            // accept() is protected in QFileDialog, but as a slot it can still be called by name.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QTest::mouseClick(p.findChild<QToolButton*>("btSavePdf"), Qt::LeftButton);
        // Checked straight after the click, so the file must be written before the button's
        // handler returns.
        QVERIFY(QFile::exists(path));
        QCOMPARE(s.generations, 1); // the pages shown, not a new generation
    });
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A PDF file begins with these five bytes. An empty or cut-off file fails here.
    QVERIFY(file.read(5) == "%PDF-");
}

QTEST_MAIN(TstReportPreview)
#include "tst_report_preview.moc"
