/*
 * Shrinks a font pixel by pixel until the text's measured width fits.
 */
#include "platform/ui/dbaware/FittingFont.h"

#include <QFontInfo>
#include <QFontMetricsF>

namespace ui {

QFont fittingFont(const QFont& font, const QString& text, int room)
{
    constexpr int smallestPixels = 6;
    QFont f = font;
    // QFont::pixelSize() is -1 for a font set in points, so the resolved size is read.
    int pixels = QFontInfo(font).pixelSize();
    while (pixels > smallestPixels && QFontMetricsF(f).horizontalAdvance(text) > room)
        f.setPixelSize(--pixels);
    return f;
}

}
