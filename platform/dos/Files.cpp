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
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "platform/dos/Dos.h"
#include "platform/dos/Files.h"
#include "platform/dos/Internal.h"
#include "platform/dos/Leftovers.h"
#include "platform/dos/Paths.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif
#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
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
  // The folder it is made in (the replacement's own descriptor), and the
  // entry it takes the place of as it was when it began.
  int dirFd = -1;
  EntryLook replacedSeen;
};

bool g_forceNamedReplacements = false;
std::function<void()> g_beforeActing;

// Where a test changes the world between a routine's look and its act.
void BeforeActing() {
  if (g_beforeActing) g_beforeActing();
}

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

// Whether a file may be created over (truncated or replaced) at an entry
// of a folder.
Result<Occupant> CheckCreateTargetAt(int dirFd, const std::string& name) {
  Occupant o;
  if (fstatat(dirFd, name.c_str(), &o.st, 0) == 0) {
    o.exists = true;
    if (S_ISDIR(o.st.st_mode) || IsReadOnly(o.st)) return {kAccessDenied};
    std::lock_guard<std::mutex> lock(g_filesMutex);
    if (HeldLocked(o.st.st_dev, o.st.st_ino)) return {kAccessDenied};
    return {kOk, o};
  }
  if (errno != ENOENT) return {FromErrno(errno)};
  struct stat lst;
  // A dangling link would create its target somewhere outside the drive.
  if (fstatat(dirFd, name.c_str(), &lst, AT_SYMLINK_NOFOLLOW) == 0) return {kAccessDenied};
  return {kOk, o};
}

// Gives an unnamed file a hidden sibling's name; "" when none could be made.
// The file is locked already, so no cleanup takes the sibling for a dead
// writer's.
std::string LinkHidden(int fd, int dirFd, const std::string& dir, const std::string& targetName) {
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = NewReplacementSiblingName(targetName);
    // linkat never replaces: a name taken meanwhile makes it try another.
    if (linkat(AT_FDCWD, proc.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return JoinHost(dir, name);
    if (errno != EEXIST) return "";
  }
  return "";
}

std::string DirectoryOfHost(const std::string& host) {
  const size_t slash = host.rfind('/');
  return host.substr(0, slash == 0 ? 1 : slash);
}

std::string NameIn(const std::string& host) {
  return host.substr(host.rfind('/') + 1);
}

// Drops what a replacement that is not committed leaves: its sibling, which
// goes while its lock is held, and its folder's descriptor.
void DropSibling(OpenRecord& r) {
  if (!r.tempPath.empty() && r.dirFd >= 0) {
    unlinkat(r.dirFd, NameIn(r.tempPath).c_str(), 0);
    EntryChanged(r.tempPath);
  }
  r.tempPath.clear();
  if (r.dirFd >= 0) close(r.dirFd);
  r.dirFd = -1;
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
  struct stat st;
  if (Expand(path).parts.empty()) {
    DOS_TRY(ResolveExisting(path), -1);
    return {kAccessDenied, -1};
  }
  DOS_TRY_ASSIGN(const ReachedFile file, ReachFile(path), -1);
  if (!FollowedStat(file, st) || S_ISLNK(st.st_mode)) return {kFileNotFound, -1};
  if (S_ISDIR(st.st_mode)) return {kAccessDenied, -1};
  const bool writer = access != kRead;
  if (writer && IsReadOnly(st)) return {kAccessDenied, -1};
  const bool denyWrite = (mode & kShareDenyWrite) != 0;
  std::lock_guard<std::mutex> lock(g_filesMutex);
  if (writer && HeldLocked(st.st_dev, st.st_ino)) return {kAccessDenied, -1};
  if (denyWrite && WrittenLocked(st.st_dev, st.st_ino)) return {kAccessDenied, -1};
  // Opened through the folder looked at, and only if it is the file looked
  // at: never one that took its name meanwhile, nor what a link put in its
  // place leads to. Without waiting on a pipe.
  const int flags = (access == kRead    ? O_RDONLY
                     : access == kWrite ? O_WRONLY
                                        : O_RDWR) |
                    O_CLOEXEC | O_NONBLOCK;
  BeforeActing();
  DOS_TRY_ASSIGN(const int got, OpenSeen(file, flags, Transfer::kWrite), -1);
  fcntl(got, F_SETFL, fcntl(got, F_GETFL) & ~O_NONBLOCK);
  OpenRecord r;
  r.writer = writer;
  r.denyWrite = denyWrite;
  Track(got, std::move(r));
  return {kOk, got};
}

Result<int> CreateFile(const std::string& path) {
  DOS_TRY_ASSIGN(const ReachedTarget named, ReachTarget(path), -1);
  const int dir = named.Dir();
  DOS_TRY_ASSIGN(const Occupant target, CheckCreateTargetAt(dir, named.hostName), -1);
  std::lock_guard<std::mutex> lock(g_filesMutex);
  if (target.exists && HeldLocked(target.st.st_dev, target.st.st_ino)) return {kAccessDenied, -1};
  // A file that appeared meanwhile is never made anew, and one there is
  // only truncated if it is still the one checked.
  const int flags = O_RDWR | O_CLOEXEC | O_NONBLOCK | (target.exists ? O_TRUNC : O_CREAT | O_EXCL);
  BeforeActing();
  const int got = openat(dir, named.hostName.c_str(), flags, 0666);
  if (got < 0) return {errno == EEXIST ? kAccessDenied : FromErrno(errno), -1};
  struct stat opened;
  if (target.exists && (fstat(got, &opened) != 0 || opened.st_dev != target.st.st_dev ||
                        opened.st_ino != target.st.st_ino)) {
    close(got);
    return {kAccessDenied, -1};
  }
  fcntl(got, F_SETFL, fcntl(got, F_GETFL) & ~O_NONBLOCK);
  if (!target.exists) EntryChanged(named.HostPath());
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
      OpenRecord r = std::move(it->second);
      OpenFiles().erase(it);
      DropSibling(r);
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

bool NoReplaceUnsupported(int err) {
  return err == EINVAL || err == ENOSYS || err == ENOTSUP;
}

// A name of a folder no other program uses: where a file waits while it is
// told whether it is the file an action means. Hidden, within a host name's
// 255 bytes, and not the shape of a replacement's sibling, so that no
// cleanup takes it.
std::string PrivateName(const std::string& name) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[8];
  if (getrandom(random, sizeof random, 0) != ssize_t(sizeof random))
    for (unsigned char& c : random) c = static_cast<unsigned char>(rand());
  std::string out = "." + name.substr(0, 200) + "~";
  for (unsigned char c : random) out += kChars[c % (sizeof kChars - 1)];
  return out + ".pending";
}

// Moves an entry of a folder to a private name of the same folder: the entry
// the name holds at that instant, whatever it is. The private name, or ""
// with errno set.
std::string SetAside(int dirFd, const std::string& name) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string aside = PrivateName(name);
    if (renameat2(dirFd, name.c_str(), dirFd, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno == EEXIST) continue;
    if (!NoReplaceUnsupported(errno)) return "";
    // A private name of eight random characters is free.
    if (renameat(dirFd, name.c_str(), dirFd, aside.c_str()) == 0) return aside;
    return "";
  }
  errno = EEXIST;
  return "";
}

// Gives an entry set aside its name again, where the name is still free;
// else it keeps the private name rather than take another file's place.
void PutBack(int dirFd, const std::string& aside, const std::string& name) {
  if (renameat2(dirFd, aside.c_str(), dirFd, name.c_str(), RENAME_NOREPLACE) == 0) return;
  if (!NoReplaceUnsupported(errno)) return;
  if (linkat(dirFd, aside.c_str(), dirFd, name.c_str(), 0) == 0) unlinkat(dirFd, aside.c_str(), 0);
}

// Removes the entry `name` of a folder only if it is the entry `seen` found.
// POSIX removes names, not files: the entry is first moved to a private
// name, and what moved is looked at there; it is removed when it is the
// file seen, and put back otherwise (kFileNotFound).
[[nodiscard]] ErrorCode RemoveIfSeen(int dirFd, const std::string& name, const EntryLook& seen,
                                     bool withBirth) {
  const std::string aside = SetAside(dirFd, name);
  if (aside.empty()) return errno == ENOENT ? kFileNotFound : FromErrno(errno);
  EntryLook moved;
  const bool same = LookAtEntry(dirFd, aside, withBirth, moved) &&
                    SameLife(moved.Id(), seen.Id()) &&
                    (moved.own.st_mode & S_IFMT) == (seen.own.st_mode & S_IFMT);
  if (!same) {
    PutBack(dirFd, aside, name);
    return kFileNotFound;
  }
  if (unlinkat(dirFd, aside.c_str(), 0) != 0) {
    const int err = errno;
    PutBack(dirFd, aside, name);
    return FromErrno(err);
  }
  return kOk;
}

// renameat2 that never replaces, for file systems without RENAME_NOREPLACE:
// a file is linked under the new name (which never replaces) and its old
// name removed as RemoveIfSeen removes it; a folder is renamed where the
// new name is free.
[[nodiscard]] ErrorCode RenameNoReplaceFallback(int fromDir, const std::string& from, int toDir,
                                                const std::string& to, const EntryLook& seen,
                                                bool withBirth) {
  if (!S_ISDIR(seen.own.st_mode)) {
    if (linkat(fromDir, from.c_str(), toDir, to.c_str(), 0) == 0) {
      if (const ErrorCode rc = RemoveIfSeen(fromDir, from, seen, withBirth)) {
        unlinkat(toDir, to.c_str(), 0);
        return rc;
      }
      return kOk;
    }
    if (errno == EEXIST) return kAccessDenied;
    if (errno == EXDEV) return kNotSameDevice;
  }
  struct stat st;
  if (fstatat(toDir, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return kAccessDenied;
  if (renameat(fromDir, from.c_str(), toDir, to.c_str()) != 0) return FromErrno(errno);
  return kOk;
}

// Renames the entry `reached` found, never over an existing entry, and only
// if what moved is that entry: otherwise it is moved back (kFileNotFound).
[[nodiscard]] ErrorCode MoveSeen(const ReachedFile& reached, int toDir, const std::string& to) {
  const int fromDir = reached.Dir();
  const std::string& from = reached.hostName;
  const bool withBirth = reached.look.bornNs >= 0;
  if (renameat2(fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE) != 0) {
    const int err = errno;
    if (!NoReplaceUnsupported(err)) return err == ENOENT ? kFileNotFound : FromErrno(err);
    DOS_TRY(RenameNoReplaceFallback(fromDir, from, toDir, to, reached.look, withBirth));
  }
  EntryLook moved;
  if (LookAtEntry(toDir, to, withBirth, moved) && StillTheSame(reached, moved)) return kOk;
  renameat2(toDir, to.c_str(), fromDir, from.c_str(), RENAME_NOREPLACE);
  return kFileNotFound;
}

}  // namespace

namespace {

// Whether the entry a replacement takes the place of may be replaced, as a
// create over it: not a directory, not read-only, not held against writers,
// all of them judged on the file a symbolic link points at. `exists` tells
// whether there is anything at that name; `st` is the file's (a dangling
// link's own where links are replaced).
Result<Occupant> CheckReplaced(int dirFd, const std::string& name, TargetLink links) {
  if (links == TargetLink::kWriteThrough) return CheckCreateTargetAt(dirFd, name);
  Occupant o;
  if (fstatat(dirFd, name.c_str(), &o.st, 0) == 0) return CheckCreateTargetAt(dirFd, name);
  if (errno != ENOENT) return {FromErrno(errno)};
  // A dangling link is replaced as the link it is: nothing is created
  // through it.
  if (fstatat(dirFd, name.c_str(), &o.st, AT_SYMLINK_NOFOLLOW) == 0) o.exists = true;
  return {kOk, o};
}

// Where a replacement's new file goes: the folder (a descriptor of the
// folder the DOS view looked at, borrowed), its host path, the name the new
// file takes there, and the entry it takes the place of (that name, another
// entry's, or "" for none).
struct Placement {
  int dirFd = -1;
  bool withBirth = false;  // a local disk: looks there take the birth time too
  std::string dir;
  std::string target;
  std::string replaced;
};

// The file a replacement's data goes to, and the hidden sibling that holds
// it ("" for a file without a name).
struct DataFile {
  int fd = -1;
  std::string siblingPath;
};

// Opens the file a replacement's data goes to in a folder, locked as its
// writer's: a file without a name where the file system has them, else a
// hidden sibling of the target.
Result<DataFile> OpenData(int dirFd, const std::string& dir, const std::string& targetName,
                          mode_t perms) {
  if (!g_forceNamedReplacements) {
    const int fd = openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, perms);
    if (fd >= 0) {
      HoldWriterLock(fd);
      return {kOk, {fd, ""}};
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return {FromErrno(errno)};
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = NewReplacementSiblingName(targetName);
    std::string path = JoinHost(dir, name);
    const int fd =
        openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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
  OpenRecord r;
  if (!place.replaced.empty()) {
    DOS_TRY_ASSIGN(replaced, CheckReplaced(place.dirFd, NameIn(place.replaced), links), -1);
    if (!replaced.exists) place.replaced.clear();
  }
  int dirFd = -1;
  // Through a symbolic link the file it points at is replaced, and the link
  // stays, where the caller asks for that.
  if (replaced.exists && links == TargetLink::kWriteThrough && place.replaced == place.target) {
    char real[PATH_MAX];
    if (realpath(place.target.c_str(), real) && place.target != real) {
      place.target = place.replaced = real;
      place.dir = DirectoryOfHost(real);
      dirFd = open(place.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dirFd < 0) return {FromErrno(errno), -1};
    }
  }
  if (dirFd < 0) dirFd = fcntl(place.dirFd, F_DUPFD_CLOEXEC, 0);
  if (dirFd < 0) return {FromErrno(errno), -1};
  r.dirFd = dirFd;
  // What is replaced is what was checked: a file put in its place meanwhile
  // is kept, and the commit fails.
  if (!place.replaced.empty() &&
      !LookAtEntry(dirFd, NameIn(place.replaced), place.withBirth, r.replacedSeen)) {
    close(dirFd);
    return {kAccessDenied, -1};
  }
  RemoveAbandonedSiblings(place.dir);
  // The new file keeps the permissions and owner of the file it replaces
  // (a link's own say nothing), and a new file has the usual ones.
  const bool fileReplaced = replaced.exists && !S_ISLNK(replaced.st.st_mode);
  const mode_t perms = fileReplaced ? (replaced.st.st_mode & 07777) : (0666 & ~CurrentUmask());
  r.writer = true;
  r.replacement = true;
  r.targetPath = place.target;
  r.replacedPath = place.replaced;
  r.links = links;
  Result<DataFile> data = OpenData(dirFd, place.dir, NameIn(place.target), perms);
  if (!data.ok()) {
    close(dirFd);
    return {data.error, -1};
  }
  const int got = data.value.fd;
  r.tempPath = std::move(data.value.siblingPath);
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
  DOS_TRY_ASSIGN(const ReachedTarget named, ReachTarget(path), -1);
  // Whatever stands at the host name is what the new file replaces.
  const std::string host = named.HostPath();
  return BeginReplacement(
      {named.Dir(), !named.folder.now->stampedElsewhere, named.folder.hostDir, host, host}, links);
}

Result<int> CreateCopyReplacement(const std::string& source, const std::string& folder) {
  if (Expand(source).parts.empty()) return {kAccessDenied, -1};
  DOS_TRY_ASSIGN(const ReachedFile from, ReachFile(source), -1);
  struct stat st;
  if (!FollowedStat(from, st) || S_ISDIR(st.st_mode)) return {kAccessDenied, -1};
  const std::string& sourceName = from.hostName;
  Result<std::string> dosName = DosNameInHostDir(from.folder.hostDir, sourceName);
  const std::string sourceDos =
      dosName.ok() ? std::move(dosName.value) : FileNamePart(ExpandName(source));
  std::string into = ExpandName(folder);
  if (into.empty() || into.back() != '\\') into += '\\';
  DOS_TRY_ASSIGN(const ReachedTarget answering, ReachTarget(into + sourceDos), -1);
  Placement place;
  place.dirFd = answering.Dir();
  place.withBirth = !answering.folder.now->stampedElsewhere;
  place.dir = answering.folder.hostDir;
  place.target = JoinHost(place.dir, sourceName);
  // An entry of the source's own host name is the one replaced (on a file
  // system that folds case, the entry that name reaches); else the one that
  // answers to the source's DOS name.
  if (fstatat(place.dirFd, sourceName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
    place.replaced = place.target;
  else if (answering.exists)
    place.replaced = answering.HostPath();
  return BeginReplacement(std::move(place), TargetLink::kReplace);
}

namespace {

// Names a finished replacement, through the folder it was begun in. In the
// target's own place the new file is exchanged with the target at once, so
// only the instant between linking a hidden name and the exchange can leave
// a trace (which the next replacement in the folder removes); what the
// exchange took out is removed if it is the entry checked, and the two are
// exchanged back otherwise. Under a new name it is linked without
// replacing anything, and an entry it takes the place of under another
// name goes only after, and only if it is still the one checked: a crash
// between leaves both, never neither.
[[nodiscard]] ErrorCode NameReplacement(int fd, OpenRecord& r, bool replacing, bool durable) {
  const int dir = r.dirFd;
  const std::string targetName = NameIn(r.targetPath);
  const bool inPlace = replacing && r.replacedPath == r.targetPath;
  if (inPlace) {
    if (r.tempPath.empty()) {
      r.tempPath = LinkHidden(fd, dir, DirectoryOfHost(r.targetPath), targetName);
      if (r.tempPath.empty()) return FromErrno(errno);
    }
    const std::string tempName = NameIn(r.tempPath);
    if (renameat2(dir, tempName.c_str(), dir, targetName.c_str(), RENAME_EXCHANGE) == 0) {
      // The hidden name holds what stood at the target.
      EntryLook out;
      const bool same = LookAtEntry(dir, tempName, r.replacedSeen.bornNs >= 0, out) &&
                        SameLife(out.Id(), r.replacedSeen.Id());
      if (!same) {
        renameat2(dir, tempName.c_str(), dir, targetName.c_str(), RENAME_EXCHANGE);
        return kAccessDenied;
      }
      if (unlinkat(dir, tempName.c_str(), 0) != 0) return FromErrno(errno);
      r.tempPath.clear();
      return kOk;
    }
    if (!NoReplaceUnsupported(errno)) return FromErrno(errno);
    if (renameat(dir, tempName.c_str(), dir, targetName.c_str()) != 0) return FromErrno(errno);
    r.tempPath.clear();
    return kOk;
  }
  if (r.tempPath.empty()) {
    // linkat never replaces: a file that appeared meanwhile under the name
    // is kept, and the commit fails.
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, proc.c_str(), dir, targetName.c_str(), AT_SYMLINK_FOLLOW) != 0)
      return FromErrno(errno);
  } else {
    const std::string tempName = NameIn(r.tempPath);
    if (renameat2(dir, tempName.c_str(), dir, targetName.c_str(), RENAME_NOREPLACE) != 0) {
      if (!NoReplaceUnsupported(errno)) return FromErrno(errno);
      if (linkat(dir, tempName.c_str(), dir, targetName.c_str(), 0) != 0) return FromErrno(errno);
      unlinkat(dir, tempName.c_str(), 0);
    }
    r.tempPath.clear();
  }
  if (!replacing) return kOk;
  if (durable) fsync(dir);
  const ErrorCode removed =
      RemoveIfSeen(dir, NameIn(r.replacedPath), r.replacedSeen, r.replacedSeen.bornNs >= 0);
  // Gone already, or another file in its place now: the copy is there and
  // the other file stays.
  if (removed != kOk && removed != kFileNotFound) return removed;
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
    DropSibling(r);
    close(fd);
    EntryChanged(r.targetPath);
    return code;
  };
  // The entry replaced may have been opened against writers, or have gone,
  // since the replacement began.
  bool replacing = false;
  if (!r.replacedPath.empty()) {
    const Result<Occupant> replaced = CheckReplaced(r.dirFd, NameIn(r.replacedPath), r.links);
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
  BeforeActing();
  if (ErrorCode rc = NameReplacement(fd, r, replacing, durable)) return fail(rc);
  EntryChanged(r.targetPath);
  // Named, the new file stays; a close that fails all the same still makes
  // the copy a failure, so that a move keeps its source.
  const bool closed = close(fd) == 0;
  const int closeError = errno;
  if (durable) fsync(r.dirFd);
  close(r.dirFd);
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
  DropSibling(r);
  close(fd);
  return kOk;
}

namespace testing {
void ForceNamedReplacements(bool on) {
  g_forceNamedReplacements = on;
}
void SetBeforeActing(std::function<void()> hook) {
  g_beforeActing = std::move(hook);
}
}  // namespace testing

ErrorCode RenameEntry(const std::string& from, const std::string& to) {
  DosPath src = Expand(from);
  DosPath dst = Expand(to);
  if (src.parts.empty() || dst.parts.empty()) return kAccessDenied;  // a drive's root
  DOS_TRY_ASSIGN(const ReachedFile file, ReachFile(from));
  if (src.drive != dst.drive) return kNotSameDevice;
  DOS_TRY_ASSIGN(const ReachedTarget named, ReachTarget(to));
  std::string toName = named.hostName;
  const Folder& fromFolder = *file.folder.now;
  const Folder& toFolder = *named.folder.now;
  if (named.exists) {
    const bool sameEntry =
        SameLife(fromFolder.Self(), toFolder.Self()) && named.hostName == file.hostName;
    if (!sameEntry) return kAccessDenied;
    // The same entry: a new case of its host name is taken; any other name
    // that answers to it (its alias, a cut name) leaves it as it is.
    if (!ascii::EqualNoCase(file.hostName, dst.parts.back())) return kOk;
    toName = dst.parts.back();
    if (toName == file.hostName) return kOk;
  }
  struct stat target;
  if (FollowedStat(file, target)) {
    std::lock_guard<std::mutex> lock(g_filesMutex);
    if (HeldLocked(target.st_dev, target.st_ino)) return kAccessDenied;
  }
  BeforeActing();
  const ErrorCode rc = MoveSeen(file, named.Dir(), toName);
  // Even a failed fallback may have linked or unlinked a name.
  FolderChanged(fromFolder);
  FolderChanged(toFolder);
  return rc;
}

ErrorCode DeleteEntry(const std::string& path) {
  if (Expand(path).parts.empty()) {
    DOS_TRY(ResolveExisting(path));
    return kAccessDenied;
  }
  DOS_TRY_ASSIGN(const ReachedFile file, ReachFile(path));
  struct stat st;
  if (FollowedStat(file, st)) {
    if (S_ISDIR(st.st_mode) || IsReadOnly(st)) return kAccessDenied;
    std::lock_guard<std::mutex> lock(g_filesMutex);
    if (HeldLocked(st.st_dev, st.st_ino)) return kAccessDenied;
  }
  BeforeActing();
  const ErrorCode rc = RemoveIfSeen(file.Dir(), file.hostName, file.look, file.look.bornNs >= 0);
  FolderChanged(*file.folder.now);
  return rc;
}

}  // namespace dos
