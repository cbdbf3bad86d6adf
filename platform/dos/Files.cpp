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
#include <random>
#include <unordered_map>

#include "platform/dos/Dos.h"
#include "platform/dos/Internal.h"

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
  bool replacing = false;  // replacement: the target existed when it began
  std::string tempPath;    // replacement: the hidden sibling; "" for an unnamed file
  std::string targetPath;  // replacement: what it will replace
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

// Whether a file may be created over (truncated or replaced) at a host path.
int CheckCreateTarget(const std::string& host, bool& exists, struct stat& st) {
  exists = false;
  if (stat(host.c_str(), &st) == 0) {
    exists = true;
    if (S_ISDIR(st.st_mode) || IsReadOnly(st)) return kAccessDenied;
    std::lock_guard<std::mutex> lock(g_filesMutex);
    if (HeldLocked(st.st_dev, st.st_ino)) return kAccessDenied;
    return kOk;
  }
  if (errno != ENOENT) return FromErrno(errno);
  struct stat lst;
  // A dangling link would create its target somewhere outside the drive.
  if (lstat(host.c_str(), &lst) == 0) return kAccessDenied;
  return kOk;
}

// The host path a create names, and whether a file may be created over there.
int ResolveCreateTarget(const std::string& path, std::string& host, bool& exists, struct stat& st) {
  bool answered = false;
  if (int rc = ResolveForCreate(path, host, answered)) return rc;
  return CheckCreateTarget(host, exists, st);
}

// A hidden name beside `target` that no entry has yet. It must fit in a
// host name even when the target's name uses all of it, and only has to be
// unique in the folder.
std::string HiddenSiblingPattern(const std::string& dir, const std::string& base) {
  return JoinHost(dir, "." + base.substr(0, 200) + ".XXXXXX");
}

// Gives an unnamed file a hidden sibling's name; "" when none could be made.
std::string LinkHidden(int fd, const std::string& dir, const std::string& base) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random(std::random_device{}());
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = HiddenSiblingPattern(dir, base);
    for (size_t i = name.size() - 6; i < name.size(); ++i)
      name[i] = kLetters[random() % (sizeof kLetters - 1)];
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
  std::string host;
  if (int rc = ResolveExisting(path, host)) return {AsError(rc), -1};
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
  std::string host;
  bool exists = false;
  struct stat st;
  if (int rc = ResolveCreateTarget(path, host, exists, st)) return {AsError(rc), -1};
  std::lock_guard<std::mutex> lock(g_filesMutex);
  if (exists && HeldLocked(st.st_dev, st.st_ino)) return {kAccessDenied, -1};
  int got = open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (got < 0) return {FromErrno(errno), -1};
  if (!exists) EntryChanged(host);
  OpenRecord r;
  r.writer = true;
  Track(got, std::move(r));
  return {kOk, got};
}

int CloseFile(int fd) {
  {
    std::lock_guard<std::mutex> lock(g_filesMutex);
    auto it = OpenFiles().find(fd);
    if (it != OpenFiles().end() && it->second.replacement) {
      // Closing a replacement without committing it leaves the target as it was.
      std::string temp = it->second.tempPath;
      OpenFiles().erase(it);
      close(fd);
      if (!temp.empty()) {
        unlink(temp.c_str());
        EntryChanged(temp);
      }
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
int RenameNoReplaceFallback(const std::string& from, const std::string& to, bool isDir) {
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
int RenameNoReplace(const std::string& from, const std::string& to, bool isDir) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return kOk;
  const int err = errno;
  if (err == EINVAL || err == ENOSYS || err == ENOTSUP)
    return RenameNoReplaceFallback(from, to, isDir);
  return FromErrno(err);
}

}  // namespace

Result<int> CreateReplacement(const std::string& path) {
  std::string host;
  bool exists = false;
  struct stat st;
  if (int rc = ResolveCreateTarget(path, host, exists, st)) return {AsError(rc), -1};
  // Through a symbolic link the file it points at is replaced, and the link stays.
  if (exists) {
    char real[PATH_MAX];
    if (realpath(host.c_str(), real)) host = real;
  }
  const std::string dir = DirectoryOfHost(host);
  const mode_t perms = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
  OpenRecord r;
  r.writer = true;
  r.replacement = true;
  r.replacing = exists;
  r.targetPath = host;
  // The data goes to a file without a name, so that a program killed while
  // writing it leaves nothing behind; it is named only on commit.
  int got = -1;
  if (!g_forceNamedReplacements) {
    got = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, perms);
    if (got < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
      return {FromErrno(errno), -1};
  }
  if (got < 0) {
    // A file system without unnamed files: a hidden sibling, which a crash
    // would leave behind.
    r.tempPath = HiddenSiblingPattern(dir, host.substr(host.rfind('/') + 1));
    got = mkostemp(r.tempPath.data(), O_CLOEXEC);
    if (got < 0) return {FromErrno(errno), -1};
    EntryChanged(r.tempPath);
  }
  // Should these fail, the new file keeps the creator's mode (mkostemp's is
  // owner-only) and owner: safe, only stricter than the file it replaces.
  (void)fchmod(got, perms);
  if (exists && fchown(got, st.st_uid, st.st_gid) != 0) {
    // The creator stays the owner (a void cast does not quiet the
    // fortified build's unused-result warning).
  }
  std::lock_guard<std::mutex> lock(g_filesMutex);
  Track(got, std::move(r));
  return {kOk, got};
}

namespace {

// Puts a finished replacement in its target's place. Only the instant
// between linking a hidden name and the rename can leave a trace.
ErrorCode NameReplacement(int fd, OpenRecord& r) {
  const std::string dir = DirectoryOfHost(r.targetPath);
  if (r.tempPath.empty()) {
    if (!r.replacing) {
      // A new name: linkat never replaces, so a file that appeared meanwhile
      // under that name is kept and the commit fails.
      const std::string proc = "/proc/self/fd/" + std::to_string(fd);
      if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, r.targetPath.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return FromErrno(errno);
      return kOk;
    }
    r.tempPath = LinkHidden(fd, dir, r.targetPath.substr(r.targetPath.rfind('/') + 1));
    if (r.tempPath.empty()) return FromErrno(errno);
  } else if (!r.replacing) {
    // A hidden sibling under a new name never replaces either.
    if (int rc = RenameNoReplace(r.tempPath, r.targetPath, false)) return AsError(rc);
    r.tempPath.clear();
    return kOk;
  }
  if (rename(r.tempPath.c_str(), r.targetPath.c_str()) != 0) return FromErrno(errno);
  r.tempPath.clear();
  return kOk;
}

}  // namespace

int CommitReplacement(int fd, bool durable) {
  OpenRecord r;
  {
    std::lock_guard<std::mutex> lock(g_filesMutex);
    auto it = OpenFiles().find(fd);
    if (it == OpenFiles().end() || !it->second.replacement) return kInvalidHandle;
    r = std::move(it->second);
    OpenFiles().erase(it);
  }
  auto fail = [&](ErrorCode code) {
    if (fd >= 0) close(fd);
    if (!r.tempPath.empty()) unlink(r.tempPath.c_str());
    EntryChanged(r.targetPath);
    return code;
  };
  // The target may have been opened against writers since the replacement began.
  bool exists = false;
  struct stat st;
  if (int rc = CheckCreateTarget(r.targetPath, exists, st)) return fail(AsError(rc));
  if (durable && fsync(fd) != 0) return fail(FromErrno(errno));
  // An unnamed file is named through its descriptor, so it stays open until
  // then; a hidden sibling is closed first, so that a failing close still
  // leaves the target as it was.
  const bool unnamed = r.tempPath.empty();
  if (!unnamed) {
    const int closed = close(fd);
    fd = -1;
    if (closed != 0) return fail(FromErrno(errno));
  }
  if (ErrorCode rc = NameReplacement(fd, r)) return fail(rc);
  EntryChanged(r.targetPath);
  if (unnamed) close(fd);
  if (durable) FlushDirectory(DirectoryOfHost(r.targetPath));
  return kOk;
}

int AbandonReplacement(int fd) {
  OpenRecord r;
  {
    std::lock_guard<std::mutex> lock(g_filesMutex);
    auto it = OpenFiles().find(fd);
    if (it == OpenFiles().end() || !it->second.replacement) return kInvalidHandle;
    r = std::move(it->second);
    OpenFiles().erase(it);
  }
  close(fd);
  if (!r.tempPath.empty()) {
    unlink(r.tempPath.c_str());
    EntryChanged(r.tempPath);
  }
  return kOk;
}

namespace testing {
void ForceNamedReplacements(bool on) {
  g_forceNamedReplacements = on;
}
}  // namespace testing

int RenameEntry(const std::string& from, const std::string& to) {
  DosPath src = Expand(from);
  DosPath dst = Expand(to);
  if (src.parts.empty() || dst.parts.empty()) return kAccessDenied;  // a drive's root
  std::string fromHost;
  if (int rc = ResolveExisting(from, fromHost)) return rc;
  if (src.drive != dst.drive) return kNotSameDevice;
  std::string toHost;
  bool exists = false;
  if (int rc = ResolveForCreate(to, toHost, exists)) return rc;
  if (exists) {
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
  const int rc = RenameNoReplace(fromHost, toHost, S_ISDIR(st.st_mode));
  // Even a failed fallback may have linked or unlinked a name.
  EntryChanged(fromHost);
  EntryChanged(toHost);
  return rc;
}

int DeleteEntry(const std::string& path) {
  std::string host;
  if (int rc = ResolveExisting(path, host)) return rc;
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
