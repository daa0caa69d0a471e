/*
 * Turns a page model into the complete bytes of one print job, either as a painted image or as
 * lines of text, depending on the printer's mode. Both kinds start by resetting the printer and
 * end with a cut or a feed.
 */
#include "platform/report/escpos/Jobs.h"

#include "platform/report/RollImage.h"
#include "platform/report/escpos/CodePage860.h"
#include "platform/report/escpos/Commands.h"

namespace escpos {

namespace {

// Without a cutter the last line must still pass the tear bar.
QByteArray ending(bool cut) { return cut ? feedAndCut() : feedLines(4); }

}

QByteArray imageJob(const report::PageModel& model, const PrinterSettings& printer)
{
    return initialise() + raster(report::rollImage(model, printer.dots, printer.dotsPerMm())) + ending(printer.cut);
}

QByteArray textJob(const TextLayout& layout, bool cut)
{
    // The reset comes first, as it would undo a code page or font chosen before it.
    QByteArray job = initialise() + selectCodePage(codePage860) + selectSmallFont(layout.smallFont);
    for (const TextLine& line : layout.lines) {
        if (line.large)
            job += setDoubleSize(true);
        int column = 0;
        for (const TextRun& run : line.runs) {
            // Spaces fill the gap from the end of the previous run: after four characters at
            // column 0, a run at column 10 gets six.
            job += QByteArray(run.column - column, ' ');
            if (run.bold)
                job += setBold(true);
            job += run.text;
            if (run.bold)
                job += setBold(false);
            column = run.column + int(run.text.size());
        }
        job += '\n';
        // Normal size returns only after the line feed, so the whole line is printed large.
        if (line.large)
            job += setDoubleSize(false);
    }
    return job + ending(cut);
}

QByteArray buildJob(const report::PageModel& model, const PrinterSettings& printer, const QSet<QString>& emphasised)
{
    if (printer.mode == Mode::Text)
        return textJob(layOutText(model, printer.dots, emphasised), printer.cut);
    return imageJob(model, printer);
}

}
