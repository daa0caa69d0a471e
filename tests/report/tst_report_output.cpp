// Real PDF files and PDF printers: the paper, the texts, the font, where the texts land, which
// pages and copies print, and that printing generates the report afresh.
#include "platform/report/PageOutput.h"
#include "platform/report/QuickReport.h"
#include "tests/support/Tool.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

// The tests look for LiberationMono in the PDF, so they count on the system's font matching to
// replace Courier New with it.
const ItemFont mono{QStringLiteral("Courier New"), 8, false};
const ItemFont monoBold{QStringLiteral("Courier New"), 8, true};

// 101.6 mm is 288 pt, and 210.06 mm is 595.4 pt, which pdfinfo shows as 595. Less the two margins,
// 204.98 mm of height remain, room for 20 bands of 10 mm.
PageSettings receiptPaper()
{
    PageSettings page;
    page.paperWidth = 101.6;
    page.paperLength = 210.06;
    page.topMargin = page.bottomMargin = page.leftMargin = page.rightMargin = 2.54;
    page.bandWidth = 96.57;
    return page;
}

// A title and `lines` numbered rows of 10 mm: 19 rows fill the first page, 20 each later one.
struct Sample {
    int lines = 0;
    // Row cursor shared by the three range functions and the row's field. It counts from 1, so a
    // report of 0 lines is at its end at once.
    int at = 0;
    // Counts how often the total is read. The title prints once per generation, so this is also
    // the number of generations.
    int fieldReads = 0;
    QString total = QStringLiteral("R$ 1.234,50");
    QDateTime now{QDate(2024, 5, 17), QTime(9, 5, 0)};
    // The functions given to the report capture this Sample's address, so a Sample must stay where
    // it was built and not be copied or moved.
    TQuickRep rep;

    explicit Sample(int lineCount) : lines(lineCount)
    {
        rep.setPage(receiptPaper());
        // Reads `now` at each call, so a test can change the date between two generations.
        rep.setClock([this] { return now; });
        TQRBand& title = rep.addTitleBand("Title", 10);
        title.addLabel("lbHeading", "LOJA EXEMPLO", {0, 0.5, 0, 4.5}, Placement::TextCentredOnBand,
                       ItemFont{"Courier New", 10, true});
        title.addSysData("sdNow", {1.59, 5, 0, 4.5}, Placement::TextLeft, monoBold);
        title.addDBText("dbTotal", [this] { ++fieldReads; return total; }, {76.2, 5, 19.31, 4.5},
                        Placement::BoxRight, monoBold);
        // The three functions go to the first row, tell whether the rows are over, and step to the
        // next one.
        TQRSubDetail& rows = rep.addSubDetail("Rows", 10, {[this] { at = 1; }, [this] { return at > lines; },
                                                           [this] { ++at; }});
        rows.addDBText("dbLine", [this] { return QStringLiteral("Linha %1").arg(at); }, {1.32, 0.5, 33.6, 4.5},
                       Placement::BoxLeft, mono);
    }
};

// The first row number on each page of the file, "-" for a page without rows.
QString firstLinePerPage(const QString& text)
{
    // Only the first match on a page is used. The group captures the whole number, so row 20 is
    // not taken for row 2.
    static const QRegularExpression line(QStringLiteral("Linha (\\d+)"));
    // pdftotext ends each page with a form feed, so two pages split into three pieces and the
    // last, blank one is dropped. A blank page before it still counts and gives "-".
    QStringList pages = text.split(u'\f');
    if (pages.last().trimmed().isEmpty())
        pages.removeLast();
    QStringList out;
    for (const QString& page : pages) {
        const auto m = line.match(page);
        out << (m.hasMatch() ? m.captured(1) : QStringLiteral("-"));
    }
    return out.join(u',');
}

// 72 points and 25.4 mm both make an inch, so 1 mm is about 2.835 pt.
constexpr double ptPerMm = 72 / 25.4;

}

// QtTest runs the private slots in the order declared here and calls each `_data` slot to fill the
// table of the test it is named after.
class TstReportOutput : public QObject {
    Q_OBJECT

private slots:
    void pdfHasTheExactPaperTheTextsAndTheFont();
    void pdfTextsLandWhereTheModelPutsThem_data();
    void pdfTextsLandWhereTheModelPutsThem();
    void pdfRefusesWhatCannotBeWritten();
    void printingGeneratesAfresh();
    void printedPagesAndCopies_data();
    void printedPagesAndCopies();
    void reportPrinterStartsOnTheDefaults();

private:
    // One folder for all the tests, removed with the test object. Each test therefore picks file
    // names that no other uses.
    QTemporaryDir m_dir;
};

void TstReportOutput::pdfHasTheExactPaperTheTextsAndTheFont()
{
    // Rows 1 to 19 go on the first page and 20 to 25 on the second, hence the "1,20" expected
    // below.
    Sample s(25);
    const QString path = m_dir.filePath("two-pages.pdf");
    writePdf(s.rep.generate(), path);

    QString info, text, fonts;
    QVERIFY2(vqtest::runTool("pdfinfo", {path}, &info), qPrintable(info));
    // The newline after the 2 keeps a count such as 20 from matching.
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+2\\n")), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression("Page size:\\s+288 x 595 pts")), qPrintable(info));
    QVERIFY2(vqtest::runTool("pdftotext", {"-layout", path, "-"}, &text), qPrintable(text));
    for (const char* expected : {"LOJA EXEMPLO", "17/05/2024 09:05:00", "R$ 1.234,50", "Linha 1", "Linha 25"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    // pdftotext was given "-" as its output file, so `text` holds what it wrote to standard
    // output, form feeds included.
    QCOMPARE(firstLinePerPage(text), QStringLiteral("1,20"));
    QVERIFY2(vqtest::runTool("pdffonts", {path}, &fonts), qPrintable(fonts));
    QVERIFY2(fonts.contains("LiberationMono-Bold"), qPrintable(fonts));
    // The white space after the name rules out the bold face, so the regular one must be listed as
    // a font of its own.
    QVERIFY2(fonts.contains(QRegularExpression("LiberationMono\\s")), qPrintable(fonts));
}

// Left texts start at their x; a right box's text ends at the box's right edge; a centred one
// sits on the band's middle. pdftotext reports word boxes in points from the paper's corner.
void TstReportOutput::pdfTextsLandWhereTheModelPutsThem_data()
{
    QTest::addColumn<bool>("viaPrinter");
    QTest::newRow("PDF file") << false;
    QTest::newRow("PDF printer") << true;
}

void TstReportOutput::pdfTextsLandWhereTheModelPutsThem()
{
    QFETCH(bool, viaPrinter);
    Sample s(1);
    // The expected positions come from this model in both cases. printTo() generates its own
    // pages, but from the same data and clock, so the two can be compared.
    const PageModel model = s.rep.generate();
    // The flag becomes part of the name, which keeps the two rows from writing the same file.
    const QString path = m_dir.filePath(QStringLiteral("positions-%1.pdf").arg(viaPrinter));
    if (viaPrinter) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        s.rep.printTo(printer);
    } else {
        writePdf(model, path);
    }
    QString boxes;
    QVERIFY2(vqtest::runTool("pdftotext", {"-bbox", path, "-"}, &boxes), qPrintable(boxes));

    // Gives the left and right edge of the first word equal to `w`. A word that is not found gives
    // -1 for both, which no expected position comes near, so the comparison fails. Escaping keeps
    // the dot in "1.234,50" literal.
    const auto word = [&](const QString& w) -> std::pair<double, double> {
        const QRegularExpression re(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\"[^>]*>%1<")
                                        .arg(QRegularExpression::escape(w)));
        const auto m = re.match(boxes);
        return m.hasMatch() ? std::pair{m.captured(1).toDouble(), m.captured(2).toDouble()} : std::pair{-1.0, -1.0};
    };
    // Finds an item on the first page by the name it was added under. The single row fits there
    // below the title, so one page is enough.
    const auto placed = [&](const QString& item) {
        for (const PlacedText& t : model.pages[0])
            if (t.item == item)
                return t;
        return PlacedText{};
    };
    // About 0.09 mm, which leaves room for rounding but not for a misplaced box.
    constexpr double tolerance = 0.25; // points
    const PlacedText line = placed("dbLine");
    QVERIFY(qAbs(word("Linha").first - line.x * ptPerMm) < tolerance);
    const PlacedText total = placed("dbTotal");
    // pdftotext splits at spaces, so "R$ 1.234,50" is two words and it is the second one that has
    // to end at the box's right edge.
    QVERIFY2(qAbs(word("1.234,50").second - (total.x + total.width) * ptPerMm) < tolerance, qPrintable(boxes));
    // The left margin plus half the band: 2.54 + 48.285 = 50.825 mm, or about 144.07 pt.
    const double bandMiddle = (2.54 + 96.57 / 2) * ptPerMm;
    // The middle of the heading lies halfway between the left edge of its first word and the right
    // edge of its last.
    QVERIFY(qAbs((word("LOJA").first + word("EXEMPLO").second) / 2 - bandMiddle) < tolerance);
}

void TstReportOutput::pdfRefusesWhatCannotBeWritten()
{
    Sample s(1);
    // Covers one warning only, and the test fails if that warning never comes. Each write to the
    // missing folder therefore needs its own call beforehand.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, writePdf(s.rep.generate(), m_dir.filePath("no/such/folder/x.pdf")));
    // With this off the report yields no pages, even though its sub-detail has a row, and
    // writePdf() has nothing to write.
    s.rep.setPrintIfEmpty(false);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, writePdf(s.rep.generate(), m_dir.filePath("empty.pdf")));
    // What the operator reads in the error box.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    // Returns the text of whatever exception `write` throws. If nothing is thrown it returns an
    // empty string, which fails the comparison with the expected message.
    const auto told = [](const std::function<void()>& write) {
        try {
            write();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    // The setting stays on the report, so it has to be switched back on before the folder error
    // can be reached again.
    s.rep.setPrintIfEmpty(true);
    QCOMPARE(told([&] { writePdf(s.rep.generate(), m_dir.filePath("no/such/folder/x.pdf")); }),
             QString::fromUtf8("não foi possível gravar o arquivo PDF %1").arg(m_dir.filePath("no/such/folder/x.pdf")));
    s.rep.setPrintIfEmpty(false);
    QCOMPARE(told([&] { writePdf(s.rep.generate(), m_dir.filePath("empty.pdf")); }),
             QString::fromUtf8("o relatório não tem páginas para salvar"));
}

void TstReportOutput::printingGeneratesAfresh()
{
    Sample s(2);
    // Kept to the end of the test to show that printing leaves a model generated earlier as it
    // was.
    const PageModel shown = s.rep.generate();
    QCOMPARE(s.fieldReads, 1);

    // Changed between showing and printing, so old and new values can be told apart in the printed
    // file.
    s.total = QStringLiteral("R$ 99,00");
    s.now = QDateTime(QDate(2024, 5, 18), QTime(10, 30, 15));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath("printed.pdf"));
    s.rep.printTo(printer);
    // One more read means that printTo() generated exactly once.
    QCOMPARE(s.fieldReads, 2);

    QString info, text;
    QVERIFY2(vqtest::runTool("pdfinfo", {printer.outputFileName()}, &info), qPrintable(info));
    // The test sets no paper on the printer, so this size can only have come from the report.
    QVERIFY2(info.contains(QRegularExpression("Page size:\\s+288 x 595 pts")), qPrintable(info));
    QVERIFY2(vqtest::runTool("pdftotext", {printer.outputFileName(), "-"}, &text), qPrintable(text));
    QVERIFY2(text.contains("18/05/2024 10:30:15") && text.contains("R$ 99,00"), qPrintable(text));
    QVERIFY(!text.contains("17/05/2024") && !text.contains("1.234,50"));
    // Items stand in the order they were added to the title: 0 is the heading, 1 the date, 2 the
    // total.
    QCOMPARE(shown.pages.at(0).at(2).text, QStringLiteral("R$ 1.234,50"));
}

void TstReportOutput::printedPagesAndCopies_data()
{
    QTest::addColumn<int>("fromPage"); // 0: all pages
    QTest::addColumn<int>("toPage");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QString>("firstLines");

    // The 45 rows split into 19, 20 and 6, so the pages start at rows 1, 20 and 40.
    QTest::newRow("all pages") << 0 << 0 << 1 << true << "1,20,40";
    QTest::newRow("page range") << 2 << 3 << 1 << true << "20,40";
    // Only page 3 exists within 3 to 9, and the missing pages are left out without an error.
    QTest::newRow("range past the end") << 3 << 9 << 1 << true << "40";
    // Collated copies repeat the whole range, pages 1, 2, 1, 2. Uncollated ones repeat each page,
    // 1, 1, 2, 2.
    QTest::newRow("two collated copies") << 1 << 2 << 2 << true << "1,20,1,20";
    QTest::newRow("two uncollated copies") << 1 << 2 << 2 << false << "1,1,20,20";
}

void TstReportOutput::printedPagesAndCopies()
{
    QFETCH(int, fromPage);
    QFETCH(int, toPage);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QString, firstLines);

    Sample s(45);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath(QStringLiteral("pages-%1.pdf").arg(QTest::currentDataTag())));
    // A `fromPage` of 0 leaves the printer on its own default, which is to print all pages.
    if (fromPage > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(fromPage, toPage);
    }
    printer.setCopyCount(copies);
    printer.setCollateCopies(collate);
    s.rep.printTo(printer);

    QString text;
    QVERIFY2(vqtest::runTool("pdftotext", {printer.outputFileName(), "-"}, &text), qPrintable(text));
    QCOMPARE(firstLinePerPage(text), firstLines);
}

void TstReportOutput::reportPrinterStartsOnTheDefaults()
{
    TQuickRep rep;
    QCOMPARE(rep.printer().printerName(), QPrinterInfo::defaultPrinterName());
    QCOMPARE(rep.printer().copyCount(), 1);
    QCOMPARE(rep.printer().printRange(), QPrinter::AllPages);
    // Compares addresses: printer() must hand out the same object each time, so that settings made
    // through one call are still there in the next.
    QCOMPARE(&rep.printer(), &rep.printer());
}

QTEST_MAIN(TstReportOutput)
#include "tst_report_output.moc"
