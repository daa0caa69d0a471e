/*
 * Writes a page model as plain text, page by page and in the order the items were placed, so that
 * two models can be compared as strings.
 */
#include "platform/report/PageModel.h"

namespace report {

QString dumpPageModel(const PageModel& model)
{
    // The multi-argument arg() fills its places in one pass, so a "%1" inside a printed text stays
    // as it is.
    QString out;
    for (const auto& page : model.pages)
        for (const PlacedText& t : page)
            out += t.block ? QStringLiteral("%1 %2 %3 %4 [%5 x %6]\n")
                                 .arg(t.item, QString::number(t.page), QString::number(t.x, 'f', 2),
                                      QString::number(t.y, 'f', 2), QString::number(t.width, 'f', 2),
                                      QString::number(t.height, 'f', 2))
                           : QStringLiteral("%1 %2 %3 %4 \"%5\"\n")
                       .arg(t.item, QString::number(t.page), QString::number(t.x, 'f', 2),
                            QString::number(t.y, 'f', 2), t.text);
    return out;
}

}
