// Files with DOS semantics: opening and creating with share modes, a
// replacement that takes a file's place only when complete, rename,
// delete, and a delete that goes to the desktop's trash.
#pragma once

#include <functional>
#include <string>

#include "platform/dos/Dos.h"

namespace dos {

// Open modes (low bits: access; 0x20 denies writers to everyone else).
enum OpenMode : int {
  kRead = 0x00,
  kWrite = 0x01,
  kReadWrite = 0x02,
  kShareDenyWrite = 0x20,
};

// Opens an existing file; its value is a host descriptor.
// A file held open with kShareDenyWrite cannot be opened for writing.
Result<int> OpenFile(const std::string& path, int mode);
// Creates (or truncates) a file for writing. Fails with kAccessDenied over a
// read-only file, a directory, or a file held with kShareDenyWrite (whatever
// name reaches it).
Result<int> CreateFile(const std::string& path);
// Closes a descriptor from OpenFile or CreateFile and releases its share lock.
[[nodiscard]] ErrorCode CloseFile(int fd);
// Whether a host file (by device and inode) is held with kShareDenyWrite.
bool IsHeldAgainstWriters(const std::string& hostPath);

// A replacement for a file, which takes the target's place only when
// complete: the data goes to a file without a name in the target's folder,
// and only CommitReplacement names it (for an existing target, under a hidden
// name renamed over the target at once), so a program killed while writing
// leaves the folder as it was. A file system without unnamed files gets a
// hidden sibling instead, locked while it is written; the next replacement
// in that folder removes a sibling whose writer died. AbandonReplacement
// drops the data. The target itself is checked as CreateFile checks it
// (read-only, a directory, held against writers, all judged on the file a
// symbolic link points at), again on commit; a new file keeps the case of
// the name given, a replacement the target's permissions and, where
// allowed, its owner.
//
// What a replacement does with a symbolic link at its target:
enum class TargetLink {
  // The file the link points at is replaced and the link stays: a settings
  // file that the user keeps as a link to a file elsewhere.
  kWriteThrough,
  // The link itself is replaced by the new file, and the file it pointed to
  // is never written: a copy.
  kReplace,
};
Result<int> CreateReplacement(const std::string& path,
                              TargetLink links = TargetLink::kWriteThrough);
// The replacement for a copy of the file `source` (a DOS path) into the
// directory `folder`. It takes the place of the folder's entry that has the
// source's host name, else of the entry that answers to the source's DOS
// name, else of none, and the new file carries the source's host name byte
// for byte. An entry under another name is removed only once the new one
// is there. A symbolic link is replaced itself (TargetLink::kReplace).
Result<int> CreateCopyReplacement(const std::string& source, const std::string& folder);
// A replacement that takes the place of an entry is flushed to the medium
// before it does (and the folder after), so that a crash right after
// cannot leave it empty; `durable` asks for that for a new name too (a move
// deletes its source next); a copy that replaces nothing and deletes
// nothing can do without. A target that did not exist when the replacement
// began and exists now is kept, and the commit fails with kAccessDenied. A
// file system that says only at close that it could not store the data (a
// full network share: ENOSPC, EDQUOT) fails the commit with kDiskFull
// before the new file takes any name.
[[nodiscard]] ErrorCode CommitReplacement(int fd, bool durable = true);
[[nodiscard]] ErrorCode AbandonReplacement(int fd);

// Renames; never replaces an existing entry, never crosses drives.
[[nodiscard]] ErrorCode RenameEntry(const std::string& from, const std::string& to);
// Deletes a file; a read-only file or a directory is refused.
[[nodiscard]] ErrorCode DeleteEntry(const std::string& path);

// --- The desktop's trash ----------------------------------------------------

// Moves a host file (a symbolic link itself, not what it points at) to the
// desktop's trash, and gives the path it has there; "" when it could not, so
// that the file is where it was (no usable trash on its volume, say). The
// window system sets it at start; without one nothing goes to a trash.
using TrashRoutine = std::function<std::string(const std::string& hostPath)>;
void SetTrashRoutine(TrashRoutine routine);
// Whether drives.ini lets a delete go to the trash ([Options] Trash, on
// unless it says off).
bool TrashEnabled();
// A delete that can be undone: the file named (a listed file, checked as
// DeleteEntry checks it) goes to the trash, and only that file: should
// another file have taken its name meanwhile, that one comes back and this
// fails with kFileNotFound. Deletes as DeleteEntry does where the trash is
// off, there is no trash routine, or the routine could not trash the file.
[[nodiscard]] ErrorCode TrashEntry(const std::string& path);

// Hooks for tests (see docs/ARCHITECTURE.md): only a test calls them, the
// program none; each is defined in the source of what it reaches.
namespace testing {
// Replacements as on a file system without unnamed files: a hidden sibling.
void ForceNamedReplacements(bool on);
// Called by the file routines (delete, rename, open, create, a
// replacement's commit) once they have looked at what they act on and
// before they act, so that a test can change the world in between; empty:
// nothing is called.
void SetBeforeActing(std::function<void()> hook);
}  // namespace testing

}  // namespace dos
