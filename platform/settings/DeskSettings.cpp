/*
 * Picks the desk's INI path; an override variable set to empty counts as unset.
 */
#include "platform/settings/DeskSettings.h"

#include "platform/settings/Xdg.h"

namespace settings {

QString deskSettingsPath()
{
    QString path = qEnvironmentVariable("VORQUELL_MESA");
    return path.isEmpty() ? xdgDir("XDG_CONFIG_HOME", ".config") + QStringLiteral("/vorquell/mesa.ini") : path;
}

}
