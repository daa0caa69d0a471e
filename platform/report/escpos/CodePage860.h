#pragma once
#include <QByteArray>
#include <QStringView>

namespace escpos {

// The printer's code page for Portuguese (ESC t 3 on ESC/POS printers). Qt's converters do not
// know code page 860, so the letters are mapped here. Plain ASCII stays as it is; a no-break
// space (the one in money texts) prints as a space; what the page cannot show prints as "?".
inline constexpr int codePage860 = 3;
QByteArray toCodePage860(QStringView text);

}
