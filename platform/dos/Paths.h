// The DOS view's names and paths: 8.3 names, the expand rules, and the host
// entry a DOS path names, for reading it or for creating one.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/Dos.h"

namespace dos {

// The 8.3 name a host name has as its own (upper-cased), or "" when it needs
// an alias.
std::string ShortNameOf(const std::string& hostName);
// Whether a DOS name component (after the 8.3 cut) consists of valid
// characters only.
bool IsValidDosName(const std::string& name);
// Cuts a name component to 8.3 as DOS does ("LONGFILENAME.WAV" ->
// "LONGFILE.WAV").
std::string CutTo83(const std::string& name);

// The full upper-case DOS path of a name (see the platform's expand rules).
// '/' counts as '\'. Never cut to a length.
std::string ExpandName(const std::string& name);
// The last part of a path: everything after the last '\', '/' or ':'.
std::string FileNamePart(const std::string& path);
// The directory part including its final '\' (or the drive and ':').
std::string DirectoryPart(const std::string& path);

// The DOS path of an existing host entry (any host path, links followed),
// through the drive whose root holds it; "" when it is missing or outside
// every drive.
std::string DosPathOfHostPath(const std::string& hostPath);

// Host path of an existing entry named by a DOS path (any case, aliases
// understood). A name a list showed reaches the file it showed, in the
// folder it showed, or nothing: when the folder under that path is another
// one, or is reached through a symbolic link that was not there, or when
// another file answers to the name now (another host name or inode, or a
// file born after the list with the listed inode), kFileNotFound. The file
// routines below find what they act on the same way, and act through the
// folder they looked at, on the file they looked at.
// Fails with kFileNotFound / kPathNotFound / kDriveNotReady / kInvalidDrive.
Result<std::string> ResolveExisting(const std::string& dosPath);
// Opens an existing regular file named by a DOS path for reading, as a
// player does: no share lock, never waiting on a pipe (O_NONBLOCK), found as
// ResolveExisting finds it and opened through the folder the DOS view holds
// open (on a network drive, no walk from the root). The descriptor is the
// caller's to close; the host name is the entry's own, the size the opened
// file's.
struct OpenedFile {
  int fd = -1;
  std::string hostName;
  int64_t size = 0;
};
Result<OpenedFile> OpenForReading(const std::string& dosPath);
// Host path at which a new entry named by a DOS path is to be created: the
// directory must exist; the last part keeps the case it was given. When an
// entry already answers to the name, its host path is returned and `exists`
// is set.
struct CreateTarget {
  std::string hostPath;
  bool exists = false;
};
Result<CreateTarget> ResolveForCreate(const std::string& dosPath);

}  // namespace dos
