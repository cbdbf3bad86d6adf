// Where a host folder or .wav file takes the main window: the program's
// rule for the folder or file named on the command line and for one
// dropped on the window (set with vcl::SetPlaceRule), so both open the
// same place or fail for the same reason.
#pragma once

#include <string>

#include "platform/vcl/HostPlace.h"

namespace app {

// An absolute host path: a folder opens on itself, a .wav file on its folder
// with the file selected; anything else (missing, unreadable, neither a
// folder nor a .wav file, outside every drive) gives a problem.
vcl::HostPlace PlaceOfHostPath(const std::string& hostPath);

}  // namespace app
