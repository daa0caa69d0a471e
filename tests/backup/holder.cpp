// Keeps a database open, idle after one read, as a desk's program does, until it is killed.
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fprintf(stderr, "usage: vq_backup_holder <database file>\n"
                             "Keeps the database open, idle after one read, until it is killed.\n");
        return 2;
    }
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(argv[1], &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_exec(h, "PRAGMA journal_mode=WAL; SELECT count(*) FROM pedidos", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 1;
    std::printf("open\n");
    std::fflush(stdout);
    for (;;)
        pause();
}
