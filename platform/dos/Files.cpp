// Files with DOS semantics: share locks that deny writers, creation that
// respects read-only files, replacements written beside their target,
// renames that never replace and deletes that refuse what DOS refuses.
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
  std::string tempPath;    // replacement: the hidden sibling
  std::string targetPath;  // replacement: what it will replace
};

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
      unlink(temp.c_str());
      return kOk;
    }
    if (it != OpenFiles().end()) OpenFiles().erase(it);
  }
  if (close(fd) != 0) return errno == EBADF ? kInvalidHandle : FromErrno(errno);
  return kOk;
}

bool IsHeldAgainstWriters(const std::string& hostPath) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) return false;
  std::lock_guard<std::mutex> lock(g_filesMutex);
  return HeldLocked(st.st_dev, st.st_ino);
}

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
  const size_t slash = host.rfind('/');
  const std::string dir = host.substr(0, slash == 0 ? 1 : slash);
  // The hidden sibling must fit in a host name even when the target's name
  // uses all of it; it only has to be unique in the folder.
  std::string temp = JoinHost(dir, "." + host.substr(slash + 1, 200) + ".XXXXXX");
  int got = mkostemp(temp.data(), O_CLOEXEC);
  if (got < 0) return {FromErrno(errno), -1};
  const mode_t perms = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
  // Should this fail, the sibling keeps mkostemp's owner-only mode: safe,
  // only stricter than the file it replaces.
  (void)fchmod(got, perms);
  OpenRecord r;
  r.writer = true;
  r.replacement = true;
  r.tempPath = temp;
  r.targetPath = host;
  std::lock_guard<std::mutex> lock(g_filesMutex);
  Track(got, std::move(r));
  return {kOk, got};
}

int CommitReplacement(int fd, bool durable) {
  OpenRecord r;
  {
    std::lock_guard<std::mutex> lock(g_filesMutex);
    auto it = OpenFiles().find(fd);
    if (it == OpenFiles().end() || !it->second.replacement) return kInvalidHandle;
    r = std::move(it->second);
    OpenFiles().erase(it);
  }
  auto fail = [&](int code) {
    unlink(r.tempPath.c_str());
    return code;
  };
  // The target may have been opened against writers since the replacement began.
  bool exists = false;
  struct stat st;
  if (int rc = CheckCreateTarget(r.targetPath, exists, st)) {
    close(fd);
    return fail(rc);
  }
  if (durable && fsync(fd) != 0) {
    int err = errno;
    close(fd);
    return fail(FromErrno(err));
  }
  if (close(fd) != 0) return fail(FromErrno(errno));
  if (rename(r.tempPath.c_str(), r.targetPath.c_str()) != 0) return fail(FromErrno(errno));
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
  unlink(r.tempPath.c_str());
  return kOk;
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

}  // namespace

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
  if (renameat2(AT_FDCWD, fromHost.c_str(), AT_FDCWD, toHost.c_str(), RENAME_NOREPLACE) == 0)
    return kOk;
  const int err = errno;
  if (err == EINVAL || err == ENOSYS || err == ENOTSUP)
    return RenameNoReplaceFallback(fromHost, toHost, S_ISDIR(st.st_mode));
  return FromErrno(err);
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
  return kOk;
}

}  // namespace dos
