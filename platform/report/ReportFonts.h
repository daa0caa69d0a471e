#pragma once
#include "platform/report/ReportTypes.h"

#include <QFont>
#include <QFontMetricsF>
#include <map>
#include <tuple>

namespace report {

// The family a report font prints in. Reports are laid out in Windows' core fonts; where one is
// not installed, its metric-compatible Liberation font takes its place so that the words that
// fit a box are the same words.
QString resolvedFamily(const QString& family);

// The font at its point size, for a device of the painter's own resolution.
QFont resolvedFont(const ItemFont& font);

// The resolution texts are laid out at, on every device. Font engines round a font's pixel size
// to whole pixels; at 7200 dpi every size in hundredths of a point is whole, so widths follow
// the font's own metrics and do not depend on the screen or printer at hand.
inline constexpr int referenceDpi = 7200;
inline constexpr double mmPerInch = 25.4;

// Widths in millimetres, taken at the reference resolution.
class TextMeasure {
public:
    double widthMm(const ItemFont& font, const QString& text);
    // From a line's top to its baseline.
    double ascentMm(const ItemFont& font);

private:
    const QFontMetricsF& metrics(const ItemFont& font);

    std::map<std::tuple<QString, double, bool>, QFontMetricsF> m_metrics;
};

}
