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
// Says on standard error, as a read of it does, why what stands at the
// profile file's name cannot be read as one (a directory, a FIFO, a file
// past the size limit, UTF-16 text); says nothing of a file it can read or
// of no file. For a program that reads only an ordinary file, at start.
void WarnOfUnreadableProfile(const std::string& fileName);

}  // namespace win16
