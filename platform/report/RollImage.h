#pragma once
#include "platform/report/PageModel.h"

#include <QImage>

namespace report {

// The pages of a model as one strip of a paper roll `dots` wide, for a printer that prints
// `dotsPerMm` dots to the millimetre: each page's printed area (from its top margin to the foot
// of its lowest item, between its side margins) painted as the preview paints it, shrunk to the
// roll's width where it is wider and centred where it is narrower, one page below the other.
// Black and white only (Format_Mono, 1 = black), as a thermal head prints: text is drawn without
// anti-aliasing, so every dot is either the text's or the paper's.
// Throws std::invalid_argument for a roll of no width or no resolution.
QImage rollImage(const PageModel& model, int dots, double dotsPerMm);

}
