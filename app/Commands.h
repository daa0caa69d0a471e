#pragma once
#include <optional>

// The command-line commands (--help, --backup, --restore, --check, --copy). Returns the exit
// status of the command the arguments name, or nothing when they name none and the program
// starts as usual.
std::optional<int> runCommand(int& argc, char** argv);
