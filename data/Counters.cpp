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
// `readAhead` as drawOn() takes it.
int drawWith(db::TDatabase& database, db::Connection& c, const QString& table, const QString& counter, const QString& counterName,
             bool joins, db::TTable* readAhead = nullptr)
{
    qint64 rid = 0, code = 0;
    bool drawn = drawOn(database, c, table, counter, rid, code, readAhead);
    if (!drawn) {
        // No row to draw from: the table is held while its row is made, so that two
        // programs' first draws do not make two rows. A transaction of the draw's own
        // starts again for it (its first one may have ended with the draw already), as two
        // holding the table's row lock of the update and waiting for the table lock would
        // wait for each other.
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

}

int drawCode(db::TDatabase& database, db::TTable& counters, const QString& counterName)
{
    const QString table = db::sqlIdentifier(db::tableNameFromFile(counters.TableName)), counter = db::sqlIdentifier(counterName);
    // On an engine of row locks a draw inside the program's transaction is stored at once on
    // a connection of its own: joined, it would hold the counters row for as long as the order
    // window stays open, and every other desk's draw would wait for it. Its code is then used
    // up like any other, and the counters row is read back once stored.
    db::Connection* own = database.InTransaction() ? database.connection().separateWriter() : nullptr;
    if (own) {
        int code = 0;
        {
            db::OwnTransaction transaction(*own);
            own->commitWithNext();
            code = drawWith(database, *own, table, counter, counterName, false);
            transaction.commit();
        }
        counters.First();
        return code;
    }
    return inWriteTransaction(database, [&](db::Connection& c, bool joins) {
        // The draw's own transaction ends with the draw, and the counters row is read after it,
        // in one exchange with a server: the row stays locked only while the server draws.
        if (!joins)
            c.commitWithNext();
        const int code = drawWith(database, c, table, counter, counterName, joins, joins ? nullptr : &counters);
        // A transaction still open (an engine without exchanges, or a first draw that made
        // the row) ends with the read-back's statement.
        if (!joins && c.inTransaction())
            c.commitWithNext();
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
