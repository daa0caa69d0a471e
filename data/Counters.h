#pragma once
#include <QString>

namespace db {
class TDatabase;
class TTable;
}

// The counters row, shared by every program on the database.

// Adds one to the counter in the engine itself and returns the new value, so that two
// programs never draw the same code. Inside the program's open transaction the draw belongs
// to it (and is undone with it), except on an engine of row locks, where it is stored at once
// on a connection of its own; otherwise it is stored at once, on a server by the statement
// alone, elsewhere by a short transaction of its own. `counters` (the counters row's table) is
// then read again from its first row: on an engine without exchanges while the draw still
// holds the write lock, so that it shows this draw's row; on a server right after the draw, in
// the same exchange, so that other desks may have drawn since, and the returned code is the
// one drawn. A failed draw leaves nothing behind. An empty table gets its one row here.
int drawCode(db::TDatabase& database, db::TTable& counters, const QString& counter);

// A database holding several counters rows (two programs once made their first draws at the
// same moment) keeps one, with the highest value of each counter, changed in one transaction.
void repairCounters(db::TDatabase& database, const QString& table, const QStringList& counters);
