#pragma once
#include <QString>

// The program's version, set in one place (the project's version in the top CMakeLists.txt).
QString programVersion();

// The versions of the SQLite and Qt libraries the program runs with (which may be newer than the
// ones it was built with), a line each.
QString libraryVersions();

// What --version prints: the program's name and version, then libraryVersions().
QString versionText();
