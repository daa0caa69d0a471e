/*
 * Makes a placed text fit without cutting it, in two stages. The box first widens into the free
 * room that the band's edges and its neighbours on the same lines leave; only if that is not
 * enough does the font shrink. The placed text is changed in place, and one that already fits is
 * left untouched.
 */
#include "platform/report/WholeText.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Widths and positions are sums of floating-point millimetres; touching is not overlapping.
constexpr double tolerance = 1e-9;
constexpr double sizeStep = 0.5; // points

bool onTheSameLines(const QRectF& other, const PlacedText& t)
{
    return other.top() < t.y + t.height - tolerance && other.bottom() > t.y + tolerance;
}

}

void fitWhole(PlacedText& t, const std::vector<QRectF>& others, double bandLeft, double bandRight,
              TextMeasure& measure)
{
    const double needed = measure.widthMm(t.font, t.text);
    if (needed <= t.width + tolerance)
        return;

    const double left = t.x;
    const double right = t.x + t.width;
    // A box the design already put past the band's edge keeps what it has.
    double roomLeft = std::min(bandLeft, left);
    double roomRight = std::max(bandRight, right);
    for (const QRectF& other : others) {
        if (!onTheSameLines(other, t))
            continue;
        if (other.right() <= left + tolerance)
            roomLeft = std::max(roomLeft, other.right());
        else if (other.left() >= right - tolerance)
            roomRight = std::min(roomRight, other.left());
        // An item the design laid over the box itself limits neither side.
    }
    switch (t.alignment) {
    case Alignment::Left:
        t.width = std::min(needed, roomRight - left);
        break;
    case Alignment::Right:
        t.x = std::max(right - needed, roomLeft);
        t.width = right - t.x;
        break;
    case Alignment::Centre: {
        // Both sides grow by the same amount so that the middle stays put, which lets the tighter
        // side decide: 30 mm of text in a 20 mm box with 3 mm free on the left and 8 on the right
        // grows 3 each way, to 26.
        const double grow = std::min({(needed - t.width) / 2, left - roomLeft, roomRight - right});
        t.x -= grow;
        t.width += 2 * grow;
        break;
    }
    }
    if (needed <= t.width + tolerance)
        return;

    ItemFont smaller = t.font;
    // The first half-point size strictly below the current one: 10 gives 9.5, and 10.3 gives 10.
    smaller.pointSize = std::ceil(t.font.pointSize / sizeStep - tolerance) * sizeStep - sizeStep;
    while (smaller.pointSize > sizeStep && measure.widthMm(smaller, t.text) > t.width + tolerance)
        smaller.pointSize -= sizeStep;
    // A smaller font has a smaller ascent, so the top moves down by the difference to keep the
    // baseline; the height loses as much, which keeps the foot in place.
    const double lowered = measure.ascentMm(t.font) - measure.ascentMm(smaller);
    t.y += lowered;
    t.height -= lowered;
    t.font = smaller;
}

}
