#pragma once
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace bench {

// The two sample databases every benchmark is given, as absolute paths (the alias file takes
// a relative path from its own folder).
struct Databases {
    QString big;   // 1,000,000 orders
    QString small; // 1,000 orders

    Databases(int argc, char** argv)
    {
        if (argc < 3) {
            std::fprintf(stderr, "usage: %s <database of 1,000,000 orders> <database of 1,000 orders>\n", argv[0]);
            std::exit(2);
        }
        big = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
        small = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    }
};

// Window benchmarks run without a display unless one is asked for.
inline void offscreenUnlessAsked()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

}
