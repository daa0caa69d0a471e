/*
 * Turns an alias name into the settings a database is opened with. resolveAlias finds the alias
 * file, takes the section that matches the name and checks it by its driver, leaving the server
 * settings to readServer; what it refuses ends in an EAliasError. When the file at the usual place
 * is missing, the default alias still resolves, to an SQLite database in the user's data folder.
 * Apart from that, the code holds the question about creating a database, shared by the whole
 * program, which mayCreateDatabase asks.
 */
#include "platform/db/Alias.h"

#include "platform/db/Errors.h"
#include "platform/settings/Xdg.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace db {
namespace {

const QString defaultAlias = QStringLiteral("Vorquell");

// A password in the alias file would sit in the clear in every desk's configuration: the
// PostgreSQL client's own password file or service file holds it instead.
void readServer(QSettings& ini, const QString& alias, AliasSettings& s)
{
    // childKeys lists the keys of the group now open, so the caller must have called beginGroup
    // for the alias before this.
    for (const QString& key : ini.childKeys())
        if (key.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0)
            throw EAliasError(QStringLiteral("Alias %1: a senha não vai no arquivo de aliases; ponha-a em ~/.pgpass ou no arquivo de serviço").arg(alias));
    s.host = ini.value("host").toString();
    s.port = ini.value("port").toString();
    s.database = ini.value("database").toString();
    s.user = ini.value("user").toString();
    s.service = ini.value("service").toString();
    s.sslmode = ini.value("sslmode").toString();
    s.sslrootcert = ini.value("sslrootcert").toString();
    if (s.service.isEmpty() && s.database.isEmpty())
        throw EAliasError(QStringLiteral("Alias %1: driver=postgres pede database= ou service=").arg(alias));
}

// The static is built on first use, so a question can be installed during start-up whatever order
// the program's other statics are built in.
CreationQuestion& creationQuestion()
{
    static CreationQuestion ask;
    return ask;
}

}

void setCreationQuestion(CreationQuestion ask) { creationQuestion() = std::move(ask); }

// askBeforeCreating is not looked at here: the caller decides whether a question is due.
bool mayCreateDatabase(const QString& path) { return !creationQuestion() || creationQuestion()(path); }

QString aliasFilePath()
{
    // A variable set to an empty text counts as not set, here and in the check resolveAlias makes.
    QString path = qEnvironmentVariable("VORQUELL_ALIASES");
    return path.isEmpty() ? settings::xdgDir("XDG_CONFIG_HOME", ".config") + QStringLiteral("/vorquell/aliases.ini") : path;
}

QString defaultDatabasePath() { return settings::xdgDir("XDG_DATA_HOME", ".local/share") + QStringLiteral("/vorquell/vorquell.sqlite"); }

// A file named in VORQUELL_ALIASES must be there: without it the program would open the default
// database instead, and orders would go where the operator did not mean.
AliasSettings resolveAlias(const QString& alias)
{
    const QString file = aliasFilePath();
    QFileInfo info(file);
    if (!info.exists()) {
        if (!qEnvironmentVariableIsEmpty("VORQUELL_ALIASES"))
            throw EAliasError(QStringLiteral("O arquivo de aliases %1, indicado em VORQUELL_ALIASES, não existe").arg(file));
        if (alias.compare(defaultAlias, Qt::CaseInsensitive) != 0)
            throw EAliasError(QStringLiteral("Alias de banco de dados desconhecido: %1").arg(alias));
        AliasSettings s;
        s.driver = QStringLiteral("sqlite");
        s.path = defaultDatabasePath();
        return s;
    }
    if (!info.isReadable() || info.isDir())
        throw EAliasError(QStringLiteral("Não foi possível ler o arquivo de aliases %1").arg(file));
    QSettings ini(file, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw EAliasError(QStringLiteral("Não foi possível ler o arquivo de aliases %1").arg(file));
    // The file's own spelling of the name is kept for beginGroup. Of two sections that differ only
    // in letter case, the later one in childGroups wins.
    QString group;
    for (const QString& g : ini.childGroups())
        if (g.compare(alias, Qt::CaseInsensitive) == 0)
            group = g;
    if (group.isEmpty())
        throw EAliasError(QStringLiteral("Alias de banco de dados desconhecido: %1 (arquivo de aliases %2)").arg(alias, file));
    ini.beginGroup(group);
    AliasSettings s;
    // A section without a driver line is SQLite, and "Postgres" is accepted as "postgres".
    s.driver = ini.value("driver", "sqlite").toString().toLower();
    if (s.driver == QLatin1String("postgres")) {
        readServer(ini, alias, s);
        if (!s.sslrootcert.isEmpty() && QFileInfo(s.sslrootcert).isRelative())
            s.sslrootcert = info.absoluteDir().filePath(s.sslrootcert);
    } else if (s.driver == QLatin1String("sqlite")) {
        s.path = ini.value("path").toString();
        if (s.path.isEmpty())
            throw EAliasError(QStringLiteral("Alias %1: falta o caminho do banco de dados (path=) em %2").arg(alias, file));
        // Relative paths count from the alias file's folder, not from the working directory:
        // path=data/a.sqlite in /srv/v/aliases.ini gives /srv/v/data/a.sqlite.
        if (QFileInfo(s.path).isRelative())
            s.path = info.absoluteDir().filePath(s.path);
        // A folder that is not there is a typing error or a share not mounted, never a place for a
        // new database.
        const QFileInfo folder(QFileInfo(s.path).absolutePath());
        if (!folder.isDir())
            throw EAliasError(QStringLiteral("O banco de dados %1 não pode ser aberto: a pasta %2 não existe").arg(s.path, folder.filePath()));
        s.askBeforeCreating = true;
    } else {
        throw EAliasError(QStringLiteral("Alias %1: driver de banco de dados desconhecido '%2'").arg(alias, s.driver));
    }
    // Read for both drivers. An empty value must stay empty, since that selects the program's own
    // folder.
    s.backupDir = ini.value("backup_dir").toString();
    if (!s.backupDir.isEmpty() && QFileInfo(s.backupDir).isRelative())
        s.backupDir = info.absoluteDir().filePath(s.backupDir);
    // toInt gives 0 for text it cannot read, and 0 is an accepted timeout, so only ok tells "abc"
    // from "0".
    bool ok = true;
    s.busyTimeoutMs = ini.value("busy_timeout_ms", 5000).toInt(&ok);
    if (!ok || s.busyTimeoutMs < 0)
        throw EAliasError(QStringLiteral("Alias %1: busy_timeout_ms deve ser um número de milissegundos").arg(alias));
    return s;
}

}
