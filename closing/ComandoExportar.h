#pragma once
#include <QStringList>

// vorquell --export PASTA [--de AAAA-MM-DD] [--ate AAAA-MM-DD] [--substituir]: the orders of
// the period (all of them without dates), their lines and clients as CSV files in PASTA, with a
// progress line. Returns the exit status: 0 done, 1 failed (nothing written), 2 bad arguments.
int exportCommand(const QStringList& args);
