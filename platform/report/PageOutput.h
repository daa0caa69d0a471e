#pragma once
#include "platform/report/PageModel.h"

#include <QPageLayout>

class QPainter;
class QPrinter;

namespace report {

// The report's paper with its origin at the paper's corner: the printer's unprintable border
// does not shift the items, which land at their millimetres from the paper's edges.
QPageLayout pageLayout(const PageSettings& page);

// Paints one page of the model (index from 0) with the painter's origin at the paper's top-left
// corner. `zoom` 1 is the paper's true size on the painter's device.
void paintPage(QPainter& painter, const PageModel& model, int pageIndex, double zoom = 1.0);

// Writes every page on the report's exact paper. Throws std::invalid_argument for a model
// without pages and std::runtime_error when the file cannot be written.
void writePdf(const PageModel& model, const QString& path);

// Puts the report's paper and margins on the printer, keeping the orientation chosen for it.
void preparePrinter(QPrinter& printer, const PageSettings& page);

// Prints the pages the printer's page range selects, in the copies it asks for, on the
// report's paper (see preparePrinter()); returns how many pages were sent, 0 when the range
// selects none. Throws std::runtime_error when the printer cannot be opened.
int printPages(const PageModel& model, QPrinter& printer);

}
