#pragma once
#include <QFont>
#include <QString>

namespace ui {

// `font` where `text` fits `room` pixels, else the largest smaller pixel size of it that does
// (down to a smallest readable size): how an amount wider than its box is shown whole, never cut.
QFont fittingFont(const QFont& font, const QString& text, int room);

}
