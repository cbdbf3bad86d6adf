// One reading per folder: what a host folder held when it was last read,
// with the DOS name of every entry, kept for the next look at it.
//
// A snapshot stands for the folder as long as the folder is the same
// (device and inode) and its modification time is the one it had when it was
// read. A change by another program moves that time, so it is seen at the
// next look, as it would be by reading the folder again; only a time too
// recent to be sure of (within the file system's time granularity of the
// reading) could hide a second change made in the same tick, so a snapshot
// read then is used by nobody after it. The program's own changes drop the
// snapshot of the folder they change. A handful of folders are kept, the one
// used longest ago dropped first.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/dos/Dos.h"
#include "platform/dos/Internal.h"

namespace dos {
namespace detail {
namespace {

constexpr size_t kKeptFolders = 6;
constexpr size_t kKeptEntries = 2000000;

std::mutex g_foldersMutex;

struct Kept {
  std::shared_ptr<const Folder> folder;
  uint64_t lastUse = 0;
};

struct FolderStore {
  std::vector<Kept> kept;
  uint64_t uses = 0;
  std::function<timespec()> clock;
};

FolderStore& Store() {
  static FolderStore store;
  return store;
}

timespec Now() {
  FolderStore& s = Store();
  if (s.clock) return s.clock();
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return t;
}

int64_t Nanos(const timespec& t) {
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// How long after a change its time stamp may still be shared by the next
// change. A file system that keeps whole seconds (or two, as FAT does) shows
// it in times without nanoseconds; the others stamp to the kernel's tick.
int64_t GranularityOf(const timespec& mtime) {
  return mtime.tv_nsec == 0 ? 2000000000 : 100000000;
}

// Whether a folder's times come from another machine's clock (a network
// or user-space file system): how far that clock is from ours is unknown, so
// no time of theirs is old enough to trust.
bool StampedElsewhere(int fd) {
  struct statfs fs;
  if (fstatfs(fd, &fs) != 0) return true;
  switch (static_cast<unsigned long>(fs.f_type)) {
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

bool SameStamp(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

uint64_t HashName(std::string_view s) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h ^ (h >> 29);
}

int Read(const std::string& hostDir, std::shared_ptr<Folder>& out) {
  const timespec started = Now();
  DIR* dir = opendir(hostDir.c_str());
  if (!dir) return errno == ENOENT || errno == ENOTDIR ? kPathNotFound : FromErrno(errno);
  const int fd = dirfd(dir);
  auto f = std::make_shared<Folder>();
  struct stat self;
  // The folder's own time before its entries: a change during the reading
  // moves it past what is kept, and the next look reads again.
  if (fstat(fd, &self) != 0) {
    const int err = errno;
    closedir(dir);
    return FromErrno(err);
  }
  f->dev = self.st_dev;
  f->ino = self.st_ino;
  f->mtime = self.st_mtim;
  f->trusted =
      Nanos(self.st_mtim) + GranularityOf(self.st_mtim) <= Nanos(started) && !StampedElsewhere(fd);
  while (dirent* e = readdir(dir)) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    const size_t len = std::strlen(n);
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
  }
  closedir(dir);

  std::vector<std::string_view> hostNames;
  hostNames.reserve(f->entries.size());
  for (const FolderEntry& e : f->entries) hostNames.push_back(f->HostName(e));
  std::vector<ShortName> dosNames;
  AssignShortNames(hostNames, dosNames);
  for (size_t i = 0; i < f->entries.size(); ++i) {
    FolderEntry& e = f->entries[i];
    std::memcpy(e.dos, dosNames[i].text, dosNames[i].len);
    e.dosLen = dosNames[i].len;
  }
  RecordAliases(hostNames, dosNames);
  // Given back once the names are assigned, so the copies never sit beside
  // the assignment's own tables.
  std::vector<std::string_view>().swap(hostNames);
  std::vector<ShortName>().swap(dosNames);
  f->names.shrink_to_fit();
  f->entries.shrink_to_fit();

  size_t cap = 16;
  while (cap < f->entries.size() * 2) cap <<= 1;
  f->byDos.assign(cap, 0);
  for (size_t i = 0; i < f->entries.size(); ++i) {
    size_t at = HashName(f->DosName(f->entries[i])) & (cap - 1);
    while (f->byDos[at] != 0) at = (at + 1) & (cap - 1);
    f->byDos[at] = uint32_t(i + 1);
  }
  out = std::move(f);
  return kOk;
}

}  // namespace

const FolderEntry* Folder::Find(std::string_view dosName) const {
  if (byDos.empty()) return nullptr;
  const size_t mask = byDos.size() - 1;
  for (size_t at = HashName(dosName) & mask; byDos[at] != 0; at = (at + 1) & mask) {
    const FolderEntry& e = entries[byDos[at] - 1];
    if (DosName(e) == dosName) return &e;
  }
  return nullptr;
}

int ReadFolder(const std::string& hostDir, std::shared_ptr<const Folder>& out) {
  struct stat st;
  if (stat(hostDir.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? kPathNotFound : FromErrno(errno);
  if (!S_ISDIR(st.st_mode)) return kPathNotFound;
  {
    std::lock_guard lock(g_foldersMutex);
    FolderStore& s = Store();
    for (Kept& k : s.kept) {
      const Folder& f = *k.folder;
      if (f.dev == st.st_dev && f.ino == st.st_ino && f.trusted && SameStamp(f.mtime, st.st_mtim)) {
        k.lastUse = ++s.uses;
        out = k.folder;
        return kOk;
      }
    }
  }
  std::shared_ptr<Folder> fresh;
  if (int rc = Read(hostDir, fresh)) return rc;
  std::lock_guard lock(g_foldersMutex);
  FolderStore& s = Store();
  // The new reading replaces any older one of the folder.
  for (size_t i = 0; i < s.kept.size(); ++i) {
    if (s.kept[i].folder->dev == fresh->dev && s.kept[i].folder->ino == fresh->ino) {
      s.kept.erase(s.kept.begin() + long(i));
      break;
    }
  }
  out = fresh;
  // A reading nobody can trust is handed out once and not kept.
  if (!fresh->trusted) return kOk;
  s.kept.push_back({std::move(fresh), ++s.uses});
  // A handful of folders, and not many more entries than two of the
  // largest folders people keep: the one used longest ago goes first.
  auto entries = [&] {
    size_t n = 0;
    for (const Kept& k : s.kept) n += k.folder->entries.size();
    return n;
  };
  while (s.kept.size() > 1 && (s.kept.size() > kKeptFolders || entries() > kKeptEntries)) {
    size_t oldest = 0;
    for (size_t i = 1; i < s.kept.size(); ++i)
      if (s.kept[i].lastUse < s.kept[oldest].lastUse) oldest = i;
    s.kept.erase(s.kept.begin() + long(oldest));
  }
  return kOk;
}

void FolderChanged(const std::string& hostDir) {
  struct stat st;
  const bool known = stat(hostDir.c_str(), &st) == 0;
  std::lock_guard lock(g_foldersMutex);
  auto& kept = Store().kept;
  if (!known) {
    // Whichever it was is gone or out of reach: nothing kept can be trusted.
    kept.clear();
    return;
  }
  for (size_t i = 0; i < kept.size(); ++i) {
    if (kept[i].folder->dev == st.st_dev && kept[i].folder->ino == st.st_ino) {
      kept.erase(kept.begin() + long(i));
      return;
    }
  }
}

void EntryChanged(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return;
  FolderChanged(slash == 0 ? "/" : hostPath.substr(0, slash));
}

void ForgetFolders() {
  std::lock_guard lock(g_foldersMutex);
  Store().kept.clear();
}

bool StatEntry(int dirFd, const char* name, struct stat& st) {
  if (fstatat(dirFd, name, &st, 0) == 0) return true;
  if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    st.st_mode = (st.st_mode & ~S_IFMT) | S_IFLNK;
    return true;
  }
  return false;
}

namespace testing {
void SetFolderClock(std::function<timespec()> clock) {
  std::lock_guard lock(g_foldersMutex);
  Store().clock = std::move(clock);
  Store().kept.clear();
}
}  // namespace testing

}  // namespace detail
}  // namespace dos
