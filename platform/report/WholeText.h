#pragma once
#include "platform/report/PageModel.h"
#include "platform/report/ReportFonts.h"

#include <QRectF>
#include <vector>

namespace report {

// Prints the placed text of a box whole, as an amount must be: a cut amount reads as another,
// believable one. A text wider than its box widens the box away from its alignment (a
// right-aligned text to the left, a left-aligned one to the right, a centred one both ways) up to
// the band's edges and the nearest item beside it on the same lines (`others`, the band's other
// boxes as placed). Where the whole text still does not fit, it prints in the largest smaller size
// of its font, in half points, that fits, on the baseline its own size would have.
void fitWhole(PlacedText& t, const std::vector<QRectF>& others, double bandLeft, double bandRight,
              TextMeasure& measure);

}
