// Files with DOS semantics: share locks that deny writers, creation that
// respects read-only files, replacements that leave no trace when the
// program dies while writing them, renames that never replace and deletes
// that refuse what DOS refuses.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <unordered_map>

#include "platform/dos/Dos.h"
#include "platform/dos/Internal.h"
#include "platform/dos/Leftovers.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace dos {
namespace detail {
namespace {

struct OpenRecord {
  dev_t dev = 0;
  ino_t ino = 0;
  bool writer = false;
  bool denyWrite = false;
  bool replacement = false;
  // A replacement: the hidden sibling that holds the data ("" for an
  // unnamed file), the name the new file takes, and the entry it takes the
  // place of when it began: the target itself, another entry of the folder
  // (a copy that brings its own name), or none ("").
  std::string tempPath;
  std::string targetPath;
  std::string replacedPath;
  TargetLink links = TargetLink::kWriteThrough;
};

bool g_forceNamedReplacements = false;

std::mutex g_filesMutex;
std::unordered_map<int, OpenRecord>& OpenFiles() {
  static std::unordered_map<int, OpenRecord> files;
  return files;
}

// Callers hold g_filesMutex.
bool HeldLocked(dev_t dev, ino_t ino) {
  for (const auto& [fd, r] : OpenFiles())
    if (r.denyWrite && r.dev == dev && r.ino == ino) return true;
  return false;
}
bool WrittenLocked(dev_t dev, ino_t ino) {
  for (const auto& [fd, r] : OpenFiles())
    if (r.writer && r.dev == dev && r.ino == ino) return true;
  return false;
}

bool IsReadOnly(const struct stat& st) {
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// What stands at the host path a file is created or replaced at: whether
// anything does, and what stat says of it.
struct Occupant {
  bool exists = false;
  struct stat st {};
};

// Whether a file may be created over (truncated or replaced) at a host path.
Result<Occupant> CheckCreateTarget(const std::string& host) {
  Occupant o;
  if (stat(host.c_str(), &o.st) == 0) {
    o.exists = true;
    if (S_ISDIR(o.st.st_mode) || IsReadOnly(o.st)) return {kAccessDenied};
    std::lock_guard<std::mutex> lock(g_filesMutex);
    if (HeldLocked(o.st.st_dev, o.st.st_ino)) return {kAccessDenied};
    return {kOk, o};
  }
  if (errno != ENOENT) return {FromErrno(errno)};
  struct stat lst;
  // A dangling link would create its target somewhere outside the drive.
  if (lstat(host.c_str(), &lst) == 0) return {kAccessDenied};
  return {kOk, o};
}

// Gives an unnamed file a hidden sibling's name; "" when none could be made.
// The file is locked already, so no cleanup takes the sibling for a dead
// writer's.
std::string LinkHidden(int fd, const std::string& dir, const std::string& targetName) {
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = JoinHost(dir, NewReplacementSiblingName(targetName));
    // linkat never replaces: a name taken meanwhile makes it try another.
    if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
    if (errno != EEXIST) return "";
  }
  return "";
}

// Writes the name of a directory to the medium, so that a rename or link in
// it survives a crash.
void FlushDirectory(const std::string& dir) {
  int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  fsync(dfd);
  close(dfd);
}

std::string DirectoryOfHost(const std::string& host) {
  const size_t slash = host.rfind('/');
  return host.substr(0, slash == 0 ? 1 : slash);
}

void Track(int fd, OpenRecord r) {
  struct stat st;
  if (fstat(fd, &st) == 0) {
    r.dev = st.st_dev;
    r.ino = st.st_ino;
  }
  OpenFiles()[fd] = std::move(r);
}

mode_t CurrentUmask() {
  mode_t m = umask(0);
  umask(m);
  return m;
}

}  // namespace
}  // namespace detail

using namespace detail;

Result<int> OpenFile(const std::string& path, int mode) {
  const int access = mode & 0x03;
  if (access == 0x03) return {kInvalidAccessCode, -1};
  DOS_TRY_ASSIGN(const std::string host, ResolveExisting(path), -1);
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return {FromErrno(errno), -1};
  if (S_ISDIR(st.st_mode)) return {kAccessDenied, -1};
  const bool writer = access != kRead;
  if (writer && IsReadOnly(st)) return {kAccessDenied, -1};
  const bool denyWrite = (mode & kShareDenyWrite) != 0;
  std::lock_guard<std::mutex> lock(g_filesMutex);
  if (writer && HeldLocked(st.st_dev, st.st_ino)) return {kAccessDenied, -1};
  if (denyWrite && WrittenLocked(st.st_dev, st.st_ino)) return {kAccessDenied, -1};
  int flags = (access == kRead ? O_RDONLY : access == kWrite ? O_WRONLY : O_RDWR) | O_CLOEXEC;
  int got = open(host.c_str(), flags);
  if (got < 0) return {FromErrno(errno), -1};
  OpenRecord r;
  r.writer = writer;
  r.denyWrite = denyWrite;
  Track(got, std::move(r));
  return {kOk, got};
}

Result<int> CreateFile(const std::string& path) {
  DOS_TRY_ASSIGN(const CreateTarget named, ResolveForCreate(path), -1);
  const std::string& host = named.hostPath;
  DOS_TRY_ASSIGN(const Occupant target, CheckCreateTarget(host), -1);
  std::lock_guard<std::mutex> lock(g_filesMutex);
  if (target.exists && HeldLocked(target.st.st_dev, target.st.st_ino)) return {kAccessDenied, -1};
  int got = open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (got < 0) return {FromErrno(errno), -1};
  if (!target.exists) EntryChanged(host);
  OpenRecord r;
  r.writer = true;
  Track(got, std::move(r));
  return {kOk, got};
}

ErrorCode CloseFile(int fd) {
  {
    std::lock_guard<std::mutex> lock(g_filesMutex);
    auto it = OpenFiles().find(fd);
    if (it != OpenFiles().end() && it->second.replacement) {
      // Closing a replacement without committing it leaves the target as it
      // was; its sibling goes while its lock is held.
      std::string temp = it->second.tempPath;
      OpenFiles().erase(it);
      if (!temp.empty()) {
        unlink(temp.c_str());
        EntryChanged(temp);
      }
      close(fd);
      return kOk;
    }
    if (it != OpenFiles().end()) OpenFiles().erase(it);
  }
  if (close(fd) != 0) return FromErrno(errno);
  return kOk;
}

bool IsHeldAgainstWriters(const std::string& hostPath) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) return false;
  std::lock_guard<std::mutex> lock(g_filesMutex);
  return HeldLocked(st.st_dev, st.st_ino);
}

namespace {

// rename(2) that never replaces, for file systems without RENAME_NOREPLACE.
[[nodiscard]] ErrorCode RenameNoReplaceFallback(const std::string& from, const std::string& to,
                                                bool isDir) {
  if (!isDir) {
    if (link(from.c_str(), to.c_str()) == 0) {
      if (unlink(from.c_str()) != 0) {
        int err = errno;
        unlink(to.c_str());
        return FromErrno(err);
      }
      return kOk;
    }
    if (errno == EEXIST) return kAccessDenied;
    if (errno == EXDEV) return kNotSameDevice;
  }
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) return kAccessDenied;
  if (rename(from.c_str(), to.c_str()) != 0) return FromErrno(errno);
  return kOk;
}

// rename(2) that never replaces.
[[nodiscard]] ErrorCode RenameNoReplace(const std::string& from, const std::string& to,
                                        bool isDir) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return kOk;
  const int err = errno;
  if (err == EINVAL || err == ENOSYS || err == ENOTSUP)
    return RenameNoReplaceFallback(from, to, isDir);
  return FromErrno(err);
}

}  // namespace

namespace {

// Whether the entry a replacement takes the place of may be replaced, as a
// create over it: not a directory, not read-only, not held against writers,
// all of them judged on the file a symbolic link points at. `exists` tells
// whether there is anything at that name; `st` is the file's (a dangling
// link's own where links are replaced).
Result<Occupant> CheckReplaced(const std::string& host, TargetLink links) {
  if (links == TargetLink::kWriteThrough) return CheckCreateTarget(host);
  Occupant o;
  if (stat(host.c_str(), &o.st) == 0) return CheckCreateTarget(host);
  if (errno != ENOENT) return {FromErrno(errno)};
  // A dangling link is replaced as the link it is: nothing is created
  // through it.
  if (lstat(host.c_str(), &o.st) == 0) o.exists = true;
  return {kOk, o};
}

// Where a replacement's new file goes: the name it takes, and the entry it
// takes the place of (that name, another entry, or "" for none).
struct Placement {
  std::string target;
  std::string replaced;
};

// The file a replacement's data goes to, and the hidden sibling that holds
// it ("" for a file without a name).
struct DataFile {
  int fd = -1;
  std::string siblingPath;
};

// Opens the file a replacement's data goes to in `dir`, locked as its
// writer's: a file without a name where the file system has them, else a
// hidden sibling of the target.
Result<DataFile> OpenData(const std::string& dir, const std::string& targetName, mode_t perms) {
  if (!g_forceNamedReplacements) {
    const int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, perms);
    if (fd >= 0) {
      HoldWriterLock(fd);
      return {kOk, {fd, ""}};
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return {FromErrno(errno)};
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = JoinHost(dir, NewReplacementSiblingName(targetName));
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {FromErrno(errno)};
    }
    if (LockNewSibling(fd, path)) {
      EntryChanged(path);
      return {kOk, {fd, std::move(path)}};
    }
    // A cleanup took it for a dead writer's before it was locked, and
    // removed it: another name.
    close(fd);
  }
  return {kAccessDenied};
}

Result<int> BeginReplacement(Placement place, TargetLink links) {
  Occupant replaced;
  if (!place.replaced.empty()) {
    DOS_TRY_ASSIGN(replaced, CheckReplaced(place.replaced, links), -1);
    if (!replaced.exists) place.replaced.clear();
  }
  // Through a symbolic link the file it points at is replaced, and the link
  // stays, where the caller asks for that.
  if (replaced.exists && links == TargetLink::kWriteThrough && place.replaced == place.target) {
    char real[PATH_MAX];
    if (realpath(place.target.c_str(), real)) place.target = place.replaced = real;
  }
  const std::string dir = DirectoryOfHost(place.target);
  RemoveAbandonedSiblings(dir);
  // The new file keeps the permissions and owner of the file it replaces
  // (a link's own say nothing), and a new file has the usual ones.
  const bool fileReplaced = replaced.exists && !S_ISLNK(replaced.st.st_mode);
  const mode_t perms = fileReplaced ? (replaced.st.st_mode & 07777) : (0666 & ~CurrentUmask());
  OpenRecord r;
  r.writer = true;
  r.replacement = true;
  r.targetPath = place.target;
  r.replacedPath = place.replaced;
  r.links = links;
  DOS_TRY_ASSIGN(DataFile data,
                 OpenData(dir, place.target.substr(place.target.rfind('/') + 1), perms), -1);
  const int got = data.fd;
  r.tempPath = std::move(data.siblingPath);
  // Should these fail, the new file keeps the creator's mode (a sibling's
  // is owner-only) and owner: safe, only stricter than the file it replaces.
  (void)fchmod(got, perms);
  if (fileReplaced && fchown(got, replaced.st.st_uid, replaced.st.st_gid) != 0) {
    // The creator stays the owner (a void cast does not quiet the
    // fortified build's unused-result warning).
  }
  std::lock_guard<std::mutex> lock(g_filesMutex);
  Track(got, std::move(r));
  return {kOk, got};
}

}  // namespace

Result<int> CreateReplacement(const std::string& path, TargetLink links) {
  DOS_TRY_ASSIGN(const CreateTarget named, ResolveForCreate(path), -1);
  // Whatever stands at the host name is what the new file replaces.
  return BeginReplacement({named.hostPath, named.hostPath}, links);
}

Result<int> CreateCopyReplacement(const std::string& source, const std::string& folder) {
  DOS_TRY_ASSIGN(const std::string sourceHost, ResolveExisting(source), -1);
  if (IsHostDirectory(sourceHost)) return {kAccessDenied, -1};
  const size_t slash = sourceHost.rfind('/');
  const std::string sourceName = sourceHost.substr(slash + 1);
  Result<std::string> dosName = DosNameInHostDir(DirectoryOfHost(sourceHost), sourceName);
  const std::string sourceDos =
      dosName.ok() ? std::move(dosName.value) : FileNamePart(ExpandName(source));
  std::string into = ExpandName(folder);
  if (into.empty() || into.back() != '\\') into += '\\';
  DOS_TRY_ASSIGN(const CreateTarget answering, ResolveForCreate(into + sourceDos), -1);
  Placement place;
  place.target = JoinHost(DirectoryOfHost(answering.hostPath), sourceName);
  // An entry of the source's own host name is the one replaced (on a file
  // system that folds case, the entry that name reaches); else the one that
  // answers to the source's DOS name.
  struct stat st;
  if (lstat(place.target.c_str(), &st) == 0)
    place.replaced = place.target;
  else if (answering.exists)
    place.replaced = answering.hostPath;
  return BeginReplacement(std::move(place), TargetLink::kReplace);
}

namespace {

// Names a finished replacement. In the target's own place a hidden name is
// renamed over it at once, so only the instant between linking that name
// and the rename can leave a trace (which the next replacement in the
// folder removes). Under a new name it is linked without replacing
// anything, and an entry it takes the place of under another name goes only
// after: a crash between leaves both, never neither.
[[nodiscard]] ErrorCode NameReplacement(int fd, OpenRecord& r, bool replacing, bool durable) {
  const std::string dir = DirectoryOfHost(r.targetPath);
  const bool inPlace = replacing && r.replacedPath == r.targetPath;
  if (inPlace) {
    if (r.tempPath.empty()) {
      r.tempPath = LinkHidden(fd, dir, r.targetPath.substr(r.targetPath.rfind('/') + 1));
      if (r.tempPath.empty()) return FromErrno(errno);
    }
    if (rename(r.tempPath.c_str(), r.targetPath.c_str()) != 0) return FromErrno(errno);
    r.tempPath.clear();
    return kOk;
  }
  if (r.tempPath.empty()) {
    // linkat never replaces: a file that appeared meanwhile under the name
    // is kept, and the commit fails.
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, r.targetPath.c_str(), AT_SYMLINK_FOLLOW) != 0)
      return FromErrno(errno);
  } else {
    DOS_TRY(RenameNoReplace(r.tempPath, r.targetPath, false));
    r.tempPath.clear();
  }
  if (!replacing) return kOk;
  if (durable) FlushDirectory(dir);
  if (unlink(r.replacedPath.c_str()) != 0 && errno != ENOENT) return FromErrno(errno);
  return kOk;
}

}  // namespace

ErrorCode CommitReplacement(int fd, bool durable) {
  OpenRecord r;
  {
    std::lock_guard<std::mutex> lock(g_filesMutex);
    auto it = OpenFiles().find(fd);
    if (it == OpenFiles().end() || !it->second.replacement) return kInvalidHandle;
    r = std::move(it->second);
    OpenFiles().erase(it);
  }
  auto fail = [&](ErrorCode code) {
    if (!r.tempPath.empty()) unlink(r.tempPath.c_str());
    close(fd);
    EntryChanged(r.targetPath);
    return code;
  };
  // The entry replaced may have been opened against writers, or have gone,
  // since the replacement began.
  bool replacing = false;
  if (!r.replacedPath.empty()) {
    const Result<Occupant> replaced = CheckReplaced(r.replacedPath, r.links);
    if (!replaced.ok()) return fail(replaced.error);
    replacing = replaced.value.exists;
  }
  // Replacing a file flushes the new data to the medium first, so that a
  // crash cannot cost the old file's contents.
  durable = durable || replacing;
  if (durable && fsync(fd) != 0) return fail(FromErrno(errno));
  // A network or FUSE file system may store the data only when the file is
  // closed, and say then that it could not (ENOSPC, EDQUOT): a close of a
  // second descriptor hears that while the target is as it was, and the
  // file stays open (a hidden sibling, locked) until it has its name.
  const int probe = dup(fd);
  if (probe < 0 || close(probe) != 0) return fail(FromErrno(errno));
  if (ErrorCode rc = NameReplacement(fd, r, replacing, durable)) return fail(rc);
  EntryChanged(r.targetPath);
  // Named, the new file stays; a close that fails all the same still makes
  // the copy a failure, so that a move keeps its source.
  const bool closed = close(fd) == 0;
  const int closeError = errno;
  if (durable) FlushDirectory(DirectoryOfHost(r.targetPath));
  return closed ? kOk : FromErrno(closeError);
}

ErrorCode AbandonReplacement(int fd) {
  OpenRecord r;
  {
    std::lock_guard<std::mutex> lock(g_filesMutex);
    auto it = OpenFiles().find(fd);
    if (it == OpenFiles().end() || !it->second.replacement) return kInvalidHandle;
    r = std::move(it->second);
    OpenFiles().erase(it);
  }
  // The sibling goes while its lock is held.
  if (!r.tempPath.empty()) {
    unlink(r.tempPath.c_str());
    EntryChanged(r.tempPath);
  }
  close(fd);
  return kOk;
}

namespace testing {
void ForceNamedReplacements(bool on) {
  g_forceNamedReplacements = on;
}
}  // namespace testing

ErrorCode RenameEntry(const std::string& from, const std::string& to) {
  DosPath src = Expand(from);
  DosPath dst = Expand(to);
  if (src.parts.empty() || dst.parts.empty()) return kAccessDenied;  // a drive's root
  DOS_TRY_ASSIGN(const std::string fromHost, ResolveExisting(from));
  if (src.drive != dst.drive) return kNotSameDevice;
  DOS_TRY_ASSIGN(CreateTarget named, ResolveForCreate(to));
  std::string toHost = std::move(named.hostPath);
  if (named.exists) {
    if (toHost != fromHost) return kAccessDenied;
    // The same entry: a new case of its host name is taken; any other name
    // that answers to it (its alias, a cut name) leaves it as it is.
    const size_t slash = fromHost.rfind('/') + 1;
    if (!ascii::EqualNoCase(fromHost.substr(slash), dst.parts.back())) return kOk;
    toHost = fromHost.substr(0, slash) + dst.parts.back();
    if (toHost == fromHost) return kOk;
  }
  struct stat st;
  if (lstat(fromHost.c_str(), &st) != 0) return FromErrno(errno);
  struct stat target;
  if (stat(fromHost.c_str(), &target) == 0) {
    std::lock_guard<std::mutex> lock(g_filesMutex);
    if (HeldLocked(target.st_dev, target.st_ino)) return kAccessDenied;
  }
  const ErrorCode rc = RenameNoReplace(fromHost, toHost, S_ISDIR(st.st_mode));
  // Even a failed fallback may have linked or unlinked a name.
  EntryChanged(fromHost);
  EntryChanged(toHost);
  return rc;
}

ErrorCode DeleteEntry(const std::string& path) {
  DOS_TRY_ASSIGN(const std::string host, ResolveExisting(path));
  if (Expand(path).parts.empty()) return kAccessDenied;
  struct stat st;
  if (stat(host.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode) || IsReadOnly(st)) return kAccessDenied;
    std::lock_guard<std::mutex> lock(g_filesMutex);
    if (HeldLocked(st.st_dev, st.st_ino)) return kAccessDenied;
  }
  if (unlink(host.c_str()) != 0) return FromErrno(errno);
  EntryChanged(host);
  return kOk;
}

}  // namespace dos
