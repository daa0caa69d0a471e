#include "platform/report/RollImage.h"

#include "platform/report/PageOutput.h"
#include "platform/report/ReportFonts.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace report {

namespace {

// The foot of a page's lowest item, in millimetres from the paper's top edge.
double pageFoot(const std::vector<PlacedText>& page, double top)
{
    double foot = top;
    for (const PlacedText& t : page)
        foot = std::max(foot, t.y + t.height);
    return foot;
}

// Without anti-aliasing the drawn dots are black or white already; a plain threshold keeps them
// so, with index 1 black as the printer's bit is.
void threshold(const QImage& canvas, int rows, QImage& roll, int top)
{
    for (int y = 0; y < rows; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        uchar* out = roll.scanLine(top + y);
        for (int x = 0; x < canvas.width(); ++x)
            if (qGray(in[x]) < 128)
                out[x >> 3] |= uchar(0x80 >> (x & 7));
    }
}

}

QImage rollImage(const PageModel& model, int dots, double dotsPerMm)
{
    if (dots <= 0 || !std::isfinite(dotsPerMm) || dotsPerMm <= 0)
        throw std::invalid_argument("a roll needs a width in dots and a resolution");
    const PageSettings& page = model.page;
    const double printedWidth = page.effectiveBandWidth();
    // Dots per millimetre of the report, once the printed width is brought within the roll.
    const double scale = dotsPerMm * std::min(1.0, dots / (printedWidth * dotsPerMm));
    const double left = (dots - printedWidth * scale) / 2;

    std::vector<int> heights;
    int total = 0;
    for (const auto& p : model.pages) {
        heights.push_back(int(std::ceil((pageFoot(p, page.topMargin) - page.topMargin) * scale - 1e-6)));
        total += heights.back();
    }

    QImage roll(dots, std::max(total, 1), QImage::Format_Mono);
    roll.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    roll.fill(0);
    // One page at a time on a canvas of one page: a long receipt's pages in colour at once would
    // take 32 times the memory of its black and white roll.
    const int tallest = heights.empty() ? 1 : std::max(1, *std::max_element(heights.begin(), heights.end()));
    QImage canvas(dots, tallest, QImage::Format_RGB32);
    // The painter's device rounds its resolution to whole dots per inch; the zoom makes up the
    // rest, so that a millimetre is exactly `scale` dots.
    const int dotsPerMetre = qRound(scale * 1000);
    canvas.setDotsPerMeterX(dotsPerMetre);
    canvas.setDotsPerMeterY(dotsPerMetre);
    const double zoom = scale * mmPerInch / canvas.logicalDpiY();
    int y = 0;
    for (int i = 0; i < model.pageCount(); ++i) {
        const int rows = heights[std::size_t(i)];
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.translate(left - page.leftMargin * scale, -page.topMargin * scale);
        paintPage(painter, model, i, zoom);
        painter.end();
        threshold(canvas, rows, roll, y);
        y += rows;
    }
    return roll;
}

}
