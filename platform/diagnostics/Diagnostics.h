// The program's name and the warnings it writes on standard error. The
// name is the program's to give: each library below it asks for it here
// rather than spelling it.
#pragma once

#include <string>

namespace diagnostics {

// The name the program goes by: the first word of each warning, the folder
// of its settings, its name to the desktop and to the sound server. Set
// first thing in main(), before any thread starts and before any library
// asks for it.
void SetProgramName(const std::string& name);

// The name set. Until one is set (or after an empty one) the process's own
// name, the last part of argv[0], so that no warning ever comes without a
// name at its head.
std::string ProgramName();

// Writes "<name>: <text>\n" on standard error, the text formatted as by
// printf, in one write: lines told by several threads at once never run
// into each other.
void Warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace diagnostics
