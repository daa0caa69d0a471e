#pragma once
#include <QString>

namespace settings {

// What belongs to one desk (its caller ID line, its receipt printer) lives in this INI file:
// $VORQUELL_MESA if set, else $XDG_CONFIG_HOME/vorquell/mesa.ini. A missing file means no
// such devices; the alias file stays the alias file.
QString deskSettingsPath();

}
