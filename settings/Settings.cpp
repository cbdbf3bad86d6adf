// The default directory kept in marlune.ini. Each access holds its profile
// file object for that one read or write only.
#include "settings/Settings.h"

#include <memory>
#include <string>

#include "platform/sysutils/SysUtils.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/IniFiles.h"
#include "platform/win16/Kernel.h"
#include "platform/win16/Profile.h"

namespace Settings {

const char* const IniFileName = "marlune.ini";
const char* const Section = "Defaults";
const char* const DefDirKey = "DefDir";

namespace {

// The settings file's full path; a root Windows directory already ends in
// its backslash. Empty when there is no Windows directory.
std::string SettingsPath() {
  std::string dir = win16::WindowsDirectoryText();
  if (dir.empty()) return {};
  if (dir.back() == '\\') dir.pop_back();
  return dir + "\\" + IniFileName;
}

}  // namespace

void ApplyStartupDirectory(TDirectoryListBox* dirMain) {
  // Only an ordinary file counts: a hidden or system entry of that name is
  // no settings file.
  std::string path = SettingsPath();
  if (path.empty()) return;
  if (!FileExists(path)) {
    // Something else at that name (a folder, a FIFO) is no settings file
    // either, but the user who put it there hears why it is not read.
    win16::WarnOfUnreadableProfile(IniFileName);
    return;
  }
  std::string directory;
  {
    auto ini = std::make_unique<TIniFile>(IniFileName);
    directory = ini->ReadString(Section, DefDirKey, "Error");
  }
  dirMain->SetDirectory(directory);
}

void ApplyDialogDirectory(TDirectoryListBox* dirCopy) {
  auto ini = std::make_unique<TIniFile>(IniFileName);
  dirCopy->SetDirectory(ini->ReadString(Section, DefDirKey, dirCopy->Directory()));
}

void StoreDefaultDirectory(const TDirectoryListBox* dirCopy) {
  auto ini = std::make_unique<TIniFile>(IniFileName);
  ini->WriteString(Section, DefDirKey, dirCopy->Directory());
}

}  // namespace Settings
