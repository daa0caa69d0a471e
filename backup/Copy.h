#pragma once
#include "backup/Check.h"

#include <functional>

namespace backup {

// Told after each step: pages still to copy of the total.
using Progress = std::function<void(int remaining, int total)>;

// Copies the database at `source` into a new file `target` (owner-only) while other programs may
// go on writing to it, then checks the copy: whole, of `kind`, and holding exactly the rows the
// source held at the moment copied. The copy and the counts come from one read transaction on
// the source, so they are the same snapshot; the source is only read. Any failure removes the
// target and throws BackupError. Returns the rows copied.
// Refuses a new backup's file whose folder is not there (a drive not mounted is no place to make
// one) or that has a log file of another database of that name beside it. Throws BackupError.
void checkNewFile(const QString& target);

Counts copyDatabase(const QString& source, const QString& target, const DatabaseKind& kind,
                    const Progress& progress = {}, int busyTimeoutMs = 5000);

}
