// Reading one folder from the host: its key, its entries with what is
// known of them without a stat, and the DOS name of each, kept from the
// previous reading of the folder where it had them.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/dos/Dos.h"
#include "platform/dos/Folders.h"
#include "platform/dos/Internal.h"
#include "platform/dos/Leftovers.h"
#include "platform/dos/Search.h"

namespace dos {
namespace detail {
namespace {

std::atomic<unsigned long> g_fileSystemType{0};  // 0: the one statfs names

// Whether a folder's times come from another machine's clock (a network
// or user-space file system): how far that clock is from ours is unknown, so
// no time of theirs can be compared with ours.
bool StampedElsewhere(int fd) {
  struct statfs fs;
  if (fstatfs(fd, &fs) != 0) return true;
  const unsigned long type = g_fileSystemType.load();
  switch (type != 0 ? type : static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x65735546:  // FUSE
    case 0x01021997:  // 9P
    case 0x00C36400:  // Ceph
    case 0x5346414F:  // AFS
    case 0x564C:      // NCP
      return true;
    default:
      return false;
  }
}

// The entries of an earlier reading by host name, to carry their DOS names
// into a new reading of the same folder.
class ByHostName {
 public:
  explicit ByHostName(const Folder& f) : f_(f) {
    index_.Build(f.entries.size(), [&](size_t i) { return f.HostName(f.entries[i]); });
  }
  const FolderEntry* Find(std::string_view hostName) const {
    const int64_t at = index_.Find(hostName, [&](size_t i) { return f_.HostName(f_.entries[i]); });
    return at < 0 ? nullptr : &f_.entries[size_t(at)];
  }

 private:
  const Folder& f_;
  NameIndex index_;
};

// The birth time of an entry (or, with AT_EMPTY_PATH, of `dirFd` itself),
// -1 where the file system keeps none.
int64_t BornNs(int dirFd, const char* name, int flags) {
  struct statx sx;
  if (statx(dirFd, name, flags | AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) != 0 ||
      !(sx.stx_mask & STATX_BTIME))
    return -1;
  return int64_t(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec;
}

// How old an entry is, for a contest over a DOS name: its own (a link's,
// not its target's) birth time where the file system keeps one.
EntryAge AgeOf(int dirFd, const char* name) {
  EntryAge age;
  struct statx sx;
  if (statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_BTIME | STATX_INO, &sx) !=
      0)
    return age;
  age.ino = sx.stx_ino;
  if (sx.stx_mask & STATX_BTIME)
    age.bornNs = int64_t(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec;
  return age;
}

// The DOS names of a new reading: those of the earlier reading for the
// entries it had, contests settled by age for the others. True when every
// entry kept its name at its place in the earlier reading, which then
// finds the new one's entries by DOS name as well.
bool NameEntries(Folder& f, int dirFd, const Folder* earlier) {
  std::vector<std::string_view> hostNames;
  hostNames.reserve(f.entries.size());
  for (const FolderEntry& e : f.entries) hostNames.push_back(f.HostName(e));
  std::vector<ShortName> kept;
  NameHistory history;
  bool inPlace = earlier && earlier->entries.size() == f.entries.size();
  if (earlier) {
    // A folder lists its entries in the same order from one reading to the
    // next, apart from those that came or went: each is looked for after
    // the last one found first, and by its name only where it is not there
    // (a folder of a million entries is that many cache misses otherwise).
    std::optional<ByHostName> before;
    size_t next = 0;
    kept.resize(hostNames.size());
    for (size_t i = 0; i < hostNames.size(); ++i) {
      const FolderEntry* e = nullptr;
      if (next < earlier->entries.size() &&
          earlier->HostName(earlier->entries[next]) == hostNames[i]) {
        e = &earlier->entries[next];
      } else {
        if (!before) before.emplace(*earlier);
        e = before->Find(hostNames[i]);
      }
      if (!e) {
        inPlace = false;
        continue;
      }
      next = size_t(e - earlier->entries.data()) + 1;
      inPlace = inPlace && next == i + 1;
      std::memcpy(kept[i].text, e->dos, e->dosLen);
      kept[i].len = e->dosLen;
    }
    history.kept = &kept;
  }
  // On a network drive a look at an entry is a round trip: there the inode
  // the listing gave tells the age (the server hands out inodes as files
  // come), at no cost.
  if (f.stampedElsewhere)
    history.ageOf = [&](uint32_t i) { return EntryAge{-1, f.inodes[i]}; };
  else
    history.ageOf = [&](uint32_t i) { return AgeOf(dirFd, std::string(hostNames[i]).c_str()); };
  std::vector<ShortName> dosNames;
  AssignShortNames(hostNames, dosNames, history);
  for (size_t i = 0; i < f.entries.size(); ++i) {
    FolderEntry& e = f.entries[i];
    std::memcpy(e.dos, dosNames[i].text, dosNames[i].len);
    e.dosLen = dosNames[i].len;
  }
  return inPlace;
}

std::mutex g_observerMutex;
std::function<void(bool)>& ReadingObserver() {
  static std::function<void(bool)> observer;
  return observer;
}

// Tells the observer that a reading runs, for as long as it does.
class ReadingTold {
 public:
  ReadingTold() {
    std::lock_guard lock(g_observerMutex);
    observer_ = ReadingObserver();
    if (observer_) observer_(true);
  }
  ~ReadingTold() {
    if (observer_) observer_(false);
  }
  ReadingTold(const ReadingTold&) = delete;
  ReadingTold& operator=(const ReadingTold&) = delete;

 private:
  std::function<void(bool)> observer_;
};

}  // namespace

Result<std::shared_ptr<Folder>> ReadFromHost(const std::string& hostDir,
                                             const EarlierReading& earlierOf) {
  const ReadingTold told;
  DIR* dir = opendir(hostDir.c_str());
  if (!dir) return {errno == ENOENT || errno == ENOTDIR ? kPathNotFound : FromErrno(errno)};
  const int fd = dirfd(dir);
  auto f = std::make_shared<Folder>();
  struct stat self;
  // The folder's own times before its entries: a change during the reading
  // moves them past what is kept, and the next look reads again.
  if (fstat(fd, &self) != 0) {
    const int err = errno;
    closedir(dir);
    return {FromErrno(err)};
  }
  f->key = {self.st_dev, self.st_ino, self.st_mtim, self.st_ctim, self.st_size};
  f->hostDir = hostDir;
  f->fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  bool leftovers = false;
  f->stampedElsewhere = StampedElsewhere(fd);
  std::shared_ptr<const Folder> earlier = earlierOf(self);
  if (earlier) {
    // Made at the size it likely has, not grown to it a dozen times.
    f->entries.reserve(earlier->entries.size());
    f->inodes.reserve(earlier->entries.size());
    f->names.reserve(earlier->names.size());
  }
  // What tells this folder from a later one given its inode number: on a
  // local disk its birth time (asking a network drive for it could cost a
  // round trip).
  if (!f->stampedElsewhere) f->bornNs = BornNs(fd, "", AT_EMPTY_PATH);
  while (dirent* e = readdir(dir)) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    const size_t len = std::strlen(n);
    // A replacement's data on its way, or what a copy that died left.
    if (IsReplacementSiblingName(std::string_view(n, len))) {
      leftovers = true;
      continue;
    }
    uint8_t kind;
    const unsigned char type = e->d_type;
    if (type == DT_UNKNOWN || type == DT_LNK) {
      struct stat st;
      if (!StatEntry(fd, n, st)) continue;  // vanished while listed
      kind = uint8_t(AttributesOf(st, std::string_view(n, len)) & ~faReadOnly);
      if (type == DT_LNK || S_ISLNK(st.st_mode)) kind |= kFollowsLink;
    } else {
      kind = type == DT_DIR ? faDirectory : type == DT_REG ? faArchive : faSysFile;
      if (n[0] == '.') kind |= faHidden;
    }
    FolderEntry entry;
    entry.nameAt = uint32_t(f->names.size());
    entry.nameLen = uint16_t(len);
    entry.kind = kind;
    f->names.append(n, len);
    f->entries.push_back(entry);
    f->inodes.push_back(e->d_ino);
  }
  const bool namedInPlace = NameEntries(*f, fd, earlier.get());
  closedir(dir);
  // Their removal moves the folder's times, so the next look reads it
  // again and finds it clean.
  if (leftovers) RemoveAbandonedSiblings(hostDir);
  f->names.shrink_to_fit();
  f->entries.shrink_to_fit();
  f->inodes.shrink_to_fit();

  if (namedInPlace)
    f->byDos = earlier->byDos;
  else
    f->byDos.Build(f->entries.size(), [&](size_t i) { return f->DosName(f->entries[i]); });
  return {kOk, std::move(f)};
}

bool StatEntry(int dirFd, const char* name, struct stat& st) {
  if (fstatat(dirFd, name, &st, 0) == 0) return true;
  if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    st.st_mode = (st.st_mode & ~S_IFMT) | S_IFLNK;
    return true;
  }
  return false;
}

}  // namespace detail

void SetFolderReadingObserver(std::function<void(bool reading)> observer) {
  std::lock_guard lock(detail::g_observerMutex);
  detail::ReadingObserver() = std::move(observer);
}

namespace testing {
void SetFileSystemType(unsigned long type) {
  detail::g_fileSystemType = type;
  detail::ForgetFolders();
}
}  // namespace testing

}  // namespace dos
