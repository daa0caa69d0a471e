#pragma once
#include <QString>
#include <functional>
#include <map>

// Moving a shop from one database to another (one desk's SQLite file to the server of several
// desks, and back): every row of the five tables and the counters, in one transaction on the
// target, checked after.
namespace dbcopy {

// Rows copied so far, of all tables, and the total to copy.
using Progress = std::function<void(qint64 done, qint64 total)>;

struct TableFigures {
    qint64 rows = 0;
    std::map<QString, qint64> cents; // the sum of each money column, in cents
    bool operator==(const TableFigures&) const = default;
};
using Figures = std::map<QString, TableFigures>; // by table

// Copies the database of alias `from` into the empty database of alias `to` (made with the
// program's tables if it does not exist yet) and returns the figures both then hold. Throws
// db::EDatabaseError, with a sentence for the operator, when the source is missing, the target
// already holds rows, or the figures differ after the copy; the target is then left as it was.
Figures copyDatabase(const QString& from, const QString& to, const Progress& progress = {});

// The same into a new SQLite file `file`, which must not exist yet: a backup of a server's
// database that any desk can open, check or copy back.
Figures copyToFile(const QString& from, const QString& file, const Progress& progress = {});

}
