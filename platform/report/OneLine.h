#pragma once
#include <QString>
#include <functional>

namespace report {

// The text a box of `boxWidth` prints on its one line. The text breaks into words after each
// blank and each hyphen; the leading words that fit are printed, and when even the first word is
// wider than the box it is cut after its last character that fits. Nothing goes on to a second
// line. `width` gives a text's width in the box's unit.
QString fitOneLine(const QString& text, double boxWidth, const std::function<double(const QString&)>& width);

}
