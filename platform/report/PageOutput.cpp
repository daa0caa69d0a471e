/*
 * Paints a page model on a screen, a PDF file or a printer. All three go through paintPage(),
 * which turns the model's millimetres into reference units and scales those to the device, so the
 * layout does not depend on the target. The PDF and printer paths set the paper first, begin a
 * painter, ask for a new page between pages and check that the painter ended well.
 */
#include "platform/report/PageOutput.h"

#include "platform/report/ReportFonts.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <stdexcept>

namespace report {

namespace {

Qt::Alignment qtAlignment(Alignment a)
{
    switch (a) {
    case Alignment::Left:
        return Qt::AlignLeft;
    case Alignment::Right:
        return Qt::AlignRight;
    case Alignment::Centre:
        return Qt::AlignHCenter;
    }
    return Qt::AlignLeft;
}

// Returns indexes from 0, while the printer's ranges count from 1: a range of 2-9 on a three-page
// model gives 1 and 2.
std::vector<int> selectedPages(const PageModel& model, const QPrinter& printer)
{
    std::vector<int> pages;
    // Without a page range, or with an empty one, the whole model is printed.
    const bool ranged = printer.printRange() == QPrinter::PageRange && !printer.pageRanges().isEmpty();
    for (int p = 1; p <= model.pageCount(); ++p)
        if (!ranged || printer.pageRanges().contains(p))
            pages.push_back(p - 1);
    return pages;
}

}

QPageLayout pageLayout(const PageSettings& page)
{
    // ExactMatch keeps the given measures instead of snapping to a standard paper of nearly the
    // same size.
    QPageLayout layout(QPageSize(QSizeF(page.paperWidth, page.paperLength), QPageSize::Millimeter, QString(),
                                 QPageSize::ExactMatch),
                       QPageLayout::Portrait,
                       QMarginsF(page.leftMargin, page.topMargin, page.rightMargin, page.bottomMargin),
                       QPageLayout::Millimeter);
    // In full-page mode the margins do not move the painter's origin; the items' positions already
    // include them.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

void paintPage(QPainter& painter, const PageModel& model, int pageIndex, double zoom)
{
    // Painting happens in reference units, scaled down to the device, so that a text takes the
    // same width on screen, paper and PDF as in the model.
    const QPaintDevice* device = painter.device();
    constexpr double unitsPerMm = referenceDpi / mmPerInch;
    const auto box = [](double x, double y, double w, double h) {
        return QRectF(x * unitsPerMm, y * unitsPerMm, w * unitsPerMm, h * unitsPerMm);
    };

    painter.save();
    // The reference resolution cancels out: an item one inch from the edge lands 192 pixels in on
    // a 96 dpi device at zoom 2.
    painter.scale(device->logicalDpiX() * zoom / referenceDpi, device->logicalDpiY() * zoom / referenceDpi);
    painter.fillRect(box(0, 0, model.page.paperWidth, model.page.paperLength), Qt::white);
    painter.setPen(Qt::black);
    // at() throws std::out_of_range for an index outside the model.
    for (const PlacedText& t : model.pages.at(pageIndex)) {
        const QRectF r = box(t.x, t.y, t.width, t.height);
        if (t.block) {
            painter.fillRect(r, Qt::black);
            continue;
        }
        // Filled before the test for an empty text, so even an item that prints nothing covers
        // what earlier items painted under its box.
        painter.fillRect(r, Qt::white);
        if (t.text.isEmpty())
            continue;
        // The device resolves point sizes at its own resolution: ask for the size that makes
        // the reference resolution's pixels.
        QFont font = resolvedFont(t.font);
        // At 96 dpi a 12-point font is asked for at 12 * referenceDpi / 96 points, which becomes
        // 12 * referenceDpi / 72 reference units. The painter's scale then brings it down to the
        // device, zoom included.
        font.setPointSizeF(t.font.pointSize * referenceDpi / device->logicalDpiY());
        painter.setFont(font);
        // TextDontClip lets glyphs that reach past the box, by rounding or overhang, print in
        // full.
        painter.drawText(r, int(qtAlignment(t.alignment) | Qt::AlignTop) | Qt::TextSingleLine | Qt::TextDontClip,
                         t.text);
    }
    painter.restore();
}

void writePdf(const PageModel& model, const QString& path)
{
    // Tested before the writer gets the path, so an empty model does not touch the file.
    if (model.pages.empty())
        throw std::invalid_argument("o relatório não tem páginas para salvar");
    QPdfWriter writer(path);
    // At this resolution paintPage() scales by 1.
    writer.setResolution(referenceDpi);
    writer.setPageLayout(pageLayout(model.page));
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error(QStringLiteral("não foi possível gravar o arquivo PDF %1").arg(path).toStdString());
    for (int i = 0; i < model.pageCount(); ++i) {
        // begin() has already opened the first page; asking for one here would leave a blank page
        // in front.
        if (i > 0)
            writer.newPage();
        paintPage(painter, model, i);
    }
    if (!painter.end())
        throw std::runtime_error(QStringLiteral("não foi possível terminar o arquivo PDF %1").arg(path).toStdString());
}

void preparePrinter(QPrinter& printer, const PageSettings& page)
{
    QPageLayout layout = pageLayout(page);
    layout.setOrientation(printer.pageLayout().orientation());
    // A printer that cannot take the custom paper keeps its own; the full-page origin still puts
    // every item at its distance from the paper's corner.
    printer.setPageLayout(layout);
    // Set on the printer as well, because a refused layout would take its full-page mode with it.
    printer.setFullPage(true);
}

int printPages(const PageModel& model, QPrinter& printer)
{
    const std::vector<int> pages = selectedPages(model, printer);
    // Returns before the painter begins, so an empty selection starts no print job.
    if (pages.empty())
        return 0;

    // The paper must be set before begin(), so that the first page already has it.
    preparePrinter(printer, model.page);

    // Most print systems make the copies themselves; where one does not, the pages are sent
    // as many times as asked.
    const int copies = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error(QStringLiteral("não foi possível imprimir em %1").arg(printer.printerName()).toStdString());
    bool first = true;
    const auto paint = [&](int index) {
        if (!first)
            printer.newPage();
        first = false;
        paintPage(painter, model, index);
    };
    // Pages 1 and 2 in two copies go out as 1 2 1 2 when collated, otherwise as 1 1 2 2.
    if (printer.collateCopies()) {
        for (int c = 0; c < copies; ++c)
            for (int p : pages)
                paint(p);
    } else {
        for (int p : pages)
            for (int c = 0; c < copies; ++c)
                paint(p);
    }
    if (!painter.end())
        throw std::runtime_error(
            QStringLiteral("a impressão em %1 não terminou").arg(printer.printerName()).toStdString());
    // Copies the printer makes itself are not counted: three pages in two copies return 3 there,
    // and 6 where each copy is sent.
    return int(pages.size()) * copies;
}

}
