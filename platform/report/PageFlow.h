#pragma once
#include "platform/report/PageModel.h"
#include "platform/report/QRBands.h"
#include "platform/report/ReportFonts.h"

namespace report {

// Stacks bands down the pages: a band that does not fit in what is left above the bottom margin
// starts a new page at the top margin. Nothing repeats on later pages.
class PageFlow {
public:
    // `page` must be valid (see validate()).
    PageFlow(const PageSettings& page, Clock clock);

    // Throws std::invalid_argument for a band taller than a page's printable length, which no
    // page could hold.
    void place(const TQRBand& band);

    PageModel take() { return std::move(m_model); }

private:
    PlacedText placed(const TQRPrintable& item, double bandTop);

    PageModel m_model;
    Clock m_clock;
    TextMeasure m_measure;
    double m_y = 0;
};

}
