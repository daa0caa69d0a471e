#pragma once
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace bench {

// The sample databases every benchmark is given, as absolute paths (the alias file takes a
// relative path from its own folder).
struct Databases {
    QString big;   // 1,000,000 orders of every state, 100,000 clients, 1,000 products
    QString small; // 1,000 orders, 100 clients, 1,000 products
    QString shop;  // a shop's years: 1,000,000 orders all released but the last 100, 100,000 clients, 10,000 products
    QString registers; // 1,000 orders, 1,000 clients, 1,000 products: the registers' small reference

    Databases(int argc, char** argv)
    {
        if (argc < 5) {
            std::fprintf(stderr,
                         "usage: %s <database of 1,000,000 orders> <database of 1,000 orders> <shop database> "
                         "<database of 1,000 clients>\n",
                         argv[0]);
            std::exit(2);
        }
        big = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
        small = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
        shop = QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath();
        registers = QFileInfo(QString::fromLocal8Bit(argv[4])).absoluteFilePath();
    }
};

// Window benchmarks run without a display unless one is asked for.
inline void offscreenUnlessAsked()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

}
