// Delete that can be undone: a listed file goes to the desktop's trash by
// the routine the window system gives, and the DOS view makes sure that
// what went there is the file the user picked.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/dos/Dos.h"
#include "platform/dos/Files.h"
#include "platform/dos/Internal.h"
#include "platform/dos/Paths.h"

namespace dos {

namespace {

std::mutex g_trashMutex;

TrashRoutine& Routine() {
  static TrashRoutine routine;
  return routine;
}

TrashRoutine CurrentRoutine() {
  std::lock_guard<std::mutex> lock(g_trashMutex);
  return Routine();
}

// The .trashinfo beside a file in a trash's files/ folder: the trash keeps
// "files/NAME" and "info/NAME.trashinfo" side by side.
std::string InfoPathOf(const std::string& trashed) {
  const size_t slash = trashed.rfind('/');
  if (slash == std::string::npos || slash == 0) return {};
  const std::string trashDir = trashed.substr(0, trashed.rfind('/', slash - 1));
  return trashDir + "/info/" + trashed.substr(slash + 1) + ".trashinfo";
}

// Another file was trashed in place of the checked one: it goes back to
// the name it had, and its .trashinfo goes, unless something took the name
// meanwhile (then it stays in the trash, restorable).
void PutBack(const std::string& trashed, const std::string& host) {
  if (renameat2(AT_FDCWD, trashed.c_str(), AT_FDCWD, host.c_str(), RENAME_NOREPLACE) != 0) return;
  if (const std::string info = InfoPathOf(trashed); !info.empty()) unlink(info.c_str());
}

}  // namespace

void SetTrashRoutine(TrashRoutine routine) {
  std::lock_guard<std::mutex> lock(g_trashMutex);
  Routine() = std::move(routine);
}

ErrorCode TrashEntry(const std::string& path) {
  const TrashRoutine routine = CurrentRoutine();
  if (!routine || !TrashEnabled()) return DeleteEntry(path);
  if (detail::Expand(path).parts.empty()) {
    DOS_TRY(ResolveExisting(path));
    return kAccessDenied;
  }
  // Found as a delete finds it: the listed file, through the folder listed.
  DOS_TRY_ASSIGN(const detail::ReachedFile file, detail::ReachFile(path));
  const std::string host = file.HostPath();
  // What a delete refuses, the trash refuses too: judged on the file a
  // link points at, while the link itself is what goes.
  struct stat target;
  if (detail::FollowedStat(file, target) &&
      (S_ISDIR(target.st_mode) || (target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0))
    return kAccessDenied;
  if (IsHeldAgainstWriters(host)) return kAccessDenied;

  const std::string trashed = routine(host);
  // No usable trash for this file: it is deleted, as without a trash.
  if (trashed.empty()) return DeleteEntry(path);
  detail::FolderChanged(*file.folder.now);
  // The trash moved whatever had the name by then: it must be the file
  // looked at, one life of its inode (its birth where the look had one).
  detail::EntryLook there;
  if (detail::LookAtEntry(AT_FDCWD, trashed, file.look.bornNs >= 0, there) &&
      detail::SameLife(there.Id(), file.look.Id()))
    return kOk;
  PutBack(trashed, host);
  return kFileNotFound;
}

}  // namespace dos
