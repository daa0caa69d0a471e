#include "platform/report/OneLine.h"

#include <QTextBoundaryFinder>

namespace report {

namespace {

// Widths are sums of floating-point advances; a text that exactly fills its box must still fit.
constexpr double tolerance = 1e-9;

bool isBreakAfter(QChar c) { return c == u' ' || c == u'-'; }

// Blanks at the end of a line take no room, as in any word-wrapped line.
QString withoutTrailingBlanks(const QString& s)
{
    qsizetype end = s.size();
    while (end > 0 && s[end - 1] == u' ')
        --end;
    return s.left(end);
}

QString cutWord(const QString& word, double boxWidth, const std::function<double(const QString&)>& width)
{
    // Cut between characters as the reader sees them, never inside a surrogate pair or accent.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
    qsizetype fits = 0;
    for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary()) {
        if (width(word.left(at)) > boxWidth + tolerance)
            break;
        fits = at;
    }
    return word.left(fits);
}

}

QString fitOneLine(const QString& text, double boxWidth, const std::function<double(const QString&)>& width)
{
    if (width(withoutTrailingBlanks(text)) <= boxWidth + tolerance)
        return text;

    QString line;
    qsizetype firstWordEnd = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isBreakAfter(text[i]) && i + 1 < text.size())
            continue;
        const QString candidate = withoutTrailingBlanks(text.left(i + 1));
        if (candidate.isEmpty()) // leading blanks make no word
            continue;
        if (firstWordEnd < 0)
            firstWordEnd = i + 1;
        if (width(candidate) > boxWidth + tolerance)
            break;
        line = candidate;
    }
    if (line.isEmpty())
        return cutWord(withoutTrailingBlanks(text.left(firstWordEnd)), boxWidth, width);
    return line;
}

}
