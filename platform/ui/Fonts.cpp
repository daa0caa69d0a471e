#include "platform/ui/Fonts.h"

#include <QStringList>

namespace ui {

namespace {

const QString smallFonts = QStringLiteral("Small Fonts");
const QString arialBlack = QStringLiteral("Arial Black");

// Small Fonts was narrower still than the narrow sans: at 96 % of that width the longest long
// date ("segunda-feira, 16 de novembro de 2020") fits the date picker's text box whole.
constexpr int smallFontsStretch = 96;

}

// "MS Sans Serif" at 11 pixels averages 5 pixels a character; the narrow sans (Helvetica Narrow
// metrics, from the URW fonts) matches that, where Arial's metrics run a fifth wider and push
// labels into the edits beside them and column titles past their columns.
void installFontSubstitutes()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(smallFonts, {QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(arialBlack, {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono")});
}

QFont designFont(const QString& family, int pixelHeight, bool bold, bool italic)
{
    QFont f(family);
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    f.setItalic(italic);
    if (family == smallFonts)
        f.setStretch(smallFontsStretch);
    // Arial Black is a face of its own, heavier than bold; its substitutes have it as a weight.
    if (family == arialBlack)
        f.setWeight(QFont::Black);
    return f;
}

}
