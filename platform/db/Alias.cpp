#include "platform/db/Alias.h"

#include "platform/db/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace db {
namespace {

QString xdgDir(const char* variable, const char* fallback)
{
    QString dir = qEnvironmentVariable(variable);
    return dir.isEmpty() ? QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback) : dir;
}

const QString defaultAlias = QStringLiteral("Vorquell");

}

QString aliasFilePath()
{
    QString path = qEnvironmentVariable("VORQUELL_ALIASES");
    return path.isEmpty() ? xdgDir("XDG_CONFIG_HOME", ".config") + QStringLiteral("/vorquell/aliases.ini") : path;
}

QString defaultDatabasePath() { return xdgDir("XDG_DATA_HOME", ".local/share") + QStringLiteral("/vorquell/vorquell.sqlite"); }

AliasSettings resolveAlias(const QString& alias)
{
    const QString file = aliasFilePath();
    QFileInfo info(file);
    if (!info.exists()) {
        if (alias.compare(defaultAlias, Qt::CaseInsensitive) != 0)
            throw EDBEngineError(QStringLiteral("Unknown database alias: %1").arg(alias));
        return {QStringLiteral("sqlite"), defaultDatabasePath(), 5000, {}};
    }
    if (!info.isReadable() || info.isDir())
        throw EDBEngineError(QStringLiteral("Cannot read the alias file %1").arg(file));
    QSettings ini(file, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw EDBEngineError(QStringLiteral("Cannot read the alias file %1").arg(file));
    QString group;
    for (const QString& g : ini.childGroups())
        if (g.compare(alias, Qt::CaseInsensitive) == 0)
            group = g;
    if (group.isEmpty())
        throw EDBEngineError(QStringLiteral("Unknown database alias: %1 (alias file %2)").arg(alias, file));
    ini.beginGroup(group);
    AliasSettings s;
    s.driver = ini.value("driver", "sqlite").toString().toLower();
    if (s.driver != QLatin1String("sqlite"))
        throw EDBEngineError(QStringLiteral("Alias %1: unknown database driver '%2'").arg(alias, s.driver));
    s.path = ini.value("path").toString();
    if (s.path.isEmpty())
        throw EDBEngineError(QStringLiteral("Alias %1: no database path in %2").arg(alias, file));
    if (QFileInfo(s.path).isRelative())
        s.path = info.absoluteDir().filePath(s.path);
    s.backupDir = ini.value("backup_dir").toString();
    if (!s.backupDir.isEmpty() && QFileInfo(s.backupDir).isRelative())
        s.backupDir = info.absoluteDir().filePath(s.backupDir);
    bool ok = true;
    s.busyTimeoutMs = ini.value("busy_timeout_ms", 5000).toInt(&ok);
    if (!ok || s.busyTimeoutMs < 0)
        throw EDBEngineError(QStringLiteral("Alias %1: busy_timeout_ms must be a number of milliseconds").arg(alias));
    return s;
}

}
