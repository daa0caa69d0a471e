#include "platform/settings/Xdg.h"

#include <QDir>

namespace settings {

QString xdgDir(const char* variable, const char* fallback)
{
    QString dir = qEnvironmentVariable(variable);
    return dir.isEmpty() ? QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback) : dir;
}

}
