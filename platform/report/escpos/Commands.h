#pragma once
#include <QByteArray>
#include <QImage>

// The few ESC/POS commands a receipt needs, as bytes.
namespace escpos {

QByteArray initialise();                 // ESC @: the printer's settings as at power-on
QByteArray selectCodePage(int page);     // ESC t n
QByteArray selectSmallFont(bool small);  // ESC M n: font B (9 x 17 dots) or font A (12 x 24)
QByteArray setBold(bool on);             // ESC E n
QByteArray setDoubleSize(bool on);       // GS ! n: double width and height, or normal
QByteArray feedLines(int lines);         // ESC d n
QByteArray feedAndCut();                 // GS V 66 0: feeds the last line past the cutter, partial cut

inline constexpr int fontAWidth = 12;
inline constexpr int fontBWidth = 9;
// Raster commands carry at most this many rows: printers take a long image in strips, each
// fitting their receive buffer.
inline constexpr int rasterStripRows = 128;

// GS v 0 commands for every row of `image` (Format_Mono, index 1 black), in strips.
QByteArray raster(const QImage& image);

}
