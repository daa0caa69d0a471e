#pragma once
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vqtest {

// A test's helper program works on the database of alias "Vorquell" only through the alias file
// its test gives it in VORQUELL_ALIASES: without it, or when asked for help, it tells `usage`
// and ends, and never takes the operator's own default database.
inline void requireAliasFile(int argc, char** argv, const char* usage)
{
    bool help = false;
    for (int i = 1; i < argc; ++i)
        help = help || std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
    if (help || qEnvironmentVariableIsEmpty("VORQUELL_ALIASES")) {
        std::fprintf(stderr, "usage: %s\n", usage);
        std::exit(2);
    }
}

}
