#pragma once
#include <QFont>

namespace ui {

// The windows are designed in the desktop fonts of another platform; these map them to the
// metric-compatible or closest fonts of this one. Installed once by the application object.
void installFontSubstitutes();

// A font as the windows name it: family and height in pixels.
QFont designFont(const QString& family, int pixelHeight, bool bold = false, bool italic = false);

}
