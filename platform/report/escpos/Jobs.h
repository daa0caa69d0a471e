#pragma once
#include "platform/report/PageModel.h"
#include "platform/report/escpos/PrinterSettings.h"
#include "platform/report/escpos/TextLayout.h"

#include <QByteArray>
#include <QSet>

// Whole print jobs, built in memory before a byte is sent.
namespace escpos {

// Initialise, the pages as one raster (see report::rollImage()), then feed and cut.
QByteArray imageJob(const report::PageModel& model, const PrinterSettings& printer);

// Initialise, code page 860, the font, the lines of `layout`, then feed and cut.
QByteArray textJob(const TextLayout& layout, bool cut);

// The job for the printer's mode; `emphasised` names the items whose line prints large in text
// mode (see layOutText()).
QByteArray buildJob(const report::PageModel& model, const PrinterSettings& printer, const QSet<QString>& emphasised);

}
