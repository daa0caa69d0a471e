#pragma once
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

// A helper program that works on the database of alias "Vorquell" is given its alias file in
// VORQUELL_ALIASES: without it, or when asked for help, it tells `usage` and ends, and never
// takes the operator's own default database.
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

// Points alias "Vorquell" at a database file, through an alias file in `dir`.
inline void useDatabase(const QTemporaryDir& dir, const QString& path)
{
    const QString ini = dir.filePath("aliases.ini");
    QFile f(ini);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QString("[Vorquell]\ndriver=sqlite\npath=%1\n").arg(path).toUtf8());
    f.close();
    qputenv("VORQUELL_ALIASES", QFile::encodeName(ini));
}

}
