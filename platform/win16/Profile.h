// The KERNEL profile strings: settings files of sections and keys. A bare
// file name means the Windows directory.
#pragma once

#include <string>

#include "platform/win16/WinTypes.h"

int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                            char* buffer, int size, const char* fileName);
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName);

namespace win16 {

// The whole value, not cut to a buffer.
std::string ReadProfileString(const std::string& fileName, const std::string& section,
                              const std::string& key, const std::string& defaultValue);
bool WriteProfileString(const std::string& fileName, const std::string& section,
                        const std::string& key, const std::string& value);

}  // namespace win16
