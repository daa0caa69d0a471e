#pragma once

struct sqlite3;

namespace db {

// Functions of ours that every SQLite connection carries.
// vq_starts_with(text, prefix): 1 when the text begins with the prefix ignoring case, accented
// letters included ("É" matches "é"), as the typed searches of the lists compare; 0 otherwise,
// also for a null text.
void addSqliteFunctions(sqlite3* handle);

}
