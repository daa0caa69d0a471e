/*
 * Cuts at the size limit, or at the last grapheme boundary before it.
 */
#include "platform/db/TextCut.h"

#include <QTextBoundaryFinder>

namespace db {

QString cutToSize(const QString& text, qsizetype size)
{
    if (text.size() <= size)
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(size);
    // A limit of 1 inside a leading two-unit emoji steps back to 0, giving an empty text.
    if (!graphemes.isAtBoundary())
        graphemes.toPreviousBoundary();
    return text.left(graphemes.position());
}

}
