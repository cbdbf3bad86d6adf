// TIniFile: one profile file, read and written through the profile-string
// service. No Qt here: the object is plain text handling.
#include "platform/vcl/IniFiles.h"

#include "platform/sysutils/SysUtils.h"
#include "platform/win16/Profile.h"

TIniFile::TIniFile(const std::string& fileName) : fileName_(fileName) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  // A read is never a reason to stop the caller: whatever goes wrong, the
  // default stands.
  try {
    return win16::ReadProfileString(fileName_, section, key, defaultValue);
  } catch (...) {
    return defaultValue;
  }
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  if (!win16::WriteProfileString(fileName_, section, key, value))
    throw Exception("Unable to write to " + fileName_);
}
