#pragma once
#include <QString>

namespace db {

class Connection;

// Where roles other than the shop's user may create objects in the shop's schema, or already
// have, a function or operator of theirs can be chosen over the built-in one and run with the
// shop's rights: such a database is refused, with the reason, before anything is read from it.
void refuseForeignObjects(Connection& c, const QString& where);

}
