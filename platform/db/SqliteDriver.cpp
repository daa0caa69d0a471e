#include "platform/db/SqliteDriver.h"

#include "platform/db/SqlNames.h"

#include "platform/db/Errors.h"
#include "platform/db/IsoText.h"
#include "platform/db/SqliteFiles.h"
#include "platform/db/SqliteFunctions.h"
#include "platform/db/SqlNames.h"
#include "platform/db/Wait.h"

#include <QDate>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {
namespace {

QString errorOf(sqlite3* h)
{
    QString text = QString::fromUtf8(sqlite3_errmsg(h));
    const int code = sqlite3_errcode(h) & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED ? lockedText(text) : text;
}

[[noreturn]] void fail(sqlite3* h) { throw EDBEngineError(errorOf(h)); }

void execOn(sqlite3* h, const QString& sql)
{
    int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    waitOver();
    if (rc != SQLITE_OK)
        fail(h);
}

// Waits for another program's lock up to the alias's time, in short naps, so that the window
// layer can show the wait and repaint while it lasts.
struct BusyWait {
    int timeoutMs;
    QElapsedTimer since;
};

int busyHandler(void* data, int attempt)
{
    auto* wait = static_cast<BusyWait*>(data);
    if (attempt == 0)
        wait->since.start();
    const qint64 elapsed = wait->since.elapsed();
    if (elapsed >= wait->timeoutMs)
        return 0;
    waitPolled(int(elapsed));
    sqlite3_sleep(int(std::min<qint64>(20, wait->timeoutMs - elapsed)));
    return 1;
}

ColumnType typeFromDeclaration(const char* decl, int* size)
{
    QString d = QString::fromLatin1(decl ? decl : "").trimmed().toUpper();
    if (size)
        *size = 0;
    if (d.startsWith("INT") || d == "BIGINT")
        return ColumnType::Integer;
    if (d.startsWith("BOOL"))
        return ColumnType::Boolean;
    if (d == "DATE")
        return ColumnType::Date;
    if (d == "TIME")
        return ColumnType::Time;
    if (d.startsWith("DOUBLE") || d.startsWith("REAL") || d.startsWith("NUMERIC") || d.startsWith("FLOAT"))
        return ColumnType::Money;
    if (size) {
        const qsizetype open = d.indexOf('('), close = d.indexOf(')');
        *size = open > 0 && close > open ? d.mid(open + 1, close - open - 1).toInt() : 255;
    }
    return ColumnType::Text;
}

class SqliteStatement final : public Statement {
public:
    SqliteStatement(sqlite3* h, sqlite3_stmt* s) : m_h(h), m_s(s) {}
    ~SqliteStatement() override { sqlite3_finalize(m_s); }

    void bind(int index, const QVariant& v) override
    {
        int i = index + 1, rc;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(m_s, i);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
                rc = sqlite3_bind_int64(m_s, i, v.toLongLong());
                break;
            case QMetaType::Bool:
                rc = sqlite3_bind_int(m_s, i, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(m_s, i, v.toDouble());
                break;
            case QMetaType::QDate:
                rc = bindText(i, isoDateText(v.toDate()));
                break;
            case QMetaType::QTime:
                rc = bindText(i, isoTimeText(v.toTime()));
                break;
            default:
                rc = bindText(i, v.toString());
            }
        }
        if (rc != SQLITE_OK)
            fail(m_h);
    }

    bool step() override
    {
        int rc = sqlite3_step(m_s);
        waitOver();
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        QString text = errorOf(m_h);
        sqlite3_reset(m_s);
        throw EDBEngineError(text);
    }

    int columnCount() const override { return sqlite3_column_count(m_s); }
    QString columnName(int c) const override { return QString::fromUtf8(sqlite3_column_name(m_s, c)); }
    ColumnType declaredType(int c, int* size) const override
    {
        return typeFromDeclaration(sqlite3_column_decltype(m_s, c), size);
    }

    QVariant value(int c, ColumnType as) const override
    {
        if (sqlite3_column_type(m_s, c) == SQLITE_NULL)
            return {};
        switch (as) {
        case ColumnType::Integer:
            return QVariant(qint64(sqlite3_column_int64(m_s, c)));
        case ColumnType::Money:
            return QVariant(sqlite3_column_double(m_s, c));
        case ColumnType::Boolean:
            return QVariant(sqlite3_column_int64(m_s, c) != 0);
        case ColumnType::Date: {
            QDate d = isoDate(raw(c), sqlite3_column_bytes(m_s, c));
            return d.isValid() ? QVariant(d) : QVariant();
        }
        case ColumnType::Time: {
            QTime t = isoTime(raw(c), sqlite3_column_bytes(m_s, c));
            return t.isValid() ? QVariant(t) : QVariant();
        }
        case ColumnType::Text:
            break;
        }
        return QVariant(text(c));
    }

    // The typed twin of value(), for readers that keep many rows: no QVariant on the way. A null
    // reads as 0 or as a null pointer, so its type is asked only then (reading a value by a type
    // does not change the type the engine reports for it).
    void read(int c, ColumnType as, ColumnValue& out) const override
    {
        out.kind = ColumnValue::Null;
        out.bits = 0;
        switch (as) {
        case ColumnType::Integer:
        case ColumnType::Boolean: {
            const qint64 v = sqlite3_column_int64(m_s, c);
            if (v == 0 && isNull(c))
                return;
            out.kind = as == ColumnType::Integer ? ColumnValue::Integer : ColumnValue::Boolean;
            out.bits = as == ColumnType::Integer ? v : v != 0;
            return;
        }
        case ColumnType::Money: {
            const double d = sqlite3_column_double(m_s, c);
            if (d == 0 && isNull(c))
                return;
            std::memcpy(&out.bits, &d, sizeof d);
            out.kind = ColumnValue::Real;
            return;
        }
        case ColumnType::Date: {
            const char* p = raw(c);
            if (!p && isNull(c))
                return;
            const int size = sqlite3_column_bytes(m_s, c);
            if (isoJulianDay(p, size, out.bits)) {
                out.kind = ColumnValue::Date;
            } else if (const QDate d = isoDate(p, size); d.isValid()) {
                out.kind = ColumnValue::Date;
                out.bits = d.toJulianDay();
            }
            return;
        }
        case ColumnType::Time: {
            const char* p = raw(c);
            if (!p && isNull(c))
                return;
            const int size = sqlite3_column_bytes(m_s, c);
            if (int msecs; isoMsecs(p, size, msecs)) {
                out.kind = ColumnValue::Time;
                out.bits = msecs;
            } else if (const QTime t = isoTime(p, size); t.isValid()) {
                out.kind = ColumnValue::Time;
                out.bits = t.msecsSinceStartOfDay();
            }
            return;
        }
        case ColumnType::Text: {
            const char* p = raw(c);
            if (!p && isNull(c))
                return;
            out.kind = ColumnValue::Text;
            out.text = QString::fromUtf8(p, sqlite3_column_bytes(m_s, c));
            return;
        }
        }
    }

    void reset() override
    {
        sqlite3_reset(m_s);
        sqlite3_clear_bindings(m_s);
    }
    // The engine runs in the program: a step never waits on another machine.
    int rowsAtHand() const override { return std::numeric_limits<int>::max(); }

private:
    int bindText(int i, const QString& s) { return bindText(i, s.toUtf8()); }
    int bindText(int i, const QByteArray& u) { return sqlite3_bind_text(m_s, i, u.constData(), int(u.size()), SQLITE_TRANSIENT); }
    const char* raw(int c) const { return reinterpret_cast<const char*>(sqlite3_column_text(m_s, c)); }
    bool isNull(int c) const { return sqlite3_column_type(m_s, c) == SQLITE_NULL; }
    QString text(int c) const
    {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(m_s, c));
        return QString::fromUtf8(p, sqlite3_column_bytes(m_s, c));
    }

    sqlite3* m_h;
    sqlite3_stmt* m_s;
};

sqlite3* openHandle(const QString& path, int flags, BusyWait* wait)
{
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        QString text = h ? errorOf(h) : QStringLiteral("memória insuficiente");
        sqlite3_close(h);
        throw EDBEngineError(QStringLiteral("%1: %2").arg(text, path));
    }
    sqlite3_extended_result_codes(h, 0);
    sqlite3_busy_handler(h, busyHandler, wait);
    addSqliteFunctions(h);
    return h;
}

std::unique_ptr<Statement> prepareOn(sqlite3* h, const QString& sql)
{
    sqlite3_stmt* s = nullptr;
    QByteArray u = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(h, u.constData(), int(u.size()), &s, nullptr);
    waitOver(); // reading the schema may have waited
    if (rc != SQLITE_OK)
        fail(h);
    return std::make_unique<SqliteStatement>(h, s);
}

class SqliteConnection final : public Connection {
public:
    SqliteConnection(QString path, int busyMs) : m_path(std::move(path)), m_wait{busyMs, {}}
    {
        m_h = openHandle(m_path, SQLITE_OPEN_READWRITE, &m_wait);
    }
    ~SqliteConnection() override
    {
        for (sqlite3_stmt* s : {m_begin, m_commit, m_rollback})
            sqlite3_finalize(s);
        if (m_reader)
            sqlite3_close_v2(m_reader);
        sqlite3_close_v2(m_h);
    }

    std::unique_ptr<Statement> prepare(const QString& sql) override { return prepareOn(m_h, sql); }

    // A half-read statement on the writing connection would keep its autocommit changes from
    // committing until the statement ends, so long readers get a read-only connection of their own.
    std::unique_ptr<Statement> prepareReader(const QString& sql) override
    {
        if (!m_reader) {
            m_reader = openHandle(m_path, SQLITE_OPEN_READONLY, &m_wait);
            // A list's lookups go to random clients: with the engine's 2 MB cache, smaller than
            // 100,000 clients and their index, most of them read pages from the system again.
            execOn(m_reader, "PRAGMA cache_size=-16384");
        }
        return prepareOn(m_reader, sql);
    }

    void exec(const QString& sql) override { execOn(m_h, sql); }

    qint64 insertRow(Statement& insert) override
    {
        insert.step();
        insert.reset();
        return sqlite3_last_insert_rowid(m_h);
    }

    qint64 changes() const override { return sqlite3_changes64(m_h); }
    void begin() override { run(m_begin, "BEGIN IMMEDIATE"); }
    void commit() override { run(m_commit, "COMMIT"); }
    void rollback() override { run(m_rollback, "ROLLBACK"); }
    // A failed statement may have made the engine undo the whole transaction.
    bool inTransaction() const override { return !sqlite3_get_autocommit(m_h); }

    bool tableExists(const QString& table) override
    {
        return !catalogueTexts("SELECT 1 FROM sqlite_schema WHERE type='table' AND lower(name)=lower(?)", table).isEmpty();
    }

    QStringList indexColumns(const QString& index) override
    {
        return catalogueTexts("SELECT name FROM pragma_index_info(?) ORDER BY seqno", index);
    }

    bool uniqueOn(const QString& table, const QString& column) override
    {
        return readValue(QStringLiteral("SELECT count(*) FROM pragma_index_list(?1) AS l WHERE l.\"unique\" AND NOT l.partial "
                                        "AND (SELECT count(*) FROM pragma_index_info(l.name)) = 1 "
                                        "AND (SELECT lower(name) FROM pragma_index_info(l.name)) = lower(?2)"),
                         ColumnType::Integer, {table, column})
                   .toInt()
            > 0;
    }

    QString engineName() const override { return QStringLiteral("sqlite"); }
    // SQLite already sorts nulls first; saying so would keep it from walking an index.
    QString nullsFirst(bool) const override { return {}; }
    QString startsWithIgnoringCase(const QString& column) const override
    {
        return QStringLiteral("vq_starts_with(%1, ?)").arg(column);
    }
    // Text compares by its UTF-8 bytes, in the order of its code points: the folded texts that
    // begin with a folded prefix lie between it and it followed by the last code point.
    QString foldedPrefixRange(const QString& column) const override
    {
        return QStringLiteral("vq_fold(%1) >= vq_fold(?) AND vq_fold(%1) < vq_fold(?) || char(1114111)").arg(column);
    }
    int storedSchemaVersion() override
    {
        return readValue(QStringLiteral("PRAGMA user_version")).toInt();
    }
    void storeSchemaVersion(int version) override { exec(QStringLiteral("PRAGMA user_version=%1").arg(version)); }

private:
    // A transaction's own statements are prepared once: an order begins and commits two.
    void run(sqlite3_stmt*& s, const char* sql)
    {
        if (!s) {
            const int rc = sqlite3_prepare_v2(m_h, sql, -1, &s, nullptr);
            waitOver();
            if (rc != SQLITE_OK)
                fail(m_h);
        }
        const int rc = sqlite3_step(s);
        waitOver();
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
            sqlite3_reset(s);
            return;
        }
        const QString text = errorOf(m_h);
        sqlite3_reset(s);
        throw EDBEngineError(text);
    }

    sqlite3* m_h = nullptr;
    sqlite3* m_reader = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_rollback = nullptr;
    QString m_path;
    BusyWait m_wait;
};

// "{rowid}" in the schema's texts marks the hidden row identity each table carries;
// "{folded:Column}" the column as the typed searches compare it.
QString forSqlite(QString statement)
{
    statement = forEngine(statement, QStringLiteral("sqlite"));
    statement.replace(QLatin1String("{rowid}"), QLatin1String("INTEGER PRIMARY KEY"));
    return replaceFolded(statement, QStringLiteral("vq_fold(%1)"));
}

// The new database is built under a temporary name of this program's own and put in place
// only if no file is there yet, so the alias's path either does not exist or holds a complete
// database, whatever moment a crash strikes, and two programs starting at once on a new alias
// both open the one that was put in place first.
void createDatabase(const SqliteOptions& o)
{
    makePrivateFolders(QFileInfo(o.path).absolutePath());
    QByteArray temp = QFile::encodeName(o.path + QStringLiteral(".new-XXXXXX"));
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        throw EDBEngineError(QStringLiteral("Não foi possível criar o arquivo do banco de dados %1").arg(o.path));
    ::fchmod(fd, 0600); // its -wal and -shm files take the same mode
    ::close(fd);
    BusyWait wait{o.busyTimeoutMs, {}};
    sqlite3* h = nullptr;
    try {
        h = openHandle(QFile::decodeName(temp), SQLITE_OPEN_READWRITE, &wait);
        execOn(h, "PRAGMA synchronous=FULL");
        execOn(h, "BEGIN");
        for (const QString& statement : o.schema)
            execOn(h, forSqlite(statement));
        for (const SchemaStep& step : o.upgrades)
            if (step.version <= o.schemaVersion)
                for (const QString& statement : step.statements)
                    if (const QString sql = forSqlite(statement); !sql.isEmpty())
                        execOn(h, sql);
        execOn(h, QStringLiteral("PRAGMA user_version=%1").arg(o.schemaVersion));
        execOn(h, "COMMIT");
        // Put in place already in WAL mode: no program opening it has to change its mode while
        // others open it too.
        execOn(h, "PRAGMA journal_mode=WAL");
    } catch (...) {
        sqlite3_close_v2(h);
        ::unlink(temp.constData());
        throw;
    }
    sqlite3_close_v2(h);
    const QByteArray target = QFile::encodeName(o.path);
    int rc = ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    int error = rc == 0 ? 0 : errno;
    if (error == EINVAL) { // a file system without it: a hard link never replaces either
        rc = ::link(temp.constData(), target.constData());
        error = rc == 0 ? 0 : errno;
    }
    ::unlink(temp.constData()); // a no-op once renamed
    if (error != 0 && error != EEXIST)
        throw EDBEngineError(QStringLiteral("Não foi possível criar o arquivo do banco de dados %1").arg(o.path));
}

} // namespace

QString sqliteVersion() { return QString::fromLatin1(sqlite3_libversion()); }

std::unique_ptr<Connection> openSqlite(const SqliteOptions& o)
{
    // Before a new file is made, too: a read-only disk is no place for one.
    if (const QString kept = whatKeepsFromOpening(o.path); !kept.isEmpty())
        throw EAliasError(kept);
    if (!QFileInfo::exists(o.path))
        createDatabase(o);
    // Nothing is written to a file, not even its journal mode, until it is known to be ours.
    checkIsOurDatabase(o);
    auto conn = std::make_unique<SqliteConnection>(o.path, o.busyTimeoutMs);
    int version = conn->readValue(QStringLiteral("PRAGMA user_version")).toInt();
    // Asking for WAL mode on a file already in it can meet another program's lock without
    // waiting (while that program closes the file, say): it is asked only of a file not in it.
    const bool wal = conn->readValue(QStringLiteral("PRAGMA journal_mode"), ColumnType::Text)
                         .toString()
                         .compare(QLatin1String("wal"), Qt::CaseInsensitive)
                     == 0;
    if (!wal)
        conn->exec("PRAGMA journal_mode=WAL");
    conn->exec("PRAGMA synchronous=FULL");
    // A first-release file, with no version, takes every step.
    std::vector<SchemaStep> steps = o.upgrades;
    for (SchemaStep& step : steps)
        for (QString& statement : step.statements)
            statement = forSqlite(statement);
    upgradeSchema(*conn, version, o.schemaVersion, steps);
    return conn;
}

}
