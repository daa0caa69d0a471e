/*
 * Makes the data folder and judges whether a path holds a database this program can open.
 * checkIsOurDatabase reads the version and the table names over a short-lived connection and hands
 * them to whyNotOurDatabase, which decides from those values alone and never touches the file. The
 * two functions that return text give an empty one for "no objection". A lock held by someone else
 * is thrown as EDBEngineError, because trying again may help; a file judged not to be ours is an
 * EAliasError.
 */
#include "platform/db/SqliteFiles.h"

#include "platform/db/Errors.h"
#include "platform/db/SqlNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace db {
namespace {

// A look that writes nothing: only reads are made, so a rollback-journal file is left as it was
// found, and the -wal and -shm files a WAL file needs are removed again when the look closes as
// its last connection. (A read-only open would leave them behind.)
class Look {
public:
    Look(const QString& path, int busyTimeoutMs)
    {
        const QByteArray name = QFile::encodeName(path);
        // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database.
        // After a failed open the handle is usually still set: text() reads the reason from it and
        // the destructor closes it.
        if (sqlite3_open_v2(name.constData(), &m_h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            m_error = text();
        else
            sqlite3_busy_timeout(m_h, busyTimeoutMs); // another desk may be in the middle of a write
    }
    ~Look() { sqlite3_close_v2(m_h); }
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;

    // The values of a one-column query; empty with error() set when it fails.
    QStringList column(const char* sql)
    {
        QStringList values;
        // The first failure sticks: later queries are skipped, so a caller may run several and
        // test error() once at the end.
        if (!m_error.isEmpty())
            return values;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_h, sql, -1, &s, nullptr) != SQLITE_OK) {
            m_error = text();
            return values;
        }
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        // SQLITE_DONE is the one normal end of the loop. The text is taken before the finalize, as
        // a later call on the handle may replace it.
        if (rc != SQLITE_DONE)
            m_error = text();
        sqlite3_finalize(s);
        return values;
    }
    QString error() const { return m_error; }
    // The look could not read past another program's lock: trying again may help.
    bool locked() const { return m_code == SQLITE_BUSY || m_code == SQLITE_LOCKED; }

private:
    QString text()
    {
        // The low byte is the primary code, which is what locked() compares: SQLITE_BUSY_SNAPSHOT,
        // 517, becomes 5, SQLITE_BUSY. The handle is null only when SQLite had no memory for it.
        m_code = m_h ? sqlite3_errcode(m_h) & 0xff : SQLITE_NOMEM;
        return m_h ? QString::fromUtf8(sqlite3_errmsg(m_h)) : QStringLiteral("memória insuficiente");
    }

    sqlite3* m_h = nullptr;
    QString m_error;
    int m_code = SQLITE_OK;
};

}

void makePrivateFolders(const QString& folder)
{
    // Cleaning resolves the dots first: "/srv/a/../b" makes "/srv" and "/srv/b", never "/srv/a".
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString path;
    for (const QString& part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        // A folder that is already there keeps the permissions it has.
        if (QFileInfo(path).isDir())
            continue;
        const QByteArray name = QFile::encodeName(path);
        // Another process may create the folder between the test above and this call, so a failed
        // mkdir counts as an error only if there is still no folder.
        if (::mkdir(name.constData(), 0700) != 0 && !QFileInfo(path).isDir())
            throw EDBEngineError(QStringLiteral("Não foi possível criar a pasta de dados %1").arg(path));
        ::chmod(name.constData(), 0700); // the umask may have taken some of it away
    }
}

QString whatKeepsFromOpening(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("O caminho %1 é uma pasta, não o arquivo de um banco de dados").arg(path);
    struct statvfs disk {};
    // statvfs needs a path that exists, so for a file still to be created its folder is asked. If
    // that call fails too, no objection is made here.
    const QByteArray name = QFile::encodeName(info.exists() ? path : info.absolutePath());
    if (::statvfs(name.constData(), &disk) == 0 && (disk.f_flag & ST_RDONLY))
        return QStringLiteral("O arquivo %1 está em um disco montado somente leitura; o programa precisa gravar nele").arg(path);
    return {};
}

QString whyNotOurDatabase(const QString& path, int version, const QStringList& tables, const QStringList& schemaTables,
                          int newestVersion)
{
    if (version > newestVersion)
        return QStringLiteral("O arquivo %1 foi gravado por uma versão mais nova do programa (versão %2 do banco; esta abre até a %3)")
            .arg(path)
            .arg(version)
            .arg(newestVersion);
    if (version < 0)
        return QStringLiteral("O arquivo %1 não é um banco de dados deste programa (versão %2 do banco)").arg(path).arg(version);
    QStringList missing;
    // `tables` is in lower case, so each schema name is lowered to compare, but reported as the
    // schema writes it.
    for (const QString& table : schemaTables)
        if (!tables.contains(table.toLower()))
            missing << table;
    if (!missing.isEmpty())
        return QStringLiteral("O arquivo %1 não é um banco de dados deste programa: faltam as tabelas %2")
            .arg(path, missing.join(QLatin1String(", ")));
    return {};
}

void checkIsOurDatabase(const SqliteOptions& o)
{
    // SQLite opens a zero-length file as a valid database without tables, so it is refused here
    // with a message of its own.
    if (QFileInfo(o.path).size() == 0)
        throw EAliasError(QStringLiteral("O arquivo %1 está vazio: não é um banco de dados deste programa").arg(o.path));
    Look look(o.path, o.busyTimeoutMs);
    const QStringList version = look.column("PRAGMA user_version");
    const QStringList tables = look.column("SELECT lower(name) FROM sqlite_schema WHERE type = 'table'");
    // The lock is tested first: a busy file says nothing about whose database it is.
    if (!look.error().isEmpty() && look.locked())
        throw EDBEngineError(lockedText(look.error()));
    if (!look.error().isEmpty())
        throw EAliasError(QStringLiteral("O arquivo %1 não é um banco de dados deste programa (%2)").arg(o.path, look.error()));
    const QString notOurs = whyNotOurDatabase(o.path, version.value(0).toInt(), tables, tablesOf(o.schema), o.schemaVersion);
    if (!notOurs.isEmpty())
        throw EAliasError(notOurs);
}

}
