#pragma once
#include <QString>
#include <functional>

namespace db {
class TDatabase;
}

// The counters row, shared by every program on the database.

// Adds one to the counter in the engine itself and returns the new value, so that two
// programs never draw the same code. Inside the program's open transaction the draw belongs
// to it (and is undone with it), except on an engine of row locks, where it is stored at once
// on a connection of its own; otherwise it is stored at once by a short transaction of its
// own. `readBack` runs while the draw still holds the write lock, so what it reads is this
// draw's row, except after a draw stored on the connection of its own: other desks may have
// drawn since, and the returned code is the one drawn. A draw of its own short transaction
// commits with `readBack`'s first statement, so it reads with one. A failed draw leaves nothing behind.
// An empty table gets its one row here.
int drawCode(db::TDatabase& database, const QString& table, const QString& counter, const std::function<void()>& readBack);

// A database holding several counters rows (two programs once made their first draws at the
// same moment) keeps one, with the highest value of each counter, changed in one transaction.
void repairCounters(db::TDatabase& database, const QString& table, const QStringList& counters);
