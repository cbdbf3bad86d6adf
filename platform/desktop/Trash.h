// The desktop's trash, as freedesktop.org lays it out (the home trash,
// or a volume's own .Trash-$uid) for the DOS view's delete.
#pragma once

#include <string>

namespace desktop {

// Moves a host file to the trash; the path it has there, or "" when it
// could not (no usable trash on its volume, no permission), with the file
// left where it was. A dos::TrashRoutine.
std::string MoveToTrash(const std::string& hostPath);

}  // namespace desktop
