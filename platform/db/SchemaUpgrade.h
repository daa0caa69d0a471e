#pragma once
#include <QStringList>
#include <vector>

namespace db {

class Connection;

// One step of a database's history: the statements that bring a file of the version before it
// to `version`.
struct SchemaStep {
    int version;
    QStringList statements;
};

// Brings a database of this program's at version `current` up to `target`, running the steps
// it lacks and storing the new version in one transaction: a failure leaves it as it was. The
// version is read again once the write lock is held, so that of two programs opening the file
// at once only the first upgrades it.
void upgradeSchema(Connection& connection, int current, int target, const std::vector<SchemaStep>& steps);

}
