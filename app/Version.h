#pragma once
#include <QString>

// The program's version, set in one place (the project's version in the top CMakeLists.txt).
QString programVersion();

// What --version prints and the About box shows: the program's version and those of the SQLite
// and Qt libraries it runs with (which may be newer than the ones it was built with).
QString versionText();
