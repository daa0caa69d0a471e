#include "platform/db/SqliteFunctions.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <sqlite3.h>
#include <vector>

namespace db {
namespace {

// The next code point of UTF-8 text, or U+FFFD for a malformed byte.
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (more < 0 || end - p < more)
        return 0xFFFD;
    char32_t v = c & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0xFFFD;
        v = (v << 6) | (p[i] & 0x3F);
    }
    p += more;
    return v;
}

char32_t folded(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    return QChar::toCaseFolded(c);
}

// The prefix, folded once per statement and kept by the engine beside its argument.
struct Prefix {
    std::vector<char32_t> folded;
};

void startsWith(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    auto* prefix = static_cast<Prefix*>(sqlite3_get_auxdata(ctx, 1));
    if (!prefix) {
        auto owned = new Prefix;
        auto p = sqlite3_value_text(argv[1]);
        const auto end = p + sqlite3_value_bytes(argv[1]);
        while (p < end)
            owned->folded.push_back(folded(nextCodePoint(p, end)));
        sqlite3_set_auxdata(ctx, 1, owned, [](void* data) { delete static_cast<Prefix*>(data); });
        prefix = static_cast<Prefix*>(sqlite3_get_auxdata(ctx, 1));
        if (!prefix) { // the engine could not keep it and has freed it
            sqlite3_result_error_nomem(ctx);
            return;
        }
    }
    auto p = sqlite3_value_text(argv[0]);
    const auto end = p + sqlite3_value_bytes(argv[0]);
    for (char32_t want : prefix->folded) {
        if (p >= end || folded(nextCodePoint(p, end)) != want) {
            sqlite3_result_int(ctx, 0);
            return;
        }
    }
    sqlite3_result_int(ctx, 1);
}

// The text as the searches compare it, each letter case-folded: what an index of folded names
// holds, so that a prefix is a range of it.
void fold(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto p = sqlite3_value_text(argv[0]);
    const auto end = p + sqlite3_value_bytes(argv[0]);
    QByteArray out;
    out.reserve(int(end - p));
    while (p < end) {
        const char32_t c = folded(nextCodePoint(p, end));
        if (c < 0x80) {
            out += char(c);
        } else {
            const char32_t one[1] = {c};
            out += QString::fromUcs4(one, 1).toUtf8();
        }
    }
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

}

void addSqliteFunctions(sqlite3* handle)
{
    sqlite3_create_function_v2(handle, "vq_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               fold, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "vq_starts_with", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, startsWith, nullptr, nullptr, nullptr);
}

}
