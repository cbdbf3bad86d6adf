// Where a host folder or file takes the main window, by the program's rule:
// the one named on the command line (TApplication::SetStartPath) and one
// dropped on the window go by the same rule, so both open the same place
// or fail for the same reason.
#pragma once

#include <functional>
#include <string>

namespace vcl {

struct HostPlace {
  std::string folder;   // the DOS directory to open on; "" when it cannot be opened
  std::string file;     // the DOS name of the file to select there, or ""
  std::string problem;  // "Cannot open PATH: why", or "" when it can be opened
};

// Which absolute host paths open where, and why the others do not. The
// program sets it at start, before its main window is created.
using PlaceRule = std::function<HostPlace(const std::string& hostPath)>;
void SetPlaceRule(PlaceRule rule);

// An absolute host path, by the rule set. Without one nothing opens.
HostPlace FindHostPlace(const std::string& hostPath);

}  // namespace vcl
