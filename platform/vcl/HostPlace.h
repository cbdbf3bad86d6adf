// Where a host folder or .wav file takes the main window: the folder or
// file named on the command line and one dropped on the window go by the
// same rules, so both open the same place or fail for the same reason.
#pragma once

#include <string>

namespace vcl {

struct HostPlace {
  std::string folder;   // the DOS directory to open on; "" when it cannot be opened
  std::string file;     // the DOS name of the file to select there, or ""
  std::string problem;  // "Cannot open PATH: why", or "" when it can be opened
};

// An absolute host path: a folder opens on itself, a .wav file on its folder
// with the file selected; anything else (missing, unreadable, neither a
// folder nor a .wav file, outside every drive) gives a problem.
HostPlace FindHostPlace(const std::string& hostPath);

}  // namespace vcl
