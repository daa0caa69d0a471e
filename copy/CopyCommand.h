#pragma once
#include <QStringList>

namespace dbcopy {

// `vorquell --copy FROM_ALIAS TO_ALIAS`: the copy with a progress line on the terminal, then
// what was copied, or the reason it was not. Returns the exit status.
int copyCommand(const QStringList& aliases);

}
