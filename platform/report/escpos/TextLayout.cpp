#include "platform/report/escpos/TextLayout.h"

#include "platform/report/escpos/CodePage860.h"
#include "platform/report/escpos/Commands.h"

#include <algorithm>
#include <cmath>

namespace escpos {

namespace {

using report::PlacedText;

// The texts a page prints at about one height, left to right.
struct Row {
    std::vector<const PlacedText*> items;
    double top = 0;
    double bottom = 0;
    bool large = false;
};

std::vector<Row> rowsOf(const std::vector<PlacedText>& page, const QSet<QString>& emphasised)
{
    std::vector<const PlacedText*> texts;
    for (const PlacedText& t : page)
        if (!t.text.trimmed().isEmpty())
            texts.push_back(&t);
    std::stable_sort(texts.begin(), texts.end(), [](auto* a, auto* b) { return a->y < b->y; });
    std::vector<Row> rows;
    for (const PlacedText* t : texts) {
        // Items of one line stand a little higher or lower than each other (a bold value beside
        // its label); the next line starts below the middle of this one.
        if (rows.empty() || t->y >= rows.back().top + (rows.back().bottom - rows.back().top) / 2)
            rows.push_back({{}, t->y, t->y + t->height, false});
        Row& row = rows.back();
        row.items.push_back(t);
        row.bottom = std::max(row.bottom, t->y + t->height);
        row.large = row.large || emphasised.contains(t->item);
    }
    for (Row& row : rows)
        std::stable_sort(row.items.begin(), row.items.end(), [](auto* a, auto* b) { return a->x < b->x; });
    return rows;
}

struct Placed {
    int start;
    QString text; // a character a column (see printable())
    bool bold;
};

// A character beyond the first plane would take two of a QString's characters for its one
// column: it prints as the code page's unknown character anyway.
QString printable(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += u'?';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Each text at its column, shifted where it would touch the one before it or pass the line's
// end; false when the texts together are wider than the line.
bool fitOnOneLine(std::vector<Placed>& texts, int columns)
{
    for (std::size_t i = 1; i < texts.size(); ++i)
        texts[i].start = std::max(texts[i].start, texts[i - 1].start + int(texts[i - 1].text.size()) + 1);
    for (std::size_t i = texts.size(); i-- > 0;) {
        const int end = i + 1 < texts.size() ? texts[i + 1].start - 1 : columns;
        texts[i].start = std::min(texts[i].start, end - int(texts[i].text.size()));
    }
    return texts.empty() || texts.front().start >= 0;
}

// The texts one after the other, a blank between them, broken at blanks over as many lines as
// they need; a word longer than a line is broken where the line ends.
std::vector<TextLine> wrap(const std::vector<Placed>& texts, int columns, bool large)
{
    std::vector<TextLine> lines(1);
    lines.front().large = large;
    int used = 0;
    const auto put = [&](const QString& word, bool bold) {
        if (used > 0 && used + 1 + word.size() > columns) {
            lines.push_back({{}, large});
            used = 0;
        }
        const int column = used > 0 ? used + 1 : 0;
        lines.back().runs.push_back({column, toCodePage860(word), bold});
        used = column + int(word.size());
    };
    // Only blanks break: the no-break space keeps an amount with its currency sign.
    for (const Placed& t : texts)
        for (const QString& word : t.text.split(u' ', Qt::SkipEmptyParts))
            for (qsizetype from = 0; from < word.size(); from += columns)
                put(word.mid(from, columns), t.bold);
    return lines;
}

std::vector<TextLine> linesOf(const Row& row, const report::PageSettings& page, int columns, bool* wrapped)
{
    const int width = row.large ? columns / 2 : columns;
    const double left = page.leftMargin;
    const double across = page.effectiveBandWidth();
    const auto column = [&](double x) { return (x - left) / across * width; };
    std::vector<Placed> texts;
    for (const PlacedText* t : row.items) {
        const QString text = printable(t->text.trimmed());
        const int length = int(text.size());
        int start = 0;
        switch (t->alignment) {
        case report::Alignment::Left:
            start = int(std::lround(column(t->x)));
            break;
        case report::Alignment::Right:
            start = int(std::lround(column(t->x + t->width))) - length;
            break;
        case report::Alignment::Centre:
            start = int(std::lround(column(t->x + t->width / 2) - length / 2.0));
            break;
        }
        texts.push_back({std::max(start, 0), text, t->font.bold || row.large});
    }
    if (fitOnOneLine(texts, width)) {
        TextLine line{{}, row.large};
        for (Placed& t : texts)
            line.runs.push_back({t.start, toCodePage860(t.text), t.bold});
        return {line};
    }
    *wrapped = true;
    return wrap(texts, width, row.large);
}

TextLayout layOut(const report::PageModel& model, int columns, const QSet<QString>& emphasised, bool* wrapped)
{
    TextLayout layout;
    layout.columns = columns;
    for (const auto& page : model.pages) {
        const std::vector<Row> rows = rowsOf(page, emphasised);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i > 0) {
                // A gap of about a line's height on the page is a blank line on the roll.
                const Row& before = rows[i - 1];
                const double height = before.bottom - before.top;
                const double gap = rows[i].top - before.bottom;
                for (long n = height > 0 ? std::lround(gap / height) : 0; n > 0; --n)
                    layout.lines.push_back({});
            }
            for (TextLine& line : linesOf(rows[i], model.page, columns, wrapped))
                layout.lines.push_back(std::move(line));
        }
    }
    return layout;
}

}

TextLayout layOutText(const report::PageModel& model, int dots, const QSet<QString>& emphasised)
{
    bool wrappedInA = false;
    TextLayout inA = layOut(model, std::max(2, dots / fontAWidth), emphasised, &wrappedInA);
    if (!wrappedInA)
        return inA;
    bool wrappedInB = false;
    TextLayout inB = layOut(model, std::max(2, dots / fontBWidth), emphasised, &wrappedInB);
    if (wrappedInB)
        return inA;
    inB.smallFont = true;
    return inB;
}

}
