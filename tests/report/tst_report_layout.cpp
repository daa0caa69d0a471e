// The page model of small synthetic reports: page flow, the one-line rule, placements, the
// date-and-time text and what failing data does.
#include "platform/report/OneLine.h"
#include "platform/report/QuickReport.h"
#include "platform/report/ReportFonts.h"

#include <QFile>
#include <QFontInfo>
#include <QLocale>
#include <QtTest>
#include <stdexcept>

using namespace report;

namespace {

// Plain descriptions, built before main() has made an application object; resolvedFont() turns
// them into real fonts only inside the tests. Most expected widths below are counted in characters
// of `mono`, so another family or size here would shift them.
const ItemFont mono{QStringLiteral("Courier New"), 8, false};
const ItemFont monoBold{QStringLiteral("Courier New"), 8, true};

// A band source over `count` numbered rows whose field text fails away from a row, as a
// dataset's field does when there is no current row.
struct Rows {
    // Set by the aggregate form `Rows{n}`; the other fields keep their defaults.
    int count = 0;
    // Counted from 1. At 0 no row has been reached yet, so text() throws until the source's first
    // function has run.
    int at = 0;
    int reads = 0;

    // The three functions go to the first row, tell whether the rows are over and step on. They
    // hold `this`, so the Rows object must stay where it is for as long as a report may generate
    // from it. With a count of 0, going to the first row sets `at` to 1, and 1 > 0 ends the rows
    // at once.
    BandSource source()
    {
        return {[this] { at = 1; }, [this] { return at > count; }, [this] { ++at; }};
    }
    // Gives the number of the row the source stands on at the moment of the call, so the printed
    // numbers also prove the order in which the report steps and reads.
    QString text()
    {
        ++reads;
        if (at < 1 || at > count)
            throw std::out_of_range("no current row");
        return QString::number(at);
    }
};

// The paper is 100 mm wide and `length` long, with 10 mm margins all round. The default leaves 80
// mm to print on, from 10 to 90, which is what most expected positions are worked out from.
PageSettings squarePage(double length = 100)
{
    PageSettings page;
    page.paperWidth = 100;
    page.paperLength = length;
    page.topMargin = page.bottomMargin = page.leftMargin = page.rightMargin = 10;
    return page;
}

// "text@page:y" for every placed text, in order.
QString flowOf(const PageModel& model)
{
    // Two decimals hide rounding noise but still tell 30.30 from 30.31, which the decimal band
    // rows need. An item whose text came out empty still shows, as "@page:y".
    QStringList out;
    for (const auto& page : model.pages)
        for (const PlacedText& t : page)
            out << QStringLiteral("%1@%2:%3").arg(t.text).arg(t.page).arg(t.y, 0, 'f', 2);
    return out.join(u' ');
}

// Gives the width in mm of one character of `mono`. Any letter would do, since the font is
// monospaced. Tests multiply by this measured value, so the expectations follow the installed
// font.
double charWidth()
{
    TextMeasure measure;
    return measure.widthMm(mono, QStringLiteral("M"));
}

}

// The slots named with _data fill the table for the test of the same name, which QtTest then runs
// once per row. The class has no fields and each test builds its own report, so no test depends on
// what another left behind.
class TstReportLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void courierNewPrintsInLiberationMono();
    void pageFlow_data();
    void pageFlow();
    void emptyReportWithoutPrintIfEmptyHasNoPages();
    void conditionalAndChildBands_data();
    void conditionalAndChildBands();
    void blocksSpanPartOfTheirBox();
    void keepRoom_data();
    void keepRoom();
    void oneLineRule_data();
    void oneLineRule();
    void placements_data();
    void placements();
    void boxesCutToWholeWordsInTheRealFont();
    void wholeTexts_data();
    void wholeTexts();
    void dateAndTime_data();
    void dateAndTime();
    void failingFieldPrintsNothingFailingRowsEndTheReport();
    void badInputIsRefused();
    void dumpMatchesGolden();
};

void TstReportLayout::initTestCase()
{
    // QtTest runs this slot first and skips the tests when it fails, so no text is compared under
    // another system locale.
    QCOMPARE(QLocale::system().name(), QStringLiteral("pt_BR"));
}

void TstReportLayout::courierNewPrintsInLiberationMono()
{
    // QFontInfo describes the font the system really matched, not the one asked for. Without this
    // check a missing font would show only as puzzling width differences in the later tests.
    QCOMPARE(QFontInfo(resolvedFont(mono)).family(), QStringLiteral("Liberation Mono"));
    QVERIFY(QFontInfo(resolvedFont(monoBold)).bold());
    // Bold must be fixed-pitch too, as the bold date and the bold cut word are also measured in
    // characters.
    QVERIFY(QFontInfo(resolvedFont(monoBold)).fixedPitch());
}

// A 100 mm page with 10 mm margins holds 80 mm: title 30, detail 20, rows of 10, footer 15.
void TstReportLayout::pageFlow_data()
{
    QTest::addColumn<double>("paperLength");
    QTest::addColumn<double>("detailHeight");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("printIfEmpty");
    QTest::addColumn<QString>("flow");

    // The title takes 10 to 40, the detail 40 to 60 and the row 60 to 70; the footer then ends at
    // 85, within the limit of 90.
    QTest::newRow("footer fits below the row") << 100.0 << 20.0 << 1 << false << "T@1:10.00 D@1:40.00 1@1:60.00 F@1:70.00";
    // The second row ends at 80 and the footer would end at 95, past 90. Only the footer moves;
    // the row before it stays on page 1.
    QTest::newRow("footer does not fit and moves alone")
        << 100.0 << 20.0 << 2 << false << "T@1:10.00 D@1:40.00 1@1:60.00 2@1:70.00 F@2:10.00";
    QTest::newRow("last row exactly fills the page")
        << 100.0 << 20.0 << 3 << false << "T@1:10.00 D@1:40.00 1@1:60.00 2@1:70.00 3@1:80.00 F@2:10.00";
    // Page 1 has room for three rows after the title and detail, page 2 for eight from 10 to 90,
    // so the twelfth opens page 3. Neither the title nor the detail is printed again.
    QTest::newRow("rows go on from the top margin of later pages")
        << 100.0 << 20.0 << 12 << false
        << "T@1:10.00 D@1:40.00 1@1:60.00 2@1:70.00 3@1:80.00 "
           "4@2:10.00 5@2:20.00 6@2:30.00 7@2:40.00 8@2:50.00 9@2:60.00 10@2:70.00 11@2:80.00 "
           "12@3:10.00 F@3:20.00";
    // The printable part ends at 70.3 - 10 = 60.3, and 10 + 30 + 20.3 is 60.3 as well. Decimal
    // sums like these can differ in their last bits, so the fit must allow a tiny excess or the
    // detail would jump to page 2.
    QTest::newRow("decimal band exactly fills the page")
        << 70.3 << 20.3 << 1 << false << "T@1:10.00 D@1:40.00 1@2:10.00 F@2:20.00";
    // The counterpart of the row above: 60.31 is past 60.3, so the allowance must stay below a
    // hundredth of a millimetre. The detail then starts page 2 and ends at 30.31, where the row
    // follows.
    QTest::newRow("decimal band a hundredth too high") << 70.3 << 20.31 << 1 << false
                                                      << "T@1:10.00 D@2:10.00 1@2:30.31 F@2:40.31";
    QTest::newRow("no rows, print-if-empty off: no band, no footer") << 100.0 << 20.0 << 0 << false
                                                                     << "T@1:10.00 D@1:40.00";
    // The band prints once without a current row. Rows::text() throws there and the item is left
    // with empty text, hence "@1:60.00".
    QTest::newRow("no rows, print-if-empty on: band once, then footer")
        << 100.0 << 20.0 << 0 << true << "T@1:10.00 D@1:40.00 @1:60.00 F@1:70.00";
}

void TstReportLayout::pageFlow()
{
    QFETCH(double, paperLength);
    QFETCH(double, detailHeight);
    QFETCH(int, rows);
    QFETCH(bool, printIfEmpty);
    QFETCH(QString, flow);

    // Declared before the report because the source and the text function refer to it while
    // generate() runs.
    Rows items{rows};
    TQuickRep rep;
    rep.setPage(squarePage(paperLength));
    // Width 0 is right for the Text placements, which take the width of the text itself; the Box
    // placements refuse it.
    rep.addTitleBand("Title", 30).addLabel("lbTitle", "T", {0, 0, 0, 4}, Placement::TextLeft, mono);
    rep.addDetailBand("Detail", detailHeight).addLabel("lbDetail", "D", {0, 0, 0, 4}, Placement::TextLeft, mono);
    TQRSubDetail& sub = rep.addSubDetail("Rows", 10, items.source());
    sub.setPrintIfEmpty(printIfEmpty);
    // The text is a function, not a string, so it is asked for while the row is being placed and
    // gives that row's number.
    sub.addDBText("dbRow", [&] { return items.text(); }, {0, 0, 20, 4}, Placement::BoxLeft, mono);
    sub.addFooter("Footer", 15).addLabel("lbFooter", "F", {0, 0, 0, 4}, Placement::TextLeft, mono);

    QCOMPARE(flowOf(rep.generate()), flow);
}

void TstReportLayout::emptyReportWithoutPrintIfEmptyHasNoPages()
{
    TQuickRep rep;
    rep.addTitleBand("Title", 30).addLabel("lbTitle", "T", {0, 0, 0, 4}, Placement::TextLeft, mono);
    // A title alone does not count as content: with no detail and no rows, the report gives no
    // page at all, not a page with only the title.
    rep.setPrintIfEmpty(false);
    QCOMPARE(rep.generate().pageCount(), 0);
}

// A band told no takes no room; its child bands take their place right after it, each by its
// own condition, before the detail band.
void TstReportLayout::conditionalAndChildBands_data()
{
    QTest::addColumn<bool>("title");
    QTest::addColumn<bool>("child");
    QTest::addColumn<QString>("flow");
    // The title is 20 mm high and the child 10, so the child starts at 10 + 20 = 30 and the detail
    // at 40. Each band that is left out pulls what follows up by its own height.
    QTest::newRow("both") << true << true << "T@1:10.00 C@1:30.00 D@1:40.00";
    QTest::newRow("the title alone") << true << false << "T@1:10.00 D@1:30.00";
    QTest::newRow("the child in the title's place") << false << true << "C@1:10.00 D@1:20.00";
    QTest::newRow("neither") << false << false << "D@1:10.00";
}

void TstReportLayout::conditionalAndChildBands()
{
    QFETCH(bool, title);
    QFETCH(bool, child);
    QFETCH(QString, flow);
    TQuickRep rep;
    rep.setPage(squarePage());
    TQRBand& t = rep.addTitleBand("Title", 20);
    t.addLabel("lbTitle", "T", {0, 0, 0, 4}, Placement::TextLeft, mono);
    t.setPrintWhen([&] { return title; });
    TQRBand& c = t.addChild("Child", 10);
    c.addLabel("lbChild", "C", {0, 0, 0, 4}, Placement::TextLeft, mono);
    // The child has a condition of its own, which is not joined with its parent's: it can print
    // where the title does not.
    c.setPrintWhen([&] { return child; });
    rep.addDetailBand("Detail", 10).addLabel("lbDetail", "D", {0, 0, 0, 4}, Placement::TextLeft, mono);
    QCOMPARE(flowOf(rep.generate()), flow);
}

// A block fills the part of its box its span says, held to the box; it prints no text and
// dumps with its size.
void TstReportLayout::blocksSpanPartOfTheirBox()
{
    // The span function reads these two by reference, so changing them between calls of generate()
    // moves the block without building the report again.
    double from = 0, to = 0.25;
    TQuickRep rep;
    rep.setPage(squarePage());
    rep.addTitleBand("Title", 10).addShape("shBar", [&] { return BlockSpan{from, to}; }, {5, 1, 40, 3});
    PageModel m = rep.generate();
    // The box starts at 10 + 5 = 15 mm and is 40 mm wide, so a quarter of it is 10 mm. The top is
    // the margin plus the item's own 1 mm.
    QCOMPARE(dumpPageModel(m), QString("shBar 1 15.00 11.00 [10.00 x 3.00]\n"));
    QVERIFY(m.pages[0][0].block);
    QVERIFY(m.pages[0][0].text.isEmpty());
    from = 0.5;
    to = 7; // past the box's end
    m = rep.generate();
    // Half of the 40 mm box is skipped, so x is 15 + 20 = 35. The end is held to 1, which leaves
    // the other 20 mm.
    QCOMPARE(m.pages[0][0].x, 35.0);
    QCOMPARE(m.pages[0][0].width, 20.0);
    from = 0.9;
    to = 0.1; // backwards: nothing
    // The block is still placed, only without width, so indexing it is valid. The width has to be
    // exactly 0: QCOMPARE compares doubles by relative difference, which leaves no margin around
    // zero.
    QCOMPARE(rep.generate().pages[0][0].width, 0.0);
}

// A band that keeps room for what follows it starts a new page when less is left, unless no
// page could hold that much.
void TstReportLayout::keepRoom_data()
{
    QTest::addColumn<double>("room");
    QTest::addColumn<QString>("flow");
    // After the title 90 - 40 = 50 mm are left. A room of 50 fits although the band itself is 10
    // mm high, so the room is counted from the band's top and includes the band.
    QTest::newRow("fits") << 50.0 << "T@1:10.00 K@1:40.00";
    QTest::newRow("a new page") << 60.0 << "T@1:10.00 K@2:10.00";
    // A fresh page offers only 80 mm, so moving on would not help; the band stays where it is
    // instead of leaving a gap behind.
    QTest::newRow("more than a page holds") << 90.0 << "T@1:10.00 K@1:40.00";
}

void TstReportLayout::keepRoom()
{
    QFETCH(double, room);
    QFETCH(QString, flow);
    TQuickRep rep;
    rep.setPage(squarePage()); // 80 mm of printable length
    rep.addTitleBand("Title", 30).addLabel("lbTitle", "T", {0, 0, 0, 4}, Placement::TextLeft, mono);
    TQRBand& kept = rep.addDetailBand("Kept", 10);
    kept.addLabel("lbKept", "K", {0, 0, 0, 4}, Placement::TextLeft, mono);
    kept.setKeepRoom([room] { return room; });
    QCOMPARE(flowOf(rep.generate()), flow);
}

// Every character 0.1 mm wide, widths summed character by character as a font's advances are,
// so that exact fits meet the rounding of decimal sums.
void TstReportLayout::oneLineRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("box");
    QTest::addColumn<QString>("printed");

    QTest::newRow("whole text fits exactly") << "abc def" << 0.7 << "abc def";
    // Only 0.001 short, and the last word must go: whatever allowance exact fits are given has to
    // be smaller than that.
    QTest::newRow("a little less drops the last word") << "abc def" << 0.699 << "abc";
    // Nine characters would reach into the third word, "abc def g". The line goes back to the last
    // break and drops the blank there.
    QTest::newRow("breaks after blanks") << "abc def ghi" << 0.9 << "abc def";
    QTest::newRow("the blank before a word needs no room") << "abc def" << 0.3 << "abc";
    QTest::newRow("breaks after hyphens, keeping the hyphen") << "porta-retrato grande" << 1.0 << "porta-";
    QTest::newRow("hyphenated word whole") << "porta-retrato grande" << 1.4 << "porta-retrato";
    // "abc-" needs 0.4, so there is no break that fits and the text is cut by characters, as an
    // over-wide first word is.
    QTest::newRow("hyphen that does not fit cuts the word") << "abc-def" << 0.3 << "abc";
    QTest::newRow("over-wide first word is cut") << "Parafusadeira sem fio" << 0.5 << "Paraf";
    // Only blanks at the end of the line are dropped; those at the start count towards the width,
    // so "  abc" takes 0.5 of the 0.6.
    QTest::newRow("leading blanks are kept") << "  abc def" << 0.6 << "  abc";
    QTest::newRow("runs of blanks") << "ab  cd" << 0.3 << "ab";
    QTest::newRow("accented letters cut whole") << "açaí" << 0.2 << "aç";
    QTest::newRow("box narrower than a character") << "abc" << 0.05 << "";
    QTest::newRow("empty text") << "" << 0.5 << "";
}

void TstReportLayout::oneLineRule()
{
    QFETCH(QString, text);
    QFETCH(double, box);
    QFETCH(QString, printed);
    // Adding 0.1 step by step is deliberate: three steps give slightly more than 0.3, so "abc" in
    // a box of 0.3 fits only if the rule forgives rounding. Multiplying the size once would not
    // imitate summed advances.
    const auto width = [](const QString& s) {
        double w = 0;
        for (qsizetype i = 0; i < s.size(); ++i)
            w += 0.1;
        return w;
    };
    QCOMPARE(fitOneLine(text, box, width), printed);
}

// Band 84 mm wide (not the 80 mm between the margins) from the 10 mm left margin; Liberation
// Mono is monospaced, so widths are counted in characters `c`.
void TstReportLayout::placements_data()
{
    QTest::addColumn<int>("placement");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<double>("x");         // in mm plus...
    QTest::addColumn<double>("xChars");    // ...characters
    QTest::addColumn<double>("boxWidth");  // in mm plus...
    QTest::addColumn<double>("boxChars");  // ...characters
    QTest::addColumn<int>("alignment");

    // The enums travel through the table as int, which QtTest can store and print without any
    // registration; the test turns the placement back with a cast.
    const auto p = [](Placement v) { return int(v); };
    const auto a = [](Alignment v) { return int(v); };
    QTest::newRow("text, left") << p(Placement::TextLeft) << 5.0 << 0.0 << "Cliente" << "Cliente" << 15.0 << 0.0
                                << 0.0 << 7.0 << a(Alignment::Left);
    // The middle of the band is 10 + 84 / 2 = 52 mm. Eight characters centred there start four
    // characters to its left.
    QTest::newRow("text, centred on band") << p(Placement::TextCentredOnBand) << 0.0 << 0.0 << "obrigado"
                                           << "obrigado" << 52.0 << -4.0 << 0.0 << 8.0 << a(Alignment::Centre);
    QTest::newRow("box, left") << p(Placement::BoxLeft) << 5.0 << 20.0 << "Rua" << "Rua" << 15.0 << 0.0 << 20.0
                               << 0.0 << a(Alignment::Left);
    // x and width describe the box, 10 + 60 = 70 and 20 mm, not the text inside it. The alignment
    // carried with the item tells whoever draws it to push the text to the right edge.
    QTest::newRow("box, right") << p(Placement::BoxRight) << 60.0 << 20.0 << "R$ 12,50" << "R$ 12,50" << 70.0
                                << 0.0 << 20.0 << 0.0 << a(Alignment::Right);
    // The box itself is centred on the band, at 52 - 15 = 37 mm. The left of 1.0 plays no part,
    // and a value other than 0 is what shows that.
    QTest::newRow("box centred, text centred") << p(Placement::BoxCentredTextCentred) << 1.0 << 30.0 << "----"
                                               << "----" << 37.0 << 0.0 << 30.0 << 0.0 << a(Alignment::Centre);
}

void TstReportLayout::placements()
{
    QFETCH(int, placement);
    QFETCH(double, left);
    QFETCH(double, width);
    QFETCH(QString, text);
    QFETCH(QString, printed);
    QFETCH(double, x);
    QFETCH(double, xChars);
    QFETCH(double, boxWidth);
    QFETCH(double, boxChars);
    QFETCH(int, alignment);

    PageSettings page = squarePage();
    page.bandWidth = 84;
    TQuickRep rep;
    rep.setPage(page);
    rep.addDetailBand("Detail", 20).addLabel("item", text, {left, 3, width, 4}, Placement(placement), mono);

    const PageModel model = rep.generate();
    QCOMPARE(model.pageCount(), 1);
    QCOMPARE(model.pages[0].size(), size_t(1));
    const PlacedText& t = model.pages[0][0];
    const double c = charWidth();
    QCOMPARE(t.item, QStringLiteral("item"));
    QCOMPARE(t.page, 1);
    QCOMPARE(t.text, printed);
    QCOMPARE(t.x, x + xChars * c);
    // The 10 mm top margin plus the item's top of 3 mm within the band.
    QCOMPARE(t.y, 13.0);
    QCOMPARE(t.width, boxWidth + boxChars * c);
    QCOMPARE(t.height, 4.0);
    QCOMPARE(int(t.alignment), alignment);
    QCOMPARE(t.font, mono);
}

void TstReportLayout::boxesCutToWholeWordsInTheRealFont()
{
    const double c = charWidth();
    // Ties the measured width to the font's known proportions, about 1.69 mm. The other tests take
    // charWidth() on both sides, so a wrong scale in the measuring could pass unseen there.
    QVERIFY2(qAbs(c - 8 * 0.6 * 25.4 / 72) < 0.01, qPrintable(QString::number(c))); // 0.6 em at 8 pt
    TQuickRep rep;
    TQRBand& band = rep.addDetailBand("Detail", 20);
    const QString address = QStringLiteral("Rua das Flores, 1234 - fundos");
    // The box is exactly as wide as the 29 characters, so with real font widths too an exact fit
    // must not lose its last word.
    band.addLabel("exact", address, {0, 0, address.size() * c, 4}, Placement::BoxLeft, mono);
    // "Rua das Flores," takes 15 of the 18.5 characters; the next word would end at the 20th, so
    // it is dropped whole.
    band.addLabel("words", address, {0, 5, 18.5 * c, 4}, Placement::BoxRight, mono);
    // A single word has no break to go back to, so it is cut after the 7 characters that fit into
    // 7.5.
    band.addLabel("cut", QStringLiteral("Parafusadeira"), {0, 10, 7.5 * c, 4}, Placement::BoxLeft, monoBold);

    const PageModel model = rep.generate();
    QCOMPARE(model.pages[0][0].text, address);
    QCOMPARE(model.pages[0][1].text, QStringLiteral("Rua das Flores,"));
    QCOMPARE(model.pages[0][2].text, QStringLiteral("Parafus"));
}

// A whole text in a box 5 characters wide at 40 mm on a band from 10 to 94 mm, beside "ab" at
// 20 mm; mono is monospaced, so lengths are millimetres plus characters `c`.
void TstReportLayout::wholeTexts_data()
{
    QTest::addColumn<int>("placement");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("neighbourTop");
    QTest::addColumn<double>("x");      // in mm plus...
    QTest::addColumn<double>("xChars"); // ...characters
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("widthChars");
    QTest::addColumn<double>("pointSize");

    const auto p = [](Placement v) { return int(v); };
    const QString long25(25, u'9');
    QTest::newRow("a text that fits keeps its box") << p(Placement::BoxRight) << "12345" << 3.0 << 50.0 << 0.0
                                                    << 0.0 << 5.0 << 8.0;
    // The right edge stays at 50 mm plus 5 characters. Three characters more than the box holds
    // move x three to the left.
    QTest::newRow("right-aligned grows to the left") << p(Placement::BoxRight) << "12345678" << 3.0 << 50.0 << -3.0
                                                     << 0.0 << 8.0 << 8.0;
    // The neighbour ends at 30 mm plus 2 characters, so 20 mm plus 3 characters are free, about
    // 25.1 mm. The 25 digits need about 42.3 mm at 8 pt, which gives 8 * 25.1 / 42.3, about 4.7;
    // the expected size is the half point below.
    QTest::newRow("stopped by the item beside it, it prints smaller")
        << p(Placement::BoxRight) << long25 << 3.0 << 30.0 << 2.0 << 20.0 << 3.0 << 4.5;
    // The neighbour now starts at 7 mm, just where the amount ends (3 + 4). Touching edges do not
    // count as being on the same lines, so the text keeps 8 pt and grows past it.
    QTest::newRow("an item on other lines leaves the room")
        << p(Placement::BoxRight) << long25 << 7.0 << 50.0 << -20.0 << 0.0 << 25.0 << 8.0;
    QTest::newRow("left-aligned grows to the right") << p(Placement::BoxLeft) << "12345678" << 3.0 << 50.0 << 0.0
                                                     << 0.0 << 8.0 << 8.0;
    // From 50 mm to the band's edge at 94 there are 44 mm, while 30 digits need about 50.8 at 8
    // pt. That gives about 6.9, and again the half point below.
    QTest::newRow("stopped by the band's edge, it prints smaller")
        << p(Placement::BoxLeft) << QString(30, u'9') << 3.0 << 50.0 << 0.0 << 44.0 << 0.0 << 6.5;
    // Growth is about the band's middle, 52 mm, since this placement centres the box on the band
    // whatever its left is.
    QTest::newRow("centred grows both ways") << p(Placement::BoxCentredTextCentred) << "123456789" << 3.0 << 52.0
                                             << -4.5 << 0.0 << 9.0 << 8.0;
}

void TstReportLayout::wholeTexts()
{
    QFETCH(int, placement);
    QFETCH(QString, text);
    QFETCH(double, neighbourTop);
    QFETCH(double, x);
    QFETCH(double, xChars);
    QFETCH(double, width);
    QFETCH(double, widthChars);
    QFETCH(double, pointSize);

    const double c = charWidth();
    PageSettings page = squarePage();
    page.bandWidth = 84;
    TQuickRep rep;
    TQRBand& band = rep.addDetailBand("Detail", 20);
    // Added first, so it is item 0 of the page and the amount is item 1.
    band.addLabel("neighbour", "ab", {20, neighbourTop, 0, 4}, Placement::TextLeft, mono);
    band.addLabel("amount", text, {40, 3, 5 * c, 4}, Placement(placement), mono).setFit(TextFit::Whole);
    // Set only after the bands and their items exist: the band width is taken into account when
    // the pages are generated, not when an item is added.
    rep.setPage(page);

    const PlacedText& t = rep.generate().pages.at(0).at(1);
    QCOMPARE(t.text, text);
    QCOMPARE(t.x, x + xChars * c);
    QCOMPARE(t.width, width + widthChars * c);
    QCOMPARE(t.font.pointSize, pointSize);
    TextMeasure measure;
    // Measured in the font that was chosen, so a shrunk text is shown to fit its widened box. The
    // 1e-9 covers rounding in the sums.
    QVERIFY(measure.widthMm(t.font, text) <= t.width + 1e-9);
    // A smaller size sits on the baseline of the designed one.
    QCOMPARE(t.y + measure.ascentMm(t.font), 13 + measure.ascentMm(mono));
}

void TstReportLayout::dateAndTime_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("printed");

    const QDate day(2024, 5, 17);
    QTest::newRow("afternoon") << QDateTime(day, QTime(14, 3, 9)) << "17/05/2024 14:03:09";
    // Exactly midnight counts as a date without a time. The next row shows that a single second is
    // enough to bring the whole time back.
    QTest::newRow("midnight: the date alone") << QDateTime(day, QTime(0, 0)) << "17/05/2024";
    QTest::newRow("a second after midnight") << QDateTime(day, QTime(0, 0, 1)) << "17/05/2024 00:00:01";
    QTest::newRow("noon") << QDateTime(day, QTime(12, 0)) << "17/05/2024 12:00:00";
}

void TstReportLayout::dateAndTime()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, printed);

    TQuickRep rep;
    // A clock given by the test replaces the real one, so the printed moment is known beforehand.
    rep.setClock([&] { return moment; });
    rep.addTitleBand("Title", 10).addSysData("sdNow", {2, 1, 0, 4}, Placement::TextLeft, monoBold);
    // Copied by value, since the generated model is a temporary that is gone at the end of this
    // statement.
    const PlacedText t = rep.generate().pages.at(0).at(0);
    QCOMPARE(t.text, printed);
    // The item is bold while charWidth() measures the regular font; this holds because both have
    // the same advance.
    QCOMPARE(t.width, printed.size() * charWidth());
}

void TstReportLayout::failingFieldPrintsNothingFailingRowsEndTheReport()
{
    TQuickRep rep;
    TQRBand& detail = rep.addDetailBand("Detail", 20);
    detail.addDBText("dbBad", [] () -> QString { throw std::runtime_error("no such field"); }, {0, 0, 30, 4},
                     Placement::BoxRight, mono);
    detail.addDBText("dbGood", [] { return QStringLiteral("ok"); }, {0, 5, 30, 4}, Placement::BoxLeft, mono);

    const PageModel model = rep.generate();
    // The item whose field threw is still placed, with its box and an empty text, and the one
    // after it prints normally: a field's failure stays within its item.
    QCOMPARE(model.pages.at(0).size(), size_t(2));
    QCOMPARE(model.pages[0][0].item, QStringLiteral("dbBad"));
    QCOMPARE(model.pages[0][0].text, QString());
    QCOMPARE(model.pages[0][0].width, 30.0);
    QCOMPARE(model.pages[0][1].text, QStringLiteral("ok"));

    // Here the rows themselves fail, when asked whether they are over. Without that answer the
    // report cannot know where to stop, so the exception leaves generate() instead of being
    // swallowed.
    rep.addSubDetail("Rows", 5, {[] {}, []() -> bool { throw std::runtime_error("table is closed"); }, [] {}});
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, rep.generate());
}

void TstReportLayout::badInputIsRefused()
{
    TQuickRep rep;
    TQRBand& band = rep.addTitleBand("Title", 10);
    // A report takes one title band. The macro also accepts derived exceptions, so
    // std::invalid_argument would pass here too.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, rep.addTitleBand("Title2", 10));
    // A Box placement needs a width, as there is nothing else to align the text in or cut it to.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, band.addLabel("box", "x", {0, 0, 0, 4}, Placement::BoxLeft, mono));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, band.addLabel("up", "x", {0, -1, 0, 4}, Placement::TextLeft, mono));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, band.addLabel("", "x", {0, 0, 0, 4}, Placement::TextLeft, mono));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             band.addLabel("font", "x", {0, 0, 0, 4}, Placement::TextLeft, ItemFont{"Arial", 0}));
    // An empty function is refused when it is given, as it is for the row source and the clock
    // below, so the error arises where the mistake is and not later in generate().
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, band.addDBText("db", {}, {0, 0, 5, 4}, Placement::BoxLeft, mono));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, rep.addSubDetail("Rows", 5, {}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, rep.setClock({}));

    PageSettings page = squarePage();
    // The margins add up to 60 + 40 = 100, the whole paper length, so nothing would be left to
    // print on.
    page.topMargin = 60;
    page.bottomMargin = 40;
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, rep.setPage(page));

    rep.setPage(squarePage());
    // Adding the band is accepted, because the page may still change; only generate() can tell
    // that 80.5 mm fits on no page of 80. Too much kept room, by contrast, is tolerated.
    rep.addDetailBand("Tall", 80.5);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, rep.generate());
}

// Compares the whole dump of a report that mixes most item kinds with a stored text, so a change
// in any position, size or cut shows up, even one the narrower tests do not look at.
void TstReportLayout::dumpMatchesGolden()
{
    Rows items{3};
    // Printing ends at 50 mm. The title, the detail and two rows reach 12 + 10 + 16 = 38 of the 40
    // mm, so the third row and the footer go to page 2 and the dump covers a page break.
    PageSettings page = squarePage(60);
    page.bandWidth = 82;
    TQuickRep rep;
    rep.setPage(page);
    // A fixed moment, or the dump would differ at every run.
    rep.setClock([] { return QDateTime(QDate(2024, 5, 17), QTime(9, 5, 0)); });
    TQRBand& title = rep.addTitleBand("Title", 12);
    title.addLabel("lbHeading", "LOJA EXEMPLO", {0, 1, 0, 4.5}, Placement::TextCentredOnBand, ItemFont{"Courier New", 10, true});
    title.addSysData("sdNow", {1.5, 6, 0, 4}, Placement::TextLeft, monoBold);
    TQRBand& detail = rep.addDetailBand("Detail", 10);
    // The 30 mm box holds about 17.7 characters, so the name is cut after "Maria das Dores", its
    // first 15.
    detail.addDBText("dbName", [] { return QStringLiteral("Maria das Dores Albuquerque"); }, {1.5, 1, 30, 4},
                     Placement::BoxLeft, mono);
    detail.addDBText("dbTotal", [] { return QStringLiteral("R$ 1.234,50"); }, {50, 1, 25, 4}, Placement::BoxRight,
                     mono);
    TQRSubDetail& sub = rep.addSubDetail("Rows", 8, items.source());
    sub.addDBText("dbRow", [&] { return items.text(); }, {1.5, 0.5, 10, 4}, Placement::BoxRight, mono);
    sub.addFooter("Footer", 10).addLabel("lbRule", QString(20, u'-'), {0, 1, 60, 4},
                                          Placement::BoxCentredTextCentred, mono);

    const QString actual = dumpPageModel(rep.generate());
    // The directory is a string literal defined by the build and joined to the file name at
    // compile time.
    QFile golden(QStringLiteral(VQ_REPORT_GOLDEN_DIR "/synthetic.txt"));
    QVERIFY2(golden.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(golden.fileName()));
    // On a mismatch the full new dump is printed, so it can be compared with the stored text; the
    // test itself never writes the file.
    QVERIFY2(QString::fromUtf8(golden.readAll()) == actual, qPrintable(QStringLiteral("the dump now reads:\n") + actual));
}

// Supplies main() with the Qt application object that must exist before fonts can be looked up and
// measured.
QTEST_MAIN(TstReportLayout)
#include "tst_report_layout.moc"
