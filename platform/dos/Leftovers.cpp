// Hidden siblings of replacements: their names, their writers' locks, and
// the cleanup of those a dead writer left.
//
// The lock tells a live writer from a dead one without any clock: the
// kernel drops an open file description lock when the last descriptor of it
// closes, and a killed process closes all of its own. A cleanup takes the
// lock only to look (a read lock, which any writer's write lock refuses),
// and removes the name while it holds it. A writer that made its sibling
// and lost the race for the lock finds its file unlinked once it has the
// lock, and takes another name; so no live writer's data is ever removed.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include "platform/dos/Leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <vector>

#include "platform/diagnostics/Diagnostics.h"

namespace dos::detail {

namespace {

// ".<program>-partial": the program's own, so that no other program's
// files are taken for its leftovers. Worked out once: the program names
// itself before it reads or writes any folder.
std::string_view Suffix() {
  static const std::string suffix = "." + diagnostics::ProgramName() + "-partial";
  return suffix;
}
constexpr size_t kRandomLetters = 8;
// The target's part of the name: whatever the target's length, the sibling
// stays within a host name's 255 bytes.
constexpr size_t kTargetPart = 200;

constexpr bool IsLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A target's name cut to `limit` bytes, never inside a UTF-8 sequence, so
// that a file manager shows the cut name as text.
std::string_view CutName(std::string_view name, size_t limit) {
  if (name.size() <= limit) return name;
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however the file grows
  return lock;
}

// Removes one sibling if its writer is gone: it is a regular file whose
// lock can be taken, and the name still leads to that file.
void RemoveIfAbandoned(int dirFd, const char* name) {
  const int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  struct flock probe = WholeFile(F_RDLCK);
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fcntl(fd, F_OFD_SETLK, &probe) == 0) {
    struct stat now;
    if (fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev &&
        now.st_ino == st.st_ino)
      unlinkat(dirFd, name, 0);
  }
  close(fd);  // the lock goes with it
}

}  // namespace

bool IsReplacementSiblingName(std::string_view hostName) {
  const std::string_view suffix = Suffix();
  const size_t fixed = 1 + 1 + kRandomLetters + suffix.size();  // ".", "~", letters, suffix
  if (hostName.size() < fixed + 1 || hostName[0] != '.') return false;
  if (hostName.substr(hostName.size() - suffix.size()) != suffix) return false;
  const size_t lettersAt = hostName.size() - suffix.size() - kRandomLetters;
  if (hostName[lettersAt - 1] != '~') return false;
  for (size_t i = lettersAt; i < lettersAt + kRandomLetters; ++i)
    if (!IsLetterOrDigit(hostName[i])) return false;
  return true;
}

std::string NewReplacementSiblingName(std::string_view targetName) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random(std::random_device{}());
  std::string name = ".";
  name += CutName(targetName, kTargetPart);
  name += '~';
  for (size_t i = 0; i < kRandomLetters; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  name += Suffix();
  return name;
}

void HoldWriterLock(int fd) {
  struct flock lock = WholeFile(F_WRLCK);
  // A cleanup holds its look for a moment only; anything but an
  // interruption means the file system keeps no locks.
  while (fcntl(fd, F_OFD_SETLKW, &lock) != 0 && errno == EINTR) {
  }
}

bool LockNewSibling(int fd, const std::string& hostPath) {
  HoldWriterLock(fd);
  struct stat mine, named;
  if (fstat(fd, &mine) != 0 || mine.st_nlink == 0) return false;
  return lstat(hostPath.c_str(), &named) == 0 && named.st_dev == mine.st_dev &&
         named.st_ino == mine.st_ino;
}

void RemoveAbandonedSiblings(const std::string& hostDir) {
  DIR* dir = opendir(hostDir.c_str());
  if (!dir) return;
  std::vector<std::string> siblings;
  while (const dirent* e = readdir(dir))
    if (IsReplacementSiblingName(e->d_name) && (e->d_type == DT_REG || e->d_type == DT_UNKNOWN))
      siblings.emplace_back(e->d_name);
  for (const std::string& name : siblings) RemoveIfAbandoned(dirfd(dir), name.c_str());
  closedir(dir);
}

}  // namespace dos::detail
