#pragma once
#include "platform/report/PageModel.h"

#include <QByteArray>
#include <QSet>
#include <vector>

namespace escpos {

// A text of one line at its column, in the printer's code page (one byte a column).
struct TextRun {
    int column = 0;
    QByteArray text;
    bool bold = false;
};

struct TextLine {
    std::vector<TextRun> runs; // left to right, never overlapping
    bool large = false;        // double width and height: half the columns
};

struct TextLayout {
    bool smallFont = false; // font B
    int columns = 0;        // of a line in normal size
    std::vector<TextLine> lines;
};

// The pages' texts as lines of the printer's own font on a line `dots` wide: the texts a page
// prints at about one height make one line, each at the column of its position across the
// printed width, aligned as on the page, bold where its font is; the gaps between lines of a
// page are kept as blank lines. A line whose texts do not fit is wrapped at blanks onto the
// lines below; nothing is cut. Font A is used where every line fits in it, else the smaller
// font B where that lets every line fit. A line holding one of the `emphasised` items prints
// bold in double size (an order's total).
TextLayout layOutText(const report::PageModel& model, int dots, const QSet<QString>& emphasised);

}
