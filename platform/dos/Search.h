// Directory entries and search, as DOS sees a folder: DOS names, attributes,
// wildcards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/Dos.h"

namespace dos {

// Attribute bits of a directory entry.
enum Attr : uint8_t {
  faReadOnly = 0x01,
  faHidden = 0x02,
  faSysFile = 0x04,
  faVolumeID = 0x08,
  faDirectory = 0x10,
  faArchive = 0x20,
  faAnyFile = 0x3F,
};

struct Entry {
  std::string dosName;   // upper case, 8.3
  std::string hostName;  // as on the host
  uint8_t attr = 0;
  int64_t size = 0;
  uint32_t stamp = 0;  // DOS packed date and time
};

// All entries of a host directory with their DOS names, in no particular
// order ("." and ".." excluded). `withDetails` false fills size and stamp
// with 0 and takes the kind from the directory entry where it can (no stat
// per entry); attributes are still right for directories, hidden and system
// entries, read-only needs details.
Result<std::vector<Entry>> ListHostDirectory(const std::string& hostDir, bool withDetails = true);

// Search, as FindFirst/FindNext with one pattern: the entries of the
// directory named in `pattern` ("C:\SOUNDS\*.WAV", wildcards * and ? in the
// last part, matched against DOS names without regard to case) whose
// attributes pass `mask`: ordinary, read-only and archive entries always,
// hidden, system and directory entries only when the mask asks for them.
// Sorted by DOS name; empty when nothing matches.
Result<std::vector<Entry>> FindEntries(const std::string& pattern, uint8_t mask,
                                       bool withDetails = true);
// The first entry matching a name and mask, as FindFirst: kFileNotFound when
// none does.
Result<Entry> FindFirst(const std::string& pattern, uint8_t mask);

// The names of a directory's entries ("C:\SOUNDS") that match one of the
// patterns (wildcards in one name part each) and pass `mask` as a search
// does, with every attribute bit of `required` set: DOS names in lower case,
// in lower-case order, each once. No entry is stat'ed, so read-only cannot be
// required. Empty when nothing matches.
Result<std::vector<std::string>> ListNames(const std::string& directory,
                                           const std::vector<std::string>& patterns, uint8_t mask,
                                           uint8_t required);

// Attribute bits of an entry by name.
Result<uint8_t> GetAttributes(const std::string& path);

}  // namespace dos
