/*
 * Builds printer commands as byte strings that callers join into a job. The short ones are a fixed
 * prefix with at most one varying argument; the raster command carries an image, cut into strips
 * that each have a header of their own.
 */
#include "platform/report/escpos/Commands.h"

#include <algorithm>
#include <stdexcept>

namespace escpos {

namespace {

constexpr char ESC = 0x1b;
constexpr char GS = 0x1d;

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    out.reserve(qsizetype(values.size()));
    for (int v : values)
        out += char(v);
    return out;
}

}

QByteArray initialise() { return bytes({ESC, '@'}); }
QByteArray selectCodePage(int page) { return bytes({ESC, 't', page}); }
QByteArray selectSmallFont(bool small) { return bytes({ESC, 'M', small ? 1 : 0}); }
QByteArray setBold(bool on) { return bytes({ESC, 'E', on ? 1 : 0}); }
QByteArray setDoubleSize(bool on) { return bytes({GS, '!', on ? 0x11 : 0x00}); }
// The count travels in one byte: without the clamp, 300 would wrap round to 44.
QByteArray feedLines(int lines) { return bytes({ESC, 'd', std::clamp(lines, 0, 255)}); }
QByteArray feedAndCut() { return bytes({GS, 'V', 66, 0}); }

QByteArray raster(const QImage& image)
{
    // The rows are copied as they lie in memory, so a different format or an inverted colour table
    // would print wrong dots.
    if (image.format() != QImage::Format_Mono || image.colorTable().value(1) != qRgb(0, 0, 0))
        throw std::invalid_argument("a raster is made of a black-and-white image, index 1 black");
    const int rowBytes = (image.width() + 7) / 8;
    // Keeps the dots in use of a row's last byte: a width of 12 gives 0xf0, and a width of 16
    // gives 0xff as nothing is padding.
    const uchar lastByteMask = uchar(0xff << ((8 - image.width() % 8) % 8));
    QByteArray out;
    out.reserve((image.height() / rasterStripRows + 1) * 8 + qsizetype(rowBytes) * image.height());
    for (int top = 0; top < image.height(); top += rasterStripRows) {
        const int rows = std::min(rasterStripRows, image.height() - top);
        // Width in bytes and height in rows go low byte first. An image of 300 rows makes strips
        // of 128, 128 and 44.
        out += bytes({GS, 'v', '0', 0, rowBytes & 0xff, rowBytes >> 8, rows & 0xff, rows >> 8});
        // Format_Mono keeps the leftmost dot in the high bit, as the printer reads it; the bits
        // past the image's width in a row's last byte are padding, printed white.
        for (int y = top; y < top + rows; ++y) {
            out.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
            out.back() = char(out.back() & lastByteMask);
        }
    }
    return out;
}

}
