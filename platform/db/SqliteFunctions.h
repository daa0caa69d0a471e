#pragma once

struct sqlite3;

namespace db {

// Functions of ours that every SQLite connection carries.
// vq_starts_with(text, prefix): 1 when the text begins with the prefix ignoring case, accented
// letters included ("É" matches "é"), as the typed searches of the lists compare; 0 otherwise,
// also for a null text.
// vq_fold(text): the text with every letter folded as vq_starts_with compares it; the schema's
// indexes of folded names are built on it, so every connection that writes them needs it.
void addSqliteFunctions(sqlite3* handle);

}
