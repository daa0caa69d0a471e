#include "platform/db/SchemaUpgrade.h"

#include "platform/db/Driver.h"

namespace db {
namespace {

int storedVersion(Connection& connection)
{
    auto v = connection.prepare(QStringLiteral("PRAGMA user_version"));
    v->step();
    const int version = v->value(0, ColumnType::Integer).toInt();
    v->reset();
    return version;
}

}

void upgradeSchema(Connection& connection, int current, int target, const std::vector<SchemaStep>& steps)
{
    if (current >= target)
        return;
    connection.begin();
    try {
        const int version = storedVersion(connection);
        for (const SchemaStep& step : steps)
            if (step.version > version && step.version <= target)
                for (const QString& statement : step.statements)
                    connection.exec(statement);
        if (version < target)
            connection.exec(QStringLiteral("PRAGMA user_version=%1").arg(target));
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
}

}
