// Shared pieces of the DOS view's implementation; not for use outside
// platform/dos.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/AsciiText.h"
#include "platform/dos/Dos.h"

namespace dos::detail {

// --- Drive state (Drives.cpp) ---------------------------------------------

struct DriveState {
  Drive drive;
  std::string realRoot;          // resolved host root, "" when it does not exist
  std::vector<std::string> cwd;  // DOS names of the current directory's parts
};

// The state of a drive (either case), reading the table first when needed;
// nullptr for a letter that is not in the table.
DriveState* FindDriveState(char letter);
// Lower-case letter of the current drive.
char CurrentDriveLetter();
void SetCurrentDriveLetter(char letter);
// Whether a host path is an existing directory (symbolic links followed).
bool IsHostDirectory(const std::string& hostPath);

// --- Names (Names.cpp) ----------------------------------------------------

bool IsValidDosChar(unsigned char c);
// The alias of a host name at a hash width of `width` (3..7) and probe `k`.
std::string AliasOf(std::string_view hostName, int width, uint32_t probe);
// The DOS name of each host name of one directory ("." and ".." excluded).
std::vector<std::string> AssignDosNames(const std::vector<std::string_view>& hostNames);
// The process-wide record of aliases handed out: alias -> long host name.
void RecordAliases(const std::vector<std::string_view>& hostNames,
                   const std::vector<std::string>& dosNames);
bool LookupAlias(const std::string& alias, std::string& hostName);
void ForgetAliases();

// --- Paths (Paths.cpp) ----------------------------------------------------

struct DosPath {
  char drive = 'c';                // lower case
  std::vector<std::string> parts;  // cut to 8.3; case as given for parts written
  bool trailingSlash = false;      // the name ended in a backslash
};
DosPath Expand(const std::string& name);
std::string JoinHost(const std::string& dir, const std::string& name);
// Finds the host entry of a directory that answers to an upper-case DOS
// name. 0, kFileNotFound, or an error for the directory itself.
int FindInHostDir(const std::string& hostDir, const std::string& dosName, std::string& hostName);
// The DOS name a host entry has in its directory.
int DosNameInHostDir(const std::string& hostDir, const std::string& hostName, std::string& dosName);
// Host directory of the parts of a path, each part a directory.
int ResolveDirectory(const DosPath& path, size_t count, std::string& hostDir);
// Maps an absolute host path onto the drive table: the DOS path of the
// drive whose root holds it (longest root wins); "" when none does.
std::string DosPathOfHost(const std::string& realHostPath);

// --- Attributes and errors ------------------------------------------------

uint8_t AttributesOf(const struct stat& st, std::string_view hostName);
// A code from a routine that returns a plain int.
inline ErrorCode AsError(int code) {
  return static_cast<ErrorCode>(code);
}

}  // namespace dos::detail
