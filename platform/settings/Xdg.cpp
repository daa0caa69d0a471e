#include "platform/settings/Xdg.h"

#include <QDir>

namespace settings {

// A relative value is ignored, as the base-directory rules say: it would name another folder
// from each working folder the program starts in.
QString xdgDir(const char* variable, const char* fallback)
{
    QString dir = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(dir) ? dir : QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
}

}
