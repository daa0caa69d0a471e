#pragma once
#include "platform/report/ReportTypes.h"

#include <QString>
#include <vector>

namespace report {

// One printed item on a page: its box in millimetres from the paper's top-left corner and the
// text as it prints (already fitted to its one line; a
// whole text may have widened its box or taken a smaller size of its font). An item that prints nothing keeps its box.
struct PlacedText {
    QString item;
    int page = 0; // from 1
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    Alignment alignment = Alignment::Left;
    ItemFont font;
    QString text;
    bool block = false; // a filled block of its box (no text), as a chart's bar
};

// What a report generates: the preview, the printer and a PDF file all paint this.
struct PageModel {
    PageSettings page;
    std::vector<std::vector<PlacedText>> pages;

    int pageCount() const { return int(pages.size()); }
};

// One line per placed text, "name page x y "text"", with two decimals, for golden comparisons;
// a block as "name page x y [width x height]".
QString dumpPageModel(const PageModel& model);

}
