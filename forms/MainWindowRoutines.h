// FileOps' two routines that act on the main window: the enabled state of the
// file commands and the facts of one file in the information label. They keep
// their place in namespace FileOps, where the program calls them, but live
// with the windows because they write to frmSound.
#pragma once

#include <string>

namespace FileOps {

// The main window's file commands and information label.
void SetCommandsEnabled(bool enabled);
void ShowFileInfo(const std::string& fileName);

}  // namespace FileOps
