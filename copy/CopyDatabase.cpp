#include "copy/CopyDatabase.h"

#include "data/base.h"
#include "platform/db/Alias.h"
#include "platform/db/Database.h"
#include "platform/db/Driver.h"
#include "platform/db/Errors.h"
#include "platform/db/OwnTransaction.h"
#include "platform/db/SqlNames.h"

#include <QFileInfo>
#include <map>
#include <memory>
#include <vector>

namespace dbcopy {
namespace {

// Parents before the rows that name them, the counters and the shop's data last.
const QStringList tables{"clientes", "produtos", "pedidos", "itens", "informativo", "loja"};

QStringList moneyColumns(const QString& table)
{
    if (table == QLatin1String("pedidos") || table == QLatin1String("itens"))
        return {QStringLiteral("Valor")};
    if (table == QLatin1String("produtos"))
        return {QStringLiteral("Preco_Unit")};
    return {};
}

std::unique_ptr<db::TDatabase> open(const QString& alias, const std::optional<db::AliasSettings>& settings = {})
{
    auto d = std::make_unique<db::TDatabase>(nullptr, alias);
    d->AliasName = alias;
    d->Settings = settings;
    TDados::useSchema(*d);
    d->setConnected(true);
    return d;
}

qint64 integer(db::Statement& s, int column) { return s.value(column, db::ColumnType::Integer).toLongLong(); }

// The source is read on its readers' connection only: while one of its statements stays open
// every later one reads the same moment, however many orders other desks take meanwhile.
enum class Side { target, source };

std::unique_ptr<db::Statement> prepareOn(db::Connection& c, Side side, const QString& sql)
{
    return side == Side::source ? c.prepareReader(sql) : c.prepare(sql);
}

// Money is summed row by row in whole cents, so both engines give the same exact figure.
TableFigures figuresOf(db::Connection& c, Side side, const QString& table)
{
    QString sql = QStringLiteral("SELECT COUNT(*)");
    const QStringList money = moneyColumns(table);
    for (const QString& column : money)
        sql += QStringLiteral(", SUM(CAST(ROUND(%1 * 100) AS BIGINT))").arg(column);
    auto s = prepareOn(c, side, sql + QStringLiteral(" FROM ") + table);
    TableFigures f;
    if (s->step()) {
        f.rows = integer(*s, 0);
        for (int i = 0; i < money.size(); ++i)
            f.cents[money[i]] = integer(*s, i + 1);
    }
    s->reset();
    return f;
}

Figures figuresOf(db::Connection& c, Side side)
{
    Figures all;
    for (const QString& table : tables)
        all[table] = figuresOf(c, side, table);
    return all;
}

// A database made by the program holds no rows but, perhaps, a counters row that drew nothing
// and the shop's row, empty.
bool holdsData(db::Connection& c, const Figures& figures)
{
    for (const QString& table : tables)
        if (table != QLatin1String("informativo") && table != QLatin1String("loja") && figures.at(table).rows > 0)
            return true;
    auto s = c.prepare(QStringLiteral("SELECT (SELECT COUNT(*) FROM informativo WHERE coalesce(Cliente, 0) <> 0 "
                                      "OR coalesce(Produto, 0) <> 0 OR coalesce(Pedido, 0) <> 0) + "
                                      "(SELECT COUNT(*) FROM loja WHERE coalesce(Nome, '') <> '' OR coalesce(Endereco, '') <> '' "
                                      "OR coalesce(Telefone, '') <> '' OR coalesce(CNPJ, '') <> '')"));
    s->step();
    const bool drawn = integer(*s, 0) > 0;
    s->reset();
    return drawn;
}

// Rows go a batch to a statement: a server answers each statement across the network, and a
// row at a time a million orders took ten minutes.
constexpr int batchRows = 256;

std::unique_ptr<db::Statement> insertOf(db::Connection& target, const QString& table, const QStringList& names, int rows)
{
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    const QString one = QLatin1Char('(') + marks.join(", ") + QLatin1Char(')');
    QStringList values;
    for (int r = 0; r < rows; ++r)
        values << one;
    return target.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, names.join(", "), values.join(", ")));
}

// The source is outside input: its columns are compared with the program's by name, and only
// the program's own names ever reach a statement.
QStringList columnsToCopy(db::Connection& source, const QString& table)
{
    QStringList ours;
    for (const QString& column : db::columnsOf(TDados::wholeSchema(), table))
        if (column.compare(QLatin1String("rid"), Qt::CaseInsensitive) != 0)
            ours << column;
    auto read = source.prepareReader(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
    read->step();
    QStringList theirs;
    for (int i = 0; i < read->columnCount(); ++i)
        if (read->columnName(i).compare(QLatin1String("rid"), Qt::CaseInsensitive) != 0)
            theirs << read->columnName(i);
    read->reset();
    QStringList extra, missing;
    for (const QString& column : theirs)
        if (!ours.contains(column, Qt::CaseInsensitive))
            extra << column;
    for (const QString& column : ours)
        if (!theirs.contains(column, Qt::CaseInsensitive))
            missing << column;
    if (!extra.isEmpty())
        throw db::EDatabaseError(QStringLiteral("A cópia foi recusada: a tabela %1 da origem tem colunas que este programa não conhece (%2)")
                                     .arg(table, extra.join(QLatin1String(", "))));
    if (!missing.isEmpty())
        throw db::EDatabaseError(QStringLiteral("A cópia foi recusada: faltam na tabela %1 da origem as colunas deste programa %2")
                                     .arg(table, missing.join(QLatin1String(", "))));
    return ours;
}

void copyTable(db::Connection& source, db::Connection& target, const QString& table, const QStringList& names, qint64& done,
               qint64 total, const Progress& progress)
{
    // Rows go in their stored order, so the target's row identities keep it. They are read as
    // they come, never all at once.
    auto read = source.prepareReader(QStringLiteral("SELECT %1 FROM %2 ORDER BY rid").arg(names.join(QLatin1String(", ")), table));
    std::vector<db::ColumnType> types;
    const size_t width = size_t(names.size());
    std::unique_ptr<db::Statement> batch;
    std::vector<QVariant> pending;
    const auto store = [&](db::Statement& insert) {
        for (size_t i = 0; i < pending.size(); ++i)
            insert.bind(int(i), pending[i]);
        insert.step();
        insert.reset();
        pending.clear();
    };
    while (read->step()) {
        if (types.empty())
            for (size_t i = 0; i < width; ++i)
                types.push_back(read->declaredType(int(i), nullptr));
        for (size_t i = 0; i < width; ++i)
            pending.push_back(read->value(int(i), types[i]));
        if (pending.size() == width * batchRows) {
            if (!batch)
                batch = insertOf(target, table, names, batchRows);
            store(*batch);
        }
        if (++done % 10000 == 0 && progress)
            progress(done, total);
    }
    read->reset();
    if (!pending.empty())
        store(*insertOf(target, table, names, int(pending.size() / width)));
}

QString difference(const Figures& source, const Figures& target)
{
    for (const QString& table : tables) {
        const TableFigures& s = source.at(table);
        const TableFigures& t = target.at(table);
        if (s.rows != t.rows)
            return QStringLiteral("%1 tem %2 linhas na origem e %3 no destino").arg(table).arg(s.rows).arg(t.rows);
        for (const auto& [column, cents] : s.cents)
            if (t.cents.at(column) != cents)
                return QStringLiteral("a soma de %1.%2 difere").arg(table, column);
    }
    return {};
}

}

namespace {

Figures copy(const QString& from, const QString& to, const std::optional<db::AliasSettings>& toSettings,
             const Progress& progress)
{
    // A source that is not there would be made empty by opening it, and copied as nothing.
    const db::AliasSettings origin = db::resolveAlias(from);
    if (origin.driver == QLatin1String("sqlite") && !QFileInfo::exists(origin.path))
        throw db::EDatabaseError(QStringLiteral("O banco de dados de origem %1 não existe").arg(origin.path));
    auto sourceDb = open(from);
    db::Connection& source = sourceDb->connection();
    std::map<QString, QStringList> columns;
    for (const QString& table : tables)
        columns[table] = columnsToCopy(source, table);
    auto targetDb = open(to, toSettings);
    db::Connection& target = targetDb->connection();

    // Held open to the end, so that what is counted and copied is one moment of the source.
    auto moment = source.prepareReader(QStringLiteral("SELECT COUNT(*) FROM informativo"));
    moment->step();
    const Figures before = figuresOf(source, Side::source);
    qint64 total = 0, done = 0;
    for (const QString& table : tables)
        total += before.at(table).rows;
    {
        db::OwnTransaction transaction(target);
        if (holdsData(target, figuresOf(target, Side::target)))
            throw db::EDatabaseError(
                QStringLiteral("O banco de dados de destino (%1) já tem dados: a cópia só é feita para um banco de dados vazio").arg(to));
        target.exec(QStringLiteral("DELETE FROM informativo"));
        target.exec(QStringLiteral("DELETE FROM loja"));
        for (const QString& table : tables)
            copyTable(source, target, table, columns.at(table), done, total, progress);
        const Figures after = figuresOf(target, Side::target);
        if (const QString wrong = difference(before, after); !wrong.isEmpty())
            throw db::EDatabaseError(QStringLiteral("A cópia não confere (%1); nada foi gravado no destino").arg(wrong));
        transaction.commit();
    }
    if (progress)
        progress(done, total);
    return before;
}

}

Figures copyDatabase(const QString& from, const QString& to, const Progress& progress)
{
    return copy(from, to, {}, progress);
}

Figures copyToFile(const QString& from, const QString& file, const Progress& progress)
{
    if (QFileInfo::exists(file))
        throw db::EDatabaseError(QStringLiteral("%1 já existe; a cópia só é feita para um arquivo novo").arg(file));
    db::AliasSettings settings;
    settings.driver = QStringLiteral("sqlite");
    settings.path = file;
    return copy(from, file, settings, progress);
}

}
