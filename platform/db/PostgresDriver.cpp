#include "platform/db/PostgresDriver.h"

#include "platform/db/Errors.h"
#include "platform/db/OwnTransaction.h"
#include "platform/db/PostgresCursor.h"
#include "platform/db/PostgresGuard.h"
#include "platform/db/PostgresStatement.h"
#include "platform/db/ServerSecurity.h"
#include "platform/db/SqlNames.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace db {
namespace {

const QString versionTable = QStringLiteral("vorquell_schema");
// For the rest of a transaction that builds the schema: the tables it makes go to the shop's
// schema, the first one named, where the sessions' own path names the catalogue first.
const QString intoShopSchema = QStringLiteral("SET LOCAL search_path = public, pg_catalog");

struct Settings {
    std::vector<QByteArray> keys, values;
    int busyTimeoutMs;
    QString where;
    ServerTls tls;
};

Settings settingsOf(const PostgresOptions& o)
{
    Settings s{{}, {}, o.busyTimeoutMs, {}, serverTls(o.host, o.service, o.sslmode, o.sslrootcert)};
    for (auto& [key, value] : postgresParameters(o)) {
        s.keys.push_back(key);
        s.values.push_back(value);
    }
    s.where = o.service.isEmpty() ? QStringLiteral("%1:%2/%3").arg(o.host, o.port, o.database)
                                  : QStringLiteral("service %1").arg(o.service);
    return s;
}

class PostgresConnection final : public Connection {
public:
    explicit PostgresConnection(Settings s) : m_settings(std::move(s))
    {
        m_main = std::make_shared<PostgresLink>(m_settings.keys, m_settings.values, m_settings.busyTimeoutMs, m_settings.where,
                                                  m_settings.tls.rootCert);
    }

    std::unique_ptr<Statement> prepare(const QString& sql) override
    {
        return std::unique_ptr<Statement>(PostgresStatement::prepared(m_main, sql));
    }
    // Readers run on a connection of their own, so that the program's transaction neither sees
    // into them nor is ended by a failed read.
    std::unique_ptr<Statement> prepareReader(const QString& sql) override
    {
        return std::make_unique<PostgresCursor>(reader(), sql);
    }
    std::unique_ptr<Statement> prepareReaderLookup(const QString& sql) override
    {
        return std::unique_ptr<Statement>(PostgresStatement::prepared(reader(), sql));
    }

    void exec(const QString& sql) override { m_main->exec(sql.toUtf8()); }

    qint64 insertRow(Statement& insert) override
    {
        auto& s = static_cast<PostgresStatement&>(insert);
        s.returnRowId();
        s.step();
        const qint64 rid = s.value(0, ColumnType::Integer).toLongLong();
        s.reset();
        return rid;
    }

    qint64 changes() const override { return m_main->changes; }
    // The transaction's start goes with its first statement, and a transaction that sent none
    // ends without a word to the server.
    void begin() override { m_main->beginWithNext(); }
    void commit() override
    {
        if (!m_main->dropUnsentBegin())
            m_main->exec("COMMIT");
    }
    void rollback() override
    {
        if (!m_main->dropUnsentBegin() && m_main->inTransaction())
            m_main->exec("ROLLBACK");
    }
    bool inTransaction() const override { return m_main->inTransaction(); }

    bool tableExists(const QString& table) override
    {
        const QStringList found = catalogueTexts("SELECT 1 FROM pg_class c WHERE c.relkind IN ('r'::\"char\", 'p', 'v') "
                                                 "AND c.relname = lower(?::text)::name AND pg_table_is_visible(c.oid)",
                                                 table);
        return !found.isEmpty();
    }

    QStringList indexColumns(const QString& index) override
    {
        return catalogueTexts("SELECT a.attname FROM pg_class ic JOIN pg_index i ON i.indexrelid = ic.oid "
                              "CROSS JOIN LATERAL unnest(i.indkey) WITH ORDINALITY AS k(attnum, n) "
                              "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum "
                              "WHERE ic.relname = lower(?::text)::name AND pg_table_is_visible(ic.oid) ORDER BY k.n",
                              index);
    }

    bool uniqueOn(const QString& table, const QString& column) override
    {
        return readValue(QStringLiteral("SELECT count(*) FROM pg_index i JOIN pg_class t ON t.oid = i.indrelid "
                                        "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0] "
                                        "WHERE t.relname = lower(?::text)::name AND pg_table_is_visible(t.oid) AND i.indisunique "
                                        "AND i.indisvalid AND i.indnkeyatts = 1 AND i.indexprs IS NULL AND i.indpred IS NULL "
                                        "AND a.attname = lower(?::text)::name"),
                         ColumnType::Integer, {table, column})
                   .toInt()
            > 0;
    }

    QString engineName() const override { return QStringLiteral("postgres"); }
    // The indexes are built with nulls first (see the schema), so either order walks them.
    QString nullsFirst(bool descending) const override
    {
        return descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
    }
    // lower() folds accented letters as the database's character type says: a UTF-8 one.
    QString startsWithIgnoringCase(const QString& column) const override
    {
        return QStringLiteral("starts_with(lower(%1::text), lower(?::text))").arg(column);
    }
    // A column described as a whole number is of an integer type here, and holds nothing else.
    QString asWholeNumber(const QString& column) const override { return column; }
    QString foldedPrefixRange(const QString& column) const override
    {
        return QStringLiteral("lower(%1::text) COLLATE \"C\" >= lower(?::text) AND lower(%1::text) COLLATE \"C\" < "
                              "lower(?::text) || U&'\\+10FFFF'::text")
            .arg(column);
    }

    int storedSchemaVersion() override
    {
        if (!tableExists(versionTable))
            return 0;
        // Locked, so that of two programs upgrading at once the second finds the new version.
        if (inTransaction())
            exec(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(versionTable));
        return readValue(QStringLiteral("SELECT max(version) FROM %1").arg(versionTable)).toInt();
    }
    void storeSchemaVersion(int version) override
    {
        auto s = prepare(QStringLiteral("UPDATE %1 SET version = ?").arg(versionTable));
        s->bind(0, version);
        s->step();
        s->reset();
    }

    QString lockRowClause() const override { return QStringLiteral(" FOR UPDATE"); }
    void lockTable(const QString& table) override { exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table)); }
    int session() const override { return m_main->session(); }
    quint64 failures() const override { return m_main->failures; }
    quint64 exchanges() const override { return m_main->exchanges; }
    Connection* separateWriter() override
    {
        if (!m_writer)
            m_writer = std::make_unique<PostgresConnection>(m_settings);
        return m_writer.get();
    }
    const QString& where() const { return m_settings.where; }
    QString notice() const override { return m_settings.tls.notice; }

private:
    std::shared_ptr<PostgresLink> reader()
    {
        if (!m_reader)
            m_reader = std::make_shared<PostgresLink>(m_settings.keys, m_settings.values, m_settings.busyTimeoutMs, m_settings.where,
                                                      m_settings.tls.rootCert, true);
        return m_reader;
    }

    Settings m_settings;
    std::shared_ptr<PostgresLink> m_main;
    std::shared_ptr<PostgresLink> m_reader;
    std::unique_ptr<PostgresConnection> m_writer;
};

// The schema's texts are written for both engines; here the row identity becomes a column of
// the server's own numbering, and every index keeps nulls first, as the layer orders its keys.
QString forPostgres(QString statement)
{
    statement = forEngine(statement, QStringLiteral("postgres"));
    statement.replace(QLatin1String("{rowid}"), QLatin1String("BIGSERIAL PRIMARY KEY"));
    static const QRegularExpression index(QStringLiteral("^(CREATE (?:UNIQUE )?INDEX \\w+ ON \\w+ \\()([^)]*)(\\).*)$"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = index.match(statement);
    if (!m.hasMatch())
        return statement;
    QStringList cols;
    for (const QString& c : m.captured(2).split(QLatin1Char(',')))
        cols << c.trimmed() + QStringLiteral(" NULLS FIRST");
    // Folded names in the order of their code points, whatever the database's collation, so
    // that a prefix is a range of the index.
    return replaceFolded(m.captured(1) + cols.join(QLatin1String(", ")) + m.captured(3),
                         QStringLiteral("(lower(%1)) COLLATE \"C\""));
}

int tablesIn(Connection& c)
{
    return c.readValue(QStringLiteral("SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                      "WHERE n.nspname = 'public'::name AND c.relkind IN ('r'::\"char\", 'p', 'v', 'm', 'f')"))
        .toInt();
}

// An empty database gets the whole schema in one transaction. Two programs starting at once on
// it meet at a lock of the transaction: the second finds the tables there and builds nothing.
void createIfEmpty(Connection& c, const PostgresOptions& o)
{
    if (tablesIn(c) > 0)
        return;
    OwnTransaction transaction(c);
    c.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('%1'::text))").arg(versionTable));
    if (tablesIn(c) == 0) {
        c.exec(intoShopSchema);
        for (const QString& statement : o.schema)
            c.exec(forPostgres(statement));
        for (const SchemaStep& step : o.upgrades)
            if (step.version <= o.schemaVersion)
                for (const QString& statement : step.statements)
                    if (const QString sql = forPostgres(statement); !sql.isEmpty())
                        c.exec(sql);
        c.exec(QStringLiteral("CREATE TABLE %1 (version INTEGER NOT NULL)").arg(versionTable));
        c.exec(QStringLiteral("INSERT INTO %1 (version) VALUES (%2)").arg(versionTable).arg(o.schemaVersion));
    }
    transaction.commit();
}

// The tables the schema makes: a database without one of them is not this program's.
QStringList missingTables(Connection& c, const QStringList& schema)
{
    QStringList missing;
    for (const QString& table : tablesOf(schema))
        if (!c.tableExists(table))
            missing << table;
    return missing;
}

} // namespace

std::vector<std::pair<QByteArray, QByteArray>> postgresParameters(const PostgresOptions& o)
{
    const ServerTls tls = serverTls(o.host, o.service, o.sslmode, o.sslrootcert);
    std::vector<std::pair<QByteArray, QByteArray>> p;
    auto add = [&](const char* key, const QString& value) {
        if (!value.isEmpty())
            p.emplace_back(key, value.toUtf8());
    };
    add("service", o.service);
    add("host", o.host);
    add("port", o.port);
    add("dbname", o.database);
    add("user", o.user);
    add("sslmode", tls.sslmode);
    add("sslrootcert", tls.rootCert);
    if (tls.channelBinding)
        add("channel_binding", QStringLiteral("require"));
    add("client_encoding", QStringLiteral("UTF8"));
    add("application_name", QStringLiteral("vorquell"));
    add("connect_timeout", QStringLiteral("10"));
    return p;
}

std::unique_ptr<Connection> openPostgres(const PostgresOptions& o)
{
    Settings settings = settingsOf(o);
    // Said before any connection is tried, so that no password is offered to a server the desk
    // cannot check.
    if (!settings.tls.rootCert.isEmpty() && !QFileInfo(settings.tls.rootCert).isFile())
        throw EAliasError(unverifiedServerText(settings.where, settings.tls.rootCert, {}));
    auto conn = std::make_unique<PostgresConnection>(std::move(settings));
    refuseForeignObjects(*conn, conn->where());
    createIfEmpty(*conn, o);
    const QString notOurs = QStringLiteral("O banco de dados %1 não é um banco de dados deste programa: %2");
    const int version = conn->storedSchemaVersion();
    if (version == 0)
        throw EAliasError(notOurs.arg(conn->where(), QStringLiteral("tem tabelas de outro programa")));
    if (version > o.schemaVersion)
        throw EAliasError(QStringLiteral("O banco de dados %1 foi gravado por uma versão mais nova do programa (versão %2 do banco; "
                                         "esta abre até a %3)")
                              .arg(conn->where())
                              .arg(version)
                              .arg(o.schemaVersion));
    const QStringList missing = missingTables(*conn, o.schema);
    if (!missing.isEmpty())
        throw EAliasError(notOurs.arg(conn->where(), QStringLiteral("faltam as tabelas %1").arg(missing.join(QLatin1String(", ")))));
    std::vector<SchemaStep> steps;
    for (SchemaStep step : o.upgrades) {
        for (QString& statement : step.statements)
            statement = forPostgres(statement);
        step.statements.prepend(intoShopSchema); // as a new database's tables are made
        steps.push_back(std::move(step));
    }
    upgradeSchema(*conn, version, o.schemaVersion, steps);
    return conn;
}

}
