/*
 * Reads one value through a statement of its own, taking a single step and fetching the value
 * before the run ends.
 */
#include "platform/db/Driver.h"

#include "platform/db/StatementRun.h"

namespace db {

QVariant Connection::readValue(const QString& sql, ColumnType as, const QVariantList& params)
{
    auto statement = prepare(sql);
    StatementRun run(*statement);
    for (int i = 0; i < params.size(); ++i)
        run->bind(i, params[i]);
    const QVariant value = run->step() ? run->value(0, as) : QVariant();
    run.end();
    return value;
}

}
