#pragma once
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace bench {

// The raw engine as a program of its own would use it: one handle opened as the layer opens its
// own (no mutex), prepared statements, each column read by its own type (reading a number as
// text would make the reference slow).
struct RawDb {
    sqlite3* h = nullptr;
    explicit RawDb(const QString& path, bool readOnly = true)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h,
                            (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK) {
            std::fprintf(stderr, "raw: %s\n", sqlite3_errmsg(h));
            std::exit(1);
        }
    }
    // The page cache of the layer's reading connection, for a raw program reading as it does.
    void readerCache() const { exec("PRAGMA cache_size=-16384"); }
    ~RawDb() { sqlite3_close_v2(h); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    sqlite3_stmt* prepare(const char* sql) const
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw: %s: %s\n", sqlite3_errmsg(h), sql);
            std::exit(1);
        }
        return s;
    }
    void exec(const char* sql) const
    {
        if (sqlite3_exec(h, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw: %s: %s\n", sqlite3_errmsg(h), sql);
            std::exit(1);
        }
    }
};

// Every column of the current row, each by its own type.
inline qint64 readColumns(sqlite3_stmt* s)
{
    qint64 sum = 0;
    const int n = sqlite3_column_count(s);
    for (int c = 0; c < n; ++c) {
        switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER: sum += sqlite3_column_int64(s, c); break;
        case SQLITE_FLOAT: sum += qint64(sqlite3_column_double(s, c)); break;
        case SQLITE_TEXT: sum += *sqlite3_column_text(s, c) + sqlite3_column_bytes(s, c); break;
        default: break;
        }
    }
    return sum;
}

// A client's name as the list shows it: looked up by code, cut to the list's 20 characters.
struct RawNames {
    sqlite3_stmt* s;
    explicit RawNames(const RawDb& db) : s(db.prepare("SELECT Nome FROM clientes WHERE Codigo = ? LIMIT 1")) {}
    ~RawNames() { sqlite3_finalize(s); }
    qint64 of(sqlite3_int64 code)
    {
        qint64 n = 0;
        sqlite3_bind_int64(s, 1, code);
        if (sqlite3_step(s) == SQLITE_ROW)
            n = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_bytes(s, 0))
                    .left(20)
                    .size();
        sqlite3_reset(s);
        return n;
    }
};

}
