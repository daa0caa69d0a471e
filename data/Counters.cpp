#include "data/Counters.h"

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/OwnTransaction.h"
#include "platform/db/SqlNames.h"
#include "platform/db/StatementRun.h"
#include "platform/db/Table.h"

#include <limits>

namespace {

constexpr qint64 largestCode = std::numeric_limits<qint32>::max();

// Runs `work` in a short write transaction of its own unless the program's transaction is
// open, in which case the work joins it (`joins` true) and is undone with it.
template <class Work>
auto inWriteTransaction(db::TDatabase& database, Work work)
{
    db::Connection& c = database.connection();
    if (database.InTransaction()) {
        database.beforeWrite();
        return work(c, true);
    }
    db::OwnTransaction transaction(c);
    auto result = work(c, false);
    transaction.commit();
    return result;
}

// Prepared once for the connection: every new order draws its number. `readAhead`: a table
// whose first rows are read with the draw, after its commit when that goes with it.
bool drawOn(db::TDatabase& database, db::Connection& c, const QString& table, const QString& counter, qint64& rid, qint64& code,
            db::TTable* readAhead = nullptr)
{
    // A code is a 32-bit integer: the last one is never followed by a wrapped one.
    db::StatementRun draw(database.kept(c, QStringLiteral("UPDATE %1 SET %2 = coalesce(%2, 0) + 1 WHERE rid = (SELECT min(rid) FROM %1) "
                                                          "AND coalesce(%2, 0) < ? RETURNING rid, %2")
                                               .arg(table, counter)));
    draw->bind(0, QVariant(largestCode));
    if (readAhead)
        readAhead->readFirstAfter(*draw);
    const bool drawn = draw->step();
    if (drawn) {
        rid = draw->value(0, db::ColumnType::Integer).toLongLong();
        code = draw->value(1, db::ColumnType::Integer).toLongLong();
    }
    draw.end();
    return drawn;
}

// One draw on `c`; `joins`: inside the program's transaction, to be made again with it.
int drawWith(db::TDatabase& database, db::Connection& c, const QString& table, const QString& counter, const QString& counterName,
             bool joins)
{
    qint64 rid = 0, code = 0;
    bool drawn = drawOn(database, c, table, counter, rid, code);
    if (!drawn) {
        // No row to draw from: the table is held while its row is made, so that two
        // programs' first draws do not make two rows. A transaction of the draw's own
        // starts again for it, as two holding the table's row lock of the update and
        // waiting for the table lock would wait for each other.
        if (!joins) {
            c.rollback();
            c.begin();
        }
        c.lockTable(table);
        drawn = drawOn(database, c, table, counter, rid, code);
    }
    if (drawn) {
        if (joins)
            database.keepWrite(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rid = ? AND coalesce(%2, 0) = ?").arg(table, counter),
                               {QVariant(code), QVariant(rid), QVariant(code - 1)}, true);
        return int(code);
    }
    auto any = c.prepare(QStringLiteral("SELECT 1 FROM %1").arg(table));
    const bool exhausted = any->step();
    any->reset();
    if (exhausted)
        throw db::EDBEngineError(QStringLiteral("O contador %1 chegou ao maior código possível (%2)").arg(counterName).arg(largestCode));
    auto first = c.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (1)").arg(table, counter));
    rid = c.insertRow(*first);
    if (joins)
        database.keepWrite(QStringLiteral("INSERT INTO %1 (rid, %2) VALUES (?, 1)").arg(table, counter), {QVariant(rid)}, true);
    return 1;
}

// On a server: one draw stored as it runs, the statement alone outside any transaction, the
// counters row read after it in the same exchange (`readAhead`); only a table with no row to
// draw from takes a transaction of its own, to make that row.
int drawAlone(db::TDatabase& database, db::Connection& c, const QString& table, const QString& counter,
              const QString& counterName, db::TTable* readAhead)
{
    qint64 rid = 0, code = 0;
    if (drawOn(database, c, table, counter, rid, code, readAhead))
        return int(code);
    db::OwnTransaction transaction(c);
    const int drawn = drawWith(database, c, table, counter, counterName, false);
    transaction.commit();
    return drawn;
}

}

int drawCode(db::TDatabase& database, db::TTable& counters, const QString& counterName)
{
    const QString table = db::sqlIdentifier(db::tableNameFromFile(counters.TableName)), counter = db::sqlIdentifier(counterName);
    // On an engine of row locks the draw is stored at once: inside the program's transaction on
    // a connection of its own (joined, it would hold the counters row for as long as the order
    // window stays open, and every other desk's draw would wait for it), and its code is then
    // used up like any other; outside it, in the exchange that reads the counters row back.
    db::Connection& main = database.connection();
    db::Connection* own = database.InTransaction() ? main.separateWriter() : nullptr;
    if (own || (!database.InTransaction() && !main.lockRowClause().isEmpty())) {
        const int code = drawAlone(database, own ? *own : main, table, counter, counterName, own ? nullptr : &counters);
        counters.First();
        return code;
    }
    // Else the draw joins the program's transaction, or takes a short one of its own that
    // holds the whole database while the counters row is read back.
    return inWriteTransaction(database, [&](db::Connection& c, bool joins) {
        const int code = drawWith(database, c, table, counter, counterName, joins);
        counters.First();
        return code;
    });
}

void repairCounters(db::TDatabase& database, const QString& tableName, const QStringList& counters)
{
    const QString table = db::sqlIdentifier(tableName);
    db::Connection& c = database.connection();
    const qint64 rows = c.readValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
    if (rows <= 1)
        return;
    QStringList highest;
    for (const QString& name : counters) {
        const QString col = db::sqlIdentifier(name);
        highest << QStringLiteral("%1 = (SELECT max(%1) FROM %2)").arg(col, table);
    }
    inWriteTransaction(database, [&](db::Connection& w, bool) {
        w.exec(QStringLiteral("UPDATE %1 SET %2 WHERE rid = (SELECT min(rid) FROM %1)").arg(table, highest.join(", ")));
        w.exec(QStringLiteral("DELETE FROM %1 WHERE rid <> (SELECT min(rid) FROM %1)").arg(table));
        return 0;
    });
}
