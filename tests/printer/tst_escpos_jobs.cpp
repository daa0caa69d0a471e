// ESC/POS jobs built from page models, read back by the tests' own decoder: the raster is the
// pages as the preview paints them, dot for dot; the text mode's lines stand where the page has
// its texts, in code page 860, wrapped and never cut.
#include "platform/report/PageOutput.h"
#include "platform/report/RollImage.h"
#include "platform/report/escpos/CodePage860.h"
#include "platform/report/escpos/Jobs.h"
#include "tests/printer/EscPosDecoder.h"

#include <QGuiApplication>
#include <QPainter>
#include <QtTest>

using namespace report;
using escpos::PrinterSettings;

namespace {

// The money texts carry this between "R$" and the amount. It is not u' ', so split(u' ') leaves
// such an amount as one word, and textLines() has to turn it into a blank before comparing.
const QString nbsp(QChar(0x00a0));

// Positions and sizes are millimetres on the whole paper, margins included. The height is fixed at
// 4.5 mm, and the roll heights and blank lines expected below count on it. `page` counts from 1,
// though the model's vector of pages is indexed from 0.
PlacedText text(QString item, int page, double x, double y, double width, Alignment a, QString t, bool bold = false)
{
    return {std::move(item), page, x, y, width, 4.5, a, ItemFont{QStringLiteral("Courier New"), 8, bold}, std::move(t)};
}

// A page whose printed width is exactly a 72 mm roll's: no shrinking, and its margins whole dots.
PageModel rollSizedModel()
{
    // 77 mm less two margins of 2.5 leaves 72 mm, which is 576 dots at 8 dots per mm, and a margin
    // is 20 dots. Sizes that gave fractions of a dot could round differently in the roll and in
    // the preview, and the two are compared dot for dot.
    PageModel m;
    m.page.paperWidth = 77;
    m.page.paperLength = 60;
    m.page.leftMargin = m.page.rightMargin = m.page.topMargin = m.page.bottomMargin = 2.5;
    m.pages.push_back({text("a", 1, 2.5, 2.5, 72, Alignment::Centre, "(NOME DA EMPRESA)", true),
                       text("b", 1, 4, 8, 30, Alignment::Left, QString::fromUtf8("Endereço")),
                       text("c", 1, 44.5, 8, 30, Alignment::Right, "R$" + nbsp + "1.311,90", true)});
    m.pages.push_back({text("d", 2, 2.5, 2.5, 40, Alignment::Left, QString::fromUtf8("Pão francês")),
                       text("e", 2, 30, 7, 44.5, Alignment::Right, "agradecemos")});
    return m;
}

// The receipt's own paper: 96.57 mm of band, shrunk onto the roll.
PageModel receiptSizedModel()
{
    PageModel m;
    m.page.paperWidth = 101.6;
    m.page.paperLength = 210.06;
    m.page.leftMargin = m.page.rightMargin = m.page.topMargin = m.page.bottomMargin = 2.54;
    // The band is given its own width, as the margins alone would leave 101.6 - 5.08 = 96.52 mm.
    // The "right" text ends exactly on the band's edge: 76.2 + 22.91 = 2.54 + 96.57 = 99.11.
    m.page.bandWidth = 96.57;
    m.pages.push_back({text("left", 1, 2.54, 2.54, 20, Alignment::Left, "XXXX"),
                       text("right", 1, 76.2, 2.54, 22.91, Alignment::Right, "XXXX")});
    return m;
}

// Paints each page whole as the preview does, on paper of `dotsPerMm`, and cuts out its printed
// area: what the roll must show when nothing is shrunk.
QImage previewPainting(const PageModel& m, double dotsPerMm)
{
    std::vector<QImage> pages;
    int height = 0;
    for (int i = 0; i < m.pageCount(); ++i) {
        QImage paper(qRound(m.page.paperWidth * dotsPerMm), qRound(m.page.paperLength * dotsPerMm),
                     QImage::Format_RGB32);
        paper.setDotsPerMeterX(qRound(dotsPerMm * 1000));
        paper.setDotsPerMeterY(qRound(dotsPerMm * 1000));
        QPainter p(&paper);
        // Without antialiasing the glyphs have no grey edges, so the threshold of 128 below does
        // not decide the shape of a letter.
        p.setRenderHint(QPainter::TextAntialiasing, false);
        // logicalDpiY() is a whole number: at 8 dots per mm it gives 203, where 8 * 25.4 is 203.2.
        // The ratio passed here carries that small difference.
        paintPage(p, m, i, dotsPerMm * 25.4 / paper.logicalDpiY());
        p.end();
        double foot = 0;
        for (const PlacedText& t : m.pages[std::size_t(i)])
            foot = std::max(foot, t.y + t.height);
        // The cut starts at the margins and ends at the foot of the lowest item, not at the foot
        // of the paper. The 1e-6 keeps a height that is whole but for floating-point error from
        // being rounded up to one more row.
        pages.push_back(paper.copy(qRound(m.page.leftMargin * dotsPerMm), qRound(m.page.topMargin * dotsPerMm),
                                   qRound(m.page.effectiveBandWidth() * dotsPerMm),
                                   qCeil((foot - m.page.topMargin) * dotsPerMm - 1e-6)));
        height += pages.back().height();
    }
    QImage roll(pages.front().width(), height, QImage::Format_Mono);
    // Index 1 is black, so a set bit is a printed dot, and pixel() gives back the plain black that
    // inkColumns() looks for.
    roll.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    int y = 0;
    for (const QImage& page : pages) {
        for (int r = 0; r < page.height(); ++r)
            for (int x = 0; x < page.width(); ++x)
                roll.setPixel(x, y + r, qGray(page.pixel(x, r)) < 128 ? 1 : 0);
        y += page.height();
    }
    return roll;
}

// The columns of black dots in `image`: [first, last], or {-1, -1}.
std::pair<int, int> inkColumns(const QImage& image)
{
    // One black dot settles a column, so the inner loop stops there. `first` is set once, while
    // `last` moves on with each inked column.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) == qRgb(0, 0, 0)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// The defaults give 576 / 72 = 8 dots per mm, the scale the roll tests pass to rollImage().
PrinterSettings printer(int dots = 576, double widthMm = 72, bool cut = true)
{
    PrinterSettings s;
    s.dots = dots;
    s.widthMm = widthMm;
    s.cut = cut;
    return s;
}

// Keeps the receipt's paper and band but replaces its pages with one holding `texts`, so the
// columns expected in textLines_data() can be worked out from a left edge of 2.54 mm and a band of
// 96.57 mm.
PageModel receiptPage(std::vector<PlacedText> texts)
{
    PageModel m = receiptSizedModel();
    m.pages = {std::move(texts)};
    return m;
}

}

// Image jobs are compared with rollImage(), which is itself compared with a painting made here
// through paintPage(). Text jobs are compared with lines written out by hand. Both kinds go
// through decodeEscPos(), so a failure may lie in the builder or in the decoder. Qt Test runs a
// slot once for each row of the slot of the same name ending in _data.
class TstEscPosJobs : public QObject {
    Q_OBJECT

private slots:
    void rollIsThePreviewsPainting();
    void rollShrinksAWidePageOntoTheRoll();
    void imageJobDecodesToTheRoll_data();
    void imageJobDecodesToTheRoll();
    void textLines_data();
    void textLines();
    void textJobSelectsItsCodePageAndFont();
    void codePage860Bytes();
    void codePage860AgreesWithTheSystemsTable();
    void outsideTextCannotCommandThePrinter();
};

void TstEscPosJobs::rollIsThePreviewsPainting()
{
    const PageModel m = rollSizedModel();
    const QImage roll = rollImage(m, 576, 8);
    QCOMPARE(roll.width(), 576);
    // Each page from its top margin to its lowest item's foot: 7 + 4.5 mm on the second page.
    QCOMPARE(roll.height(), qCeil((8 + 4.5 - 2.5) * 8 - 1e-6) + qCeil((7 + 4.5 - 2.5) * 8 - 1e-6));
    // Two blank images would also be equal, so the roll must first be shown to have ink.
    QVERIFY(vqtest::blackDots(roll) > 500);
    const QString difference = vqtest::imageDifference(roll, previewPainting(m, 8));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TstEscPosJobs::rollShrinksAWidePageOntoTheRoll()
{
    const PageModel m = receiptSizedModel();
    const QImage roll = rollImage(m, 576, 8);
    QCOMPARE(roll.width(), 576);
    // The band's 96.57 mm fill the roll's 72: a text at the band's left edge starts at its first
    // dots, one ending at its right edge ends at its last.
    const auto [first, last] = inkColumns(roll);
    // A glyph has blank columns of its own at its sides, hence a few dots of tolerance rather than
    // exactly 0 and 575.
    QVERIFY2(first >= 0 && first <= 4, qPrintable(QString::number(first)));
    QVERIFY2(last >= 570 && last <= 575, qPrintable(QString::number(last)));
    // A page narrower than the roll is printed at its size, in the middle.
    const QImage wide = rollImage(m, 832, 8);
    const auto [wideFirst, wideLast] = inkColumns(wide);
    // The band takes qRound(772.56) = 773 of the 832 dots, which leaves 59 and so a margin of 29
    // on each side. 831 - wideLast below counts the blank columns at the right.
    const int margin = (832 - qRound(96.57 * 8)) / 2;
    QVERIFY2(qAbs(wideFirst - margin) <= 4 && qAbs(831 - wideLast - margin) <= 4,
             qPrintable(QStringLiteral("%1 %2").arg(wideFirst).arg(wideLast)));
}

void TstEscPosJobs::imageJobDecodesToTheRoll_data()
{
    QTest::addColumn<PageModel>("model");
    QTest::addColumn<int>("dots");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<bool>("cut");
    QTest::newRow("two pages on a 72 mm roll, cut") << rollSizedModel() << 576 << 72.0 << true;
    QTest::newRow("the receipt's paper shrunk, no cutter") << receiptSizedModel() << 576 << 72.0 << false;
    QTest::newRow("a 58 mm roll of 384 dots") << receiptSizedModel() << 384 << 48.0 << true;
    // 570 dots need 72 bytes a row, which hold 576: the last six dots are padding.
    QTest::newRow("a width of dots not a whole byte") << rollSizedModel() << 570 << 72.0 << true;
}

void TstEscPosJobs::imageJobDecodesToTheRoll()
{
    QFETCH(PageModel, model);
    QFETCH(int, dots);
    QFETCH(double, widthMm);
    QFETCH(bool, cut);
    // Many lines, so that the raster takes several strips.
    for (int i = 0; i < 20; ++i)
        model.pages.front().push_back(text(QString::number(i), 1, 3, 14 + i * 5, 40, Alignment::Left, "linha " + QString::number(i)));

    const QByteArray job = escpos::buildJob(model, printer(dots, widthMm, cut), {});
    const vqtest::DecodedJob d = vqtest::decodeEscPos(job);
    QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
    QVERIFY(d.initialisedFirst);
    QVERIFY(d.lines.empty());
    // The last added line ends at 14 + 19 * 5 + 4.5 = 113.5 mm. From a top margin of 2.5 mm that
    // is 888 rows at 8 dots per mm, well over the 128 a strip may have. It also lies beyond the 60
    // mm paper of rollSizedModel(), as a roll follows its items and not the paper's length.
    QVERIFY(d.strips > 1);
    QVERIFY(d.tallestStrip <= 128);
    QCOMPARE(d.cut, cut);
    QVERIFY(d.endsAfterCut);
    // With no cutter the paper is torn by hand, so the job has to feed the last rows out of the
    // printer.
    if (!cut)
        QVERIFY(d.fedLines > 0);

    const QImage roll = rollImage(model, dots, dots / widthMm);
    // The raster's rows are whole bytes: dots past the roll's width are blank.
    QCOMPARE(d.image.width(), (dots + 7) / 8 * 8);
    const QString difference = vqtest::imageDifference(d.image.copy(0, 0, dots, d.image.height()), roll);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // The comparison above left the padding out. Equal counts over the full width show that no dot
    // was set in it.
    QCOMPARE(vqtest::blackDots(d.image), vqtest::blackDots(roll));
}

void TstEscPosJobs::textLines_data()
{
    // `bold` has one character for each printed one, "B" where it is bold and a blank elsewhere.
    // `lines` holds plain blanks even where the model has a no-break space.
    QTest::addColumn<PageModel>("model");
    QTest::addColumn<int>("dots");
    QTest::addColumn<bool>("smallFont");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("bold");
    QTest::addColumn<QList<bool>>("large");

    const QString address = QString::fromUtf8("Rua das Flores, 120 - apartamento 51 - bloco B");
    // Font A is 12 dots wide, so 576 dots hold 48 columns. "Ana" at 30 mm falls on (30 - 2.54) /
    // 96.57 * 48 = 13.6, column 14, and the amount's right edge on column 48, so its 7 characters
    // start at 41. Items at 7.04 and 7.5 mm share a line, and the 9 mm down to 16.5 leave one line
    // empty.
    QTest::newRow("in font A, at their columns, a gap kept")
        << receiptPage({text("h", 1, 2.54, 2.54, 96.57, Alignment::Centre, "Loja"),
                        text("l", 1, 2.54, 7.04, 0, Alignment::Left, "Cliente"),
                        text("n", 1, 30, 7.5, 63.76, Alignment::Left, "Ana", true),
                        text("t", 1, 40, 16.5, 0, Alignment::Left, "Total"),
                        text("v", 1, 70, 16.5, 29.11, Alignment::Right, "R$" + nbsp + "5,00")})
        << 576 << false
        << QStringList{QString(22, ' ') + "Loja", "Cliente       Ana", "",
                       QString(19, ' ') + "Total" + QString(17, ' ') + "R$ 5,00"}
        << QStringList{"                          ", "              BBB", "", QString(48, ' ')}
        << QList<bool>{false, false, false, false};
    // 50 dashes exceed font A's 48 columns but fit the 64 of font B, 9 dots wide, where centring
    // leaves (64 - 50) / 2 = 7 blanks.
    QTest::newRow("too wide for font A, in font B")
        << receiptPage({text("r", 1, 4.39, 2.54, 92.87, Alignment::Centre, QString(50, '-'))}) << 576 << true
        << QStringList{QString(7, ' ') + QString(50, '-')} << QStringList{QString(57, ' ')} << QList<bool>{false};
    // On 384 dots font A has 32 columns and font B 42, and the address alone has 46 characters.
    // After "Endereço" it starts at column 9, and 21 characters bring the line to 30.
    // "apartamento" no longer fits, so it opens the next line at column 0.
    QTest::newRow("too wide for both fonts, wrapped in font A")
        << receiptPage({text("l", 1, 2.54, 2.54, 0, Alignment::Left, QString::fromUtf8("Endereço")),
                        text("a", 1, 30, 2.54, 63.76, Alignment::Left, address, true)})
        << 384 << false
        << QStringList{QString::fromUtf8("Endereço Rua das Flores, 120 -"), "apartamento 51 - bloco B"}
        << QStringList{"         BBB BBB BBBBBBB BBB B", "BBBBBBBBBBB BB B BBBBB B"} << QList<bool>{false, false};
    // Double width halves the columns. The two texts and a blank need 15 + 1 + 11 = 27, too many
    // for font A's 24 but not for font B's 32, so they end at the right edge after 5 blanks. The
    // label is bold too, though its own font is not.
    QTest::newRow("the total large and bold, moved to fit")
        << receiptPage({text("QRLabel9", 1, 35.45, 20.64, 0, Alignment::Left, "Total do Pedido"),
                        text("QRDBText5", 1, 76.2, 20.11, 19.31, Alignment::Right, "R$" + nbsp + "1.311,90", true)})
        << 576 << true << QStringList{"     Total do Pedido R$ 1.311,90"}
        << QStringList{"     " + QString(15, 'B') + ' ' + QString(11, 'B')} << QList<bool>{true};
}

void TstEscPosJobs::textLines()
{
    QFETCH(PageModel, model);
    QFETCH(int, dots);
    QFETCH(bool, smallFont);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, bold);
    QFETCH(QList<bool>, large);
    PrinterSettings s = printer(dots, 72, false);
    s.mode = escpos::Mode::Text;
    // The set names the items to be printed large. Only the last row's model has a QRDBText5, so
    // the other rows must come out in normal size.
    const vqtest::DecodedJob d = vqtest::decodeEscPos(escpos::buildJob(model, s, {QStringLiteral("QRDBText5")}));
    QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
    QVERIFY(d.image.isNull());
    QCOMPARE(d.smallFont, smallFont);
    QCOMPARE(d.texts(), lines);
    QStringList boldSeen;
    QList<bool> largeSeen;
    for (const vqtest::DecodedLine& l : d.lines) {
        // The decoded marks are padded to the expected length, as trailing blanks say nothing.
        // leftJustified() does not shorten, so a surplus "B" still fails, and value() gives an
        // empty string for a line beyond the expected ones.
        boldSeen << l.bold.leftJustified(bold.value(int(boldSeen.size())).size(), u' ');
        largeSeen << l.large;
    }
    QCOMPARE(boldSeen, bold);
    QCOMPARE(largeSeen, large);
    // Wrapped or not, every word of the page is printed.
    QStringList words, printed;
    for (const PlacedText& t : model.pages.front())
        words += t.text.split(u' ', Qt::SkipEmptyParts);
    for (const QString& l : lines)
        printed += l.split(u' ', Qt::SkipEmptyParts);
    // Order counts as well as presence, so a model in the table must list its texts in the order
    // they are read on paper.
    QCOMPARE(printed.join(u' '), words.join(u' ').replace(nbsp, " "));
}

void TstEscPosJobs::textJobSelectsItsCodePageAndFont()
{
    PrinterSettings s = printer();
    s.mode = escpos::Mode::Text;
    const QByteArray job = escpos::buildJob(
        receiptPage({text("l", 1, 2.54, 2.54, 0, Alignment::Left, QString::fromUtf8("Preço Unit João"))}), s, {});
    const vqtest::DecodedJob d = vqtest::decodeEscPos(job);
    QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
    QVERIFY(d.initialisedFirst);
    QCOMPARE(d.codePage, 3);
    QCOMPARE(d.texts(), QStringList{QString::fromUtf8("Preço Unit João")});
    QVERIFY(d.cut);
    QVERIFY(d.endsAfterCut);
    // ESC @ resets the printer, its code page included, so ESC t 3, which selects page 860, has to
    // come after it.
    QVERIFY(job.startsWith(QByteArray("\x1b@\x1bt\x03", 5)));
}

void TstEscPosJobs::codePage860Bytes()
{
    // The bytes are written out here, independent of the decoder's table, which the round trip in
    // the next test depends on.
    QCOMPARE(escpos::toCodePage860(u"ç"), QByteArray("\x87"));
    QCOMPARE(escpos::toCodePage860(u"ã"), QByteArray("\x84"));
    QCOMPARE(escpos::toCodePage860(u"é"), QByteArray("\x82"));
    QCOMPARE(escpos::toCodePage860(u"Ú"), QByteArray("\x96"));
    QCOMPARE(escpos::toCodePage860(QString::fromUtf8("Nº Preço Ç")), QByteArray("N\xa7 Pre\x87o \x80"));
    // The money text's no-break space prints as a blank; what the page lacks, as "?".
    QCOMPARE(escpos::toCodePage860(QString("R$" + nbsp + "5")), QByteArray("R$ 5"));
    // The emoji is two QChars, a surrogate pair, yet must give a single "?".
    QCOMPARE(escpos::toCodePage860(QString::fromUtf8("€ 😀")), QByteArray("? ?"));
}

void TstEscPosJobs::codePage860AgreesWithTheSystemsTable()
{
    const QString letters = QString::fromUtf8("ÇüéâãàÁçêÊèÍÔìÃÂÉÀÈôõòÚùÌÕÜ¢£ÙÓáíóúñÑªº¿Ò¬½¼¡«»°");
    for (QChar c : letters) {
        const QByteArray byte = escpos::toCodePage860(QString(c));
        // A letter missing from the encoder would come back as "?" and fail here.
        QCOMPARE(vqtest::fromCodePage860(byte), QString(c));
    }
}

void TstEscPosJobs::outsideTextCannotCommandThePrinter()
{
    // A client's name holding a cut command (GS V B 0) and an ESC @ prints them as text.
    PrinterSettings s = printer(576, 72, false);
    s.mode = escpos::Mode::Text;
    // The null is added as a QChar because fromLatin1() would end a C string at it.
    const QString name = QString::fromLatin1("Ana\x1d" "VB") + QChar(0) + QString::fromLatin1("\x1b@\n");
    const vqtest::DecodedJob d = vqtest::decodeEscPos(
        escpos::buildJob(receiptPage({text("n", 1, 2.54, 2.54, 90, Alignment::Left, name + "Souza")}), s, {}));
    QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
    QVERIFY(!d.cut);
    // GS, the null, ESC and the newline each become "?", while "VB" and "@" stay as ordinary
    // letters. A replacement for each, rather than a deletion, keeps the count of columns right.
    QCOMPARE(d.texts(), QStringList{"Ana?VB??@?Souza"});
}

// Painting text needs a QGuiApplication, which this macro creates when built with Qt Gui.
QTEST_MAIN(TstEscPosJobs)
#include "tst_escpos_jobs.moc"
