/*
 * Lays bands out from top to bottom in the order they are given. For each band it finds or starts
 * a page with room, turns the items into placed texts at the band's top, lets whole texts widen
 * into free room, and moves m_y down by the band's height. The pages gather in m_model until
 * take() moves them out.
 */
#include "platform/report/PageFlow.h"

#include "platform/report/OneLine.h"
#include "platform/report/WholeText.h"

#include <stdexcept>

namespace report {

namespace {

// Heights are sums of decimal millimetres; a band that exactly fills the page must still fit.
constexpr double tolerance = 1e-6;

// These placements take their width from the item's rectangle, not from its text.
bool isBox(Placement p)
{
    return p == Placement::BoxLeft || p == Placement::BoxRight || p == Placement::BoxCentredTextCentred;
}

}

PageFlow::PageFlow(const PageSettings& page, Clock clock) : m_clock(std::move(clock))
{
    m_model.page = page;
}

void PageFlow::place(const TQRBand& band)
{
    const PageSettings& page = m_model.page;
    // Checked before anything changes, so a refused band leaves the model and m_y as they were.
    if (band.height() > page.printableLength() + tolerance)
        throw std::invalid_argument(
            QStringLiteral("%1: a faixa tem %2 mm de altura e a página comporta %3 mm")
                .arg(band.name(), QString::number(band.height()), QString::number(page.printableLength()))
                .toStdString());

    const double bottom = page.paperLength - page.bottomMargin;
    double room = band.height();
    // A band may ask for more room than it fills: with height 10, keepRoom 30 and 20 mm left, it
    // starts a new page. A keepRoom longer than the printable length is ignored, because a new
    // page would not satisfy it either.
    if (const double keep = band.keepRoom(); keep > room && keep <= page.printableLength() + tolerance)
        room = keep;
    // The test for no pages comes first because m_y is a real position only once a page exists.
    if (m_model.pages.empty() || bottom - m_y < room - tolerance) {
        m_model.pages.emplace_back();
        m_y = page.topMargin;
    }
    std::vector<PlacedText> texts;
    for (const auto& item : band.items())
        texts.push_back(placed(*item, m_y));
    // Whole texts widen only into room that the band's other items, as placed, leave free.
    for (size_t i = 0; i < texts.size(); ++i) {
        // Texts and items share their index, since each item pushed exactly one text.
        if (texts[i].block || band.items()[i]->fit() != TextFit::Whole || !isBox(band.items()[i]->placement()))
            continue;
        // Gathered anew for each text, so that a box fitWhole has already changed counts as it now
        // stands. Blocks do not hold a text back.
        std::vector<QRectF> others;
        for (size_t j = 0; j < texts.size(); ++j)
            if (j != i && !texts[j].block)
                others.emplace_back(texts[j].x, texts[j].y, texts[j].width, texts[j].height);
        fitWhole(texts[i], others, page.leftMargin, page.leftMargin + page.effectiveBandWidth(), m_measure);
    }
    auto& onPage = m_model.pages.back();
    onPage.insert(onPage.end(), texts.begin(), texts.end());
    // Moves by the band's own height, not by the room it asked for.
    m_y += band.height();
}

PlacedText PageFlow::placed(const TQRPrintable& item, double bandTop)
{
    const PageSettings& page = m_model.page;
    const ItemRect& r = item.rect();
    const ItemFont& font = item.font();
    const QString text = item.printedText(m_clock);
    const auto width = [&](const QString& s) { return m_measure.widthMm(font, s); };
    // A whole text stays uncut here, because place() fits it once all the band's items have their
    // boxes.
    const auto boxText = [&] { return item.fit() == TextFit::Whole ? text : fitOneLine(text, r.width, width); };
    const double bandLeft = page.leftMargin;
    const double bandWidth = page.effectiveBandWidth();

    PlacedText t;
    t.item = item.name();
    // The count is the current page's number, so place() must add the page before calling this.
    t.page = m_model.pageCount();
    t.y = bandTop + r.top;
    t.height = r.height;
    t.font = font;
    // The span's ends are fractions of the item's width: 0.25 to 0.75 of 80 mm gives a block 40 mm
    // wide, starting 20 mm into the box. The placement plays no part.
    if (const std::optional<BlockSpan> span = item.blockSpan()) {
        t.block = true;
        t.x = page.leftMargin + r.left + span->from * r.width;
        t.width = (span->to - span->from) * r.width;
        return t;
    }
    switch (item.placement()) {
    case Placement::TextLeft:
        t.text = text;
        t.width = width(text);
        t.x = bandLeft + r.left;
        t.alignment = Alignment::Left;
        break;
    case Placement::TextCentredOnBand:
        t.text = text;
        t.width = width(text);
        // The item's left is not used: a 50 mm text in a 190 mm band starts 70 mm from the band's
        // left.
        t.x = bandLeft + (bandWidth - t.width) / 2;
        t.alignment = Alignment::Centre;
        break;
    case Placement::BoxLeft:
    case Placement::BoxRight:
        t.text = boxText();
        t.width = r.width;
        t.x = bandLeft + r.left;
        t.alignment = item.placement() == Placement::BoxLeft ? Alignment::Left : Alignment::Right;
        break;
    case Placement::BoxCentredTextCentred:
        t.text = boxText();
        t.width = r.width;
        t.x = bandLeft + (bandWidth - r.width) / 2;
        t.alignment = Alignment::Centre;
        break;
    }
    return t;
}

}
