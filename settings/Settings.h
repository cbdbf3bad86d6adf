// The program's one setting: the default directory in marlune.ini.
#pragma once

#include <string>

class TDirectoryListBox;

namespace Settings {

extern const char* const IniFileName;  // "marlune.ini"
extern const char* const Section;      // "Defaults"
extern const char* const DefDirKey;    // "DefDir"

// Start-up read: when an ordinary file exists at the Windows directory +
// "\marlune.ini", the stored directory (or "Error" without the key) goes to
// the list. Raises what the list raises.
void ApplyStartupDirectory(TDirectoryListBox* dirMain);
// Dialog read: the list moves to the stored directory, its own directory
// being the default.
void ApplyDialogDirectory(TDirectoryListBox* dirCopy);
// Write: the list's directory becomes the stored one. Raises "Unable to
// write to marlune.ini" when the file cannot be written.
void StoreDefaultDirectory(const TDirectoryListBox* dirCopy);

}  // namespace Settings
