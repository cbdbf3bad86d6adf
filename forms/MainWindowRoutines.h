// The two routines of the program's file unit that act on the main window:
// the enabled state of the file commands and the facts of one file in the
// information label. They live with the windows, in namespace forms after
// their folder, because they write to frmSound; the rest of the unit is
// namespace FileOps (fileops/).
#pragma once

#include <string>

namespace forms {

// The main window's file commands and information label.
void SetCommandsEnabled(bool enabled);
void ShowFileInfo(const std::string& fileName);

}  // namespace forms
