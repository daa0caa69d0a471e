/*
 * Walks a job from its first byte to its last, carrying the bold and size settings from one
 * command to the next. Text gathers until a line feed closes it into a DecodedLine, while raster
 * rows gather over all strips and become one image at the end. Trouble is reported in the error
 * field and stops the walk, so a test should look at error before it relies on the rest. The image
 * helpers then compare a decoded picture with an expected one or count its dots.
 */
#pragma once
// Turns an ESC/POS job back into what the printer would print: the raster's dots as one image,
// the text lines with their size and bold columns, and how the job began and ended. Written
// for the tests from the commands' definitions; a byte it does not know is an error.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace vqtest {

// Code page 860 through glibc's own table, so that the program's table is checked against it.
inline QString fromCodePage860(const QByteArray& bytes)
{
    iconv_t cd = iconv_open("UTF-8", "CP860");
    // Failures come back as text in angle brackets, so a comparison with the expected line fails
    // and shows the reason.
    if (cd == iconv_t(-1))
        return QStringLiteral("<no CP860 in iconv>");
    QByteArray in = bytes;
    // A character takes at most four bytes in UTF-8, so the output cannot run out of room; the
    // extra four keep the buffer from being empty for an empty line.
    QByteArray out(bytes.size() * 4 + 4, '\0');
    char* inp = in.data();
    char* outp = out.data();
    size_t inLeft = size_t(in.size()), outLeft = size_t(out.size());
    // iconv moves both pointers and lowers both counts as it goes, so it works on a copy of the
    // input and outLeft ends as the unused room. Three ASCII bytes get a buffer of 16, leave 13
    // and so give a length of 3.
    const size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    if (rc == size_t(-1))
        return QStringLiteral("<not CP860>");
    return QString::fromUtf8(out.constData(), out.size() - qsizetype(outLeft));
}

struct DecodedLine {
    QString text;  // decoded from code page 860
    QString bold;  // a 'B' under each bold column, else a blank
    bool large = false;
};

struct DecodedJob {
    bool initialisedFirst = false;
    // Stays -1 when the job never selects a code page, which tells that apart from selecting page
    // 0.
    int codePage = -1;
    bool smallFont = false;
    QImage image; // Format_Mono, index 1 black; every strip stacked; null without a raster
    int strips = 0;
    int tallestStrip = 0;
    std::vector<DecodedLine> lines;
    // Counts only the lines asked for by the feed command; line feeds that end text go into lines
    // instead.
    int fedLines = 0;
    bool cut = false;
    // Also true for a job with no cut at all, so check it together with cut.
    bool endsAfterCut = true; // nothing follows the cut
    QString error;            // the first thing the decoder did not understand

    QStringList texts() const
    {
        QStringList out;
        for (const DecodedLine& l : lines)
            out << l.text;
        return out;
    }
};

inline DecodedJob decodeEscPos(const QByteArray& job)
{
    DecodedJob d;
    std::vector<QByteArray> rows;
    int rowBytes = -1;
    bool bold = false, large = false;
    QByteArray text, boldColumns;
    qsizetype i = 0;
    // Has to succeed before at() reads beyond the current byte, since at() makes no check of its
    // own. It sees the current i by reference and sets the error itself, so callers just break.
    const auto need = [&](qsizetype n) {
        if (i + n > job.size()) {
            d.error = QStringLiteral("command cut short at byte %1").arg(i);
            return false;
        }
        return true;
    };
    // Plain char may be signed, so bytes above 0x7f are made unsigned before they are compared or
    // joined into numbers.
    const auto at = [&](qsizetype k) { return uchar(job[k]); };
    // The size is the one in force at the line feed, while bold is kept per column. A line feed
    // with no text gives an empty line, so blank lines count.
    const auto endLine = [&] {
        DecodedLine line;
        line.text = fromCodePage860(text);
        line.bold = QString::fromLatin1(boldColumns);
        line.large = large;
        d.lines.push_back(line);
        text.clear();
        boldColumns.clear();
    };
    while (i < job.size() && d.error.isEmpty()) {
        if (d.cut)
            d.endsAfterCut = false;
        const uchar c = at(i);
        if (c == 0x1b) {
            if (!need(2))
                break;
            const uchar cmd = at(i + 1);
            // This command is two bytes long and is dealt with before the check for three, so it
            // is accepted even as the last thing in a job. It also puts bold and size back to
            // normal.
            if (cmd == '@') {
                if (i == 0)
                    d.initialisedFirst = true;
                bold = large = false;
                i += 2;
                continue;
            }
            if (!need(3))
                break;
            const uchar n = at(i + 2);
            if (cmd == 't')
                d.codePage = n;
            else if (cmd == 'M')
                d.smallFont = n == 1;
            else if (cmd == 'E')
                bold = n == 1;
            else if (cmd == 'd')
                d.fedLines += n;
            else
                d.error = QStringLiteral("unknown ESC %1 at byte %2").arg(cmd).arg(i);
            i += 3;
        } else if (c == 0x1d) {
            if (!need(3))
                break;
            const uchar cmd = at(i + 1);
            if (cmd == '!') {
                // Only normal size and 0x11 are accepted, so a line is either large or not, with
                // nothing in between.
                if (at(i + 2) != 0x11 && at(i + 2) != 0)
                    d.error = QStringLiteral("unexpected character size %1").arg(at(i + 2));
                large = at(i + 2) == 0x11;
                i += 3;
            } else if (cmd == 'V') {
                const uchar m = at(i + 2);
                d.cut = true;
                // Modes 65 and 66 carry one more parameter byte, which has to be skipped or it
                // would be read as text or as a command.
                i += (m == 65 || m == 66) ? 4 : 3;
            } else if (cmd == 'v') {
                if (!need(8))
                    break;
                if (at(i + 2) != '0' || at(i + 3) != 0) {
                    d.error = QStringLiteral("raster of an unexpected mode at byte %1").arg(i);
                    break;
                }
                // Both sizes come low byte first, and the width is in bytes, not dots. Bytes 48
                // and 0 give 48 bytes, or 384 dots; bytes 44 and 1 give 44 + 256 = 300 rows.
                const int width = at(i + 4) | at(i + 5) << 8;
                const int height = at(i + 6) | at(i + 7) << 8;
                // The strips are stacked into one image, so they must all share the width of the
                // first.
                if (rowBytes >= 0 && width != rowBytes)
                    d.error = QStringLiteral("strips of different widths");
                rowBytes = width;
                i += 8;
                if (!need(qsizetype(width) * height))
                    break;
                for (int r = 0; r < height; ++r, i += width)
                    rows.push_back(job.mid(i, width));
                ++d.strips;
                d.tallestStrip = std::max(d.tallestStrip, height);
            } else {
                d.error = QStringLiteral("unknown GS %1 at byte %2").arg(cmd).arg(i);
            }
        } else if (c == '\n') {
            endLine();
            ++i;
        } else if (c < 0x20 || c == 0x7f) {
            // The position is not moved on here; the error is what ends the loop.
            d.error = QStringLiteral("control byte %1 at byte %2").arg(c).arg(i);
        } else {
            text += char(c);
            // Code page 860 uses one byte per character, so one mark per byte keeps this string
            // aligned with the decoded text.
            boldColumns += bold ? 'B' : ' ';
            ++i;
        }
    }
    // Only a line feed moves text into lines, so bytes still held here belong to no line.
    if (!text.isEmpty())
        d.error = QStringLiteral("a line without its line feed: ") + fromCodePage860(text);
    if (rowBytes > 0) {
        d.image = QImage(rowBytes * 8, int(rows.size()), QImage::Format_Mono);
        // A set bit is a printed dot, so index 1 has to be black.
        d.image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        // Rows are copied one by one because QImage pads each scan line to a multiple of four
        // bytes, while the job's rows are packed.
        for (int y = 0; y < d.image.height(); ++y)
            std::memcpy(d.image.scanLine(y), rows[std::size_t(y)].constData(), std::size_t(rowBytes));
    }
    return d;
}

// "" when both images have the same size and the same black dots, else where they differ.
inline QString imageDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes %1x%2 and %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    // Dots are scanned row by row, so the one reported is the leftmost in the topmost differing
    // row. The count rises only for dots that differ, because it stands after the comparison.
    int count = 0;
    QString first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) == qRgb(0, 0, 0)) != (b.pixel(x, y) == qRgb(0, 0, 0)) && count++ == 0)
                first = QStringLiteral("%1,%2").arg(x).arg(y);
    return count == 0 ? QString() : QStringLiteral("%1 dots differ, the first at %2").arg(count).arg(first);
}

inline int blackDots(const QImage& image)
{
    // Only pure black counts; a grey dot is treated as white, as in the comparison above.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == qRgb(0, 0, 0);
    return n;
}

}
