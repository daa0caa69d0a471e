#pragma once
#include <QString>

namespace settings {

// A base directory of the XDG rules: the variable's value when it is an absolute path, else
// HOME/fallback.
QString xdgDir(const char* variable, const char* fallback);

}
