// The program's command line: the options answered before any window opens
// (they need no display), and the folder or .wav file the main window opens
// on.
#pragma once

#include <string>

namespace app {

// Reads the command line before anything else: --help and --version print
// their text, and a wrong option or argument one line on standard error;
// then the exit status to end with is returned (no display is needed for
// any of them). Otherwise -1, with the folder or .wav file named, made
// absolute, kept for the main window (Application->SetStartPath).
int ReadCommandLine(int argc, char** argv, const std::string& version, const std::string& summary);

}  // namespace app
