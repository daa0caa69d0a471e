/*
 * Replays the missing steps' statements through the connection; an exception leaves before the
 * commit, so neither they nor the version are kept.
 */
#include "platform/db/SchemaUpgrade.h"

#include "platform/db/Driver.h"
#include "platform/db/OwnTransaction.h"

namespace db {

void upgradeSchema(Connection& connection, int current, int target, const std::vector<SchemaStep>& steps)
{
    if (current >= target)
        return;
    OwnTransaction transaction(connection);
    const int version = connection.storedSchemaVersion();
    // Steps run in list order, unsorted, so the list must ascend: stored 2 with target 4 runs 3,
    // then 4.
    for (const SchemaStep& step : steps)
        if (step.version > version && step.version <= target)
            for (const QString& statement : step.statements)
                if (!statement.isEmpty()) // a statement for the other engine
                    connection.exec(statement);
    if (version < target)
        connection.storeSchemaVersion(target);
    transaction.commit();
}

}
