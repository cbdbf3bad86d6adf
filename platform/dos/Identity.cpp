// Acting on what the user was shown. A name a list showed stands for one
// file in one folder: the folder listed under that DOS path, reached the way
// it was then, and the file the list showed under the name. Another program
// may have replaced either since, moved a folder away and put another (or a
// symbolic link to one outside every drive) in its place, or removed the
// file and made a new one that the file system gave the freed inode number.
// None of those is the file listed, and an action on the name fails as it
// does for a file that is not there.
//
// The checks take the looks an action makes anyway: the folder's reading
// (one stat of it, or of the descriptor it keeps on a network drive) and
// one stat of the entry through that descriptor. On a local disk the way
// from the drive's root is walked again by descriptors, which costs no
// request to any server; a network drive skips that walk.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/dos/Internal.h"
#include "platform/dos/Paths.h"

namespace dos::detail {

namespace {

int64_t Nanos(const timespec& t) {
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// How long before a listing a file must have been born for its birth time
// to prove it: this machine's clock moves on while the kernel stamps files
// with the time of its last tick, and a file system that keeps whole
// seconds (or two, as FAT does) shows it in times without nanoseconds.
int64_t MarginOf(int64_t ns) {
  return ns % 1000000000 == 0 ? 2000000000 : 50000000;
}

// Device, inode and birth of what a descriptor stands for.
bool IdentityOfFd(int fd, bool withBirth, Identity& out) {
  struct statx sx;
  const unsigned mask = STATX_INO | (withBirth ? STATX_BTIME : 0);
  if (statx(fd, "", AT_EMPTY_PATH, mask, &sx) != 0) return false;
  out.dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  out.ino = sx.stx_ino;
  out.bornNs = withBirth && (sx.stx_mask & STATX_BTIME)
                   ? int64_t(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec
                   : -1;
  return true;
}

// The host names from a drive's root down to a folder; false when the
// folder is not under the root by its host path.
bool NamesBelowRoot(const std::string& root, const std::string& dir,
                    std::vector<std::string>& names) {
  std::string rest;
  if (dir == root) return true;
  if (root == "/") {
    if (dir.empty() || dir[0] != '/') return false;
    rest = dir.substr(1);
  } else {
    if (dir.size() <= root.size() || dir.compare(0, root.size(), root) != 0 ||
        dir[root.size()] != '/')
      return false;
    rest = dir.substr(root.size() + 1);
  }
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    if (end > start) names.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

// Descriptors that close themselves.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  void Reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

constexpr int kStepFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
// The most entries of a folder whose births a listing takes itself.
constexpr size_t kLatelyChangedEntries = 4096;

// Whether the way to a listed folder is still the way it was: every folder
// on it the one it was, and no symbolic link where there was none. Walked by
// descriptors, so a folder swapped for a link while it is walked is found
// out too.
bool WayHolds(const std::vector<FolderStep>& way, const std::string& root) {
  Fd at(open(root.c_str(), kStepFlags));
  Identity id;
  if (at.get() < 0 || !IdentityOfFd(at.get(), true, id) || !SameLife(id, way[0].id)) return false;
  for (size_t i = 1; i < way.size(); ++i) {
    const FolderStep& step = way[i];
    at.Reset(openat(at.get(), step.hostName.c_str(), kStepFlags | (step.link ? 0 : O_NOFOLLOW)));
    if (at.get() < 0 || !IdentityOfFd(at.get(), true, id) || !SameLife(id, step.id)) return false;
  }
  return true;
}

// What tells one life of an inode from the next: its birth time, or where
// the look has none its change time, which a new file's making moves past
// every time the inode had before.
int64_t GenerationOf(const EntryLook& look) {
  return look.bornNs >= 0 ? look.bornNs : Nanos(look.own.st_ctim);
}

// Whether a file found under a listed name was there when the list was
// made: born (or, where no birth time is kept, last changed) before it. On
// a local disk this machine's clock stamps the files, a tick's margin to
// spare; on a network drive the server's does, and its folder's time is
// the only time of its clock there is.
bool BornBeforeListing(const EntryLook& look, const Folder& listed) {
  const int64_t born = GenerationOf(look);
  if (listed.stampedElsewhere) return born < Nanos(listed.key.mtime);
  return born + MarginOf(born) <= listed.readWallNs;
}

// Whether a folder is still as the reading found it. On a local disk a
// stat of its descriptor tells for nothing; on a network drive the reading
// stands for the folder for the action, as every look there has it.
bool StillAsRead(const Folder& f) {
  if (f.stampedElsewhere) return true;
  struct stat st;
  return fstat(f.fd, &st) == 0 && f.key.Unchanged(st);
}

// Whether the file a look found under a listed name, with the listed
// inode, is the file listed. In a folder unchanged since the list it is
// (nothing was made or removed there), and what tells its life is kept for
// the looks after: its birth, or its change time as last seen. Once the
// folder changed, a file made since may hold both name and inode: the
// birth kept must be the file's, or the change time kept still its own, or
// else the file must be born before the list.
bool IsListedLife(const Listing& listing, const FolderEntry& shown, const Folder& now,
                  const EntryLook& look) {
  const Folder& listed = *listing.folder;
  const uint32_t at = uint32_t(&shown - listed.entries.data());
  const int64_t generation = GenerationOf(look);
  std::lock_guard lock(listing.seenMutex);
  const auto seen = listing.bornSeen.find(at);
  if (listed.key == now.key && StillAsRead(now)) {
    if (seen == listing.bornSeen.end()) {
      listing.bornSeen.emplace(at, generation);
      return true;
    }
    if (look.bornNs >= 0) return seen->second == generation;
    seen->second = generation;
    return true;
  }
  if (seen != listing.bornSeen.end() && seen->second == generation) return true;
  if (seen != listing.bornSeen.end() && look.bornNs >= 0) return false;
  return BornBeforeListing(look, listed);
}

}  // namespace

bool SameLife(const Identity& a, const Identity& b) {
  if (a.dev != b.dev || a.ino != b.ino) return false;
  return a.bornNs < 0 || b.bornNs < 0 || a.bornNs == b.bornNs;
}

bool LookAtEntry(int dirFd, const std::string& hostName, bool withBirth, EntryLook& out) {
  out.bornNs = -1;
  if (!withBirth) return fstatat(dirFd, hostName.c_str(), &out.own, AT_SYMLINK_NOFOLLOW) == 0;
  // One call for the entry and its birth.
  struct statx sx;
  if (statx(dirFd, hostName.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) !=
      0)
    return false;
  struct stat& st = out.own;
  st = {};
  st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  st.st_ino = sx.stx_ino;
  st.st_mode = sx.stx_mode;
  st.st_nlink = sx.stx_nlink;
  st.st_uid = sx.stx_uid;
  st.st_gid = sx.stx_gid;
  st.st_rdev = makedev(sx.stx_rdev_major, sx.stx_rdev_minor);
  st.st_size = off_t(sx.stx_size);
  st.st_blksize = blksize_t(sx.stx_blksize);
  st.st_blocks = blkcnt_t(sx.stx_blocks);
  st.st_atim = {time_t(sx.stx_atime.tv_sec), long(sx.stx_atime.tv_nsec)};
  st.st_mtim = {time_t(sx.stx_mtime.tv_sec), long(sx.stx_mtime.tv_nsec)};
  st.st_ctim = {time_t(sx.stx_ctime.tv_sec), long(sx.stx_ctime.tv_nsec)};
  if (sx.stx_mask & STATX_BTIME)
    out.bornNs = int64_t(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec;
  return true;
}

std::vector<FolderStep> WayTo(const Folder& folder, char drive) {
  const DriveState* ds = FindDriveState(drive);
  std::vector<std::string> names;
  if (!ds || folder.stampedElsewhere || !NamesBelowRoot(ds->drive.hostRoot, folder.hostDir, names))
    return {};
  std::vector<FolderStep> way;
  Fd at(open(ds->drive.hostRoot.c_str(), kStepFlags));
  Identity id;
  if (at.get() < 0 || !IdentityOfFd(at.get(), true, id)) return {};
  way.push_back({"", id, false});
  for (const std::string& name : names) {
    struct stat own;
    const bool link =
        fstatat(at.get(), name.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode);
    at.Reset(openat(at.get(), name.c_str(), kStepFlags));
    if (at.get() < 0 || !IdentityOfFd(at.get(), true, id)) return {};
    way.push_back({name, id, link});
  }
  // The folder read is the one at the end of the way, or the way says
  // nothing of it.
  if (!SameLife(id, folder.Self())) return {};
  return way;
}

std::shared_ptr<const Listing> MakeListing(const DosPath& path, std::string shape,
                                           const std::shared_ptr<const Folder>& folder,
                                           std::vector<bool> shown) {
  auto listing = std::make_shared<Listing>();
  listing->dosFolder = DosPathKey(path, path.parts.size());
  listing->shape = std::move(shape);
  listing->folder = folder;
  listing->shown = std::move(shown);
  listing->way = WayTo(*folder, path.drive);
  // A folder changed a moment before it was listed may hold files born too
  // lately for their birth times to tell them from files made after the
  // list: their births are taken now, as long as that costs little and the
  // folder is still as read.
  const Folder& f = *folder;
  const int64_t changed = Nanos(f.key.mtime);
  if (!f.stampedElsewhere && f.fd >= 0 && changed + MarginOf(changed) > f.readWallNs &&
      f.entries.size() <= kLatelyChangedEntries && StillAsRead(f)) {
    std::lock_guard lock(listing->seenMutex);
    for (size_t i = 0; i < f.entries.size(); ++i) {
      if (!listing->shown[i]) continue;
      EntryLook look;
      if (LookAtEntry(f.fd, std::string(f.HostName(f.entries[i])), true, look) &&
          look.bornNs >= 0 && uint64_t(look.own.st_ino) == f.inodes[i])
        listing->bornSeen.emplace(uint32_t(i), look.bornNs);
    }
    if (!StillAsRead(f)) listing->bornSeen.clear();
  }
  return listing;
}

Result<ReachedFolder> ReachFolder(const DosPath& path, size_t count, ErrorCode notListed) {
  DOS_TRY_ASSIGN(std::string dir, ResolveDirectory(path, count));
  DOS_TRY_ASSIGN(std::shared_ptr<const Folder> now, ReadFolder(dir));
  Listings listings = PinnedListings(DosPathKey(path, count));
  const DriveState* ds = FindDriveState(path.drive);
  for (const auto& listing : listings) {
    if (!SameLife(listing->folder->Self(), now->Self())) return {notListed};
    if (!listing->way.empty() && (!ds || !WayHolds(listing->way, ds->drive.hostRoot)))
      return {notListed};
  }
  if (now->fd < 0) return {kTooManyOpenFiles};
  return {kOk, {std::move(dir), std::move(now), std::move(listings)}};
}

Result<ReachedFile> ReachFile(const std::string& dosPath) {
  const DosPath p = Expand(dosPath);
  if (p.parts.empty()) return {kPathNotFound};
  DOS_TRY_ASSIGN(ReachedFolder folder, ReachFolder(p, p.parts.size() - 1, kFileNotFound));
  const std::string last = ascii::Upper(p.parts.back());
  if (!IsValidDosName(last))
    return {last.find_first_of("*?") != std::string::npos ? kFileNotFound : kPathNotFound};
  const Folder& now = *folder.now;
  const FolderEntry* e = now.Find(last);
  if (!IsListedFile(folder.listings, now, e, last) || !e) return {kFileNotFound};
  ReachedFile out;
  out.hostName.assign(now.HostName(*e));
  if (!LookAtEntry(now.fd, out.hostName, !now.stampedElsewhere, out.look)) return {kFileNotFound};
  for (const auto& listing : folder.listings) {
    const FolderEntry* shown = listing->folder->Find(last);
    if (!shown || !listing->Shows(*shown)) continue;
    out.listed = true;
    const uint64_t inode = listing->folder->Inode(*shown);
    if (inode != 0 && uint64_t(out.look.own.st_ino) != inode) return {kFileNotFound};
    if (!IsListedLife(*listing, *shown, now, out.look)) return {kFileNotFound};
  }
  out.folder = std::move(folder);
  return {kOk, std::move(out)};
}

bool StillTheSame(const ReachedFile& reached, const EntryLook& now) {
  return SameLife(reached.look.Id(), now.Id()) &&
         (reached.look.own.st_mode & S_IFMT) == (now.own.st_mode & S_IFMT);
}

bool FollowedStat(const ReachedFile& reached, struct stat& st) {
  if (!S_ISLNK(reached.look.own.st_mode)) {
    st = reached.look.own;
    return true;
  }
  return StatEntry(reached.Dir(), reached.hostName.c_str(), st);
}

Result<int> OpenSeen(const ReachedFile& reached, int flags, Transfer transfer) {
  const bool link = S_ISLNK(reached.look.own.st_mode);
  // What a link leads to, as the open will find it.
  struct stat target = reached.look.own;
  if (link && fstatat(reached.Dir(), reached.hostName.c_str(), &target, 0) != 0)
    return {kFileNotFound, -1};
  const int fd = openat(reached.Dir(), reached.hostName.c_str(), flags | (link ? 0 : O_NOFOLLOW));
  if (fd < 0)
    return {errno == ELOOP || errno == ENOENT ? kFileNotFound : FromErrno(errno, transfer), -1};
  Identity opened;
  const bool withBirth = !link && reached.look.bornNs >= 0;
  const bool same = IdentityOfFd(fd, withBirth, opened) &&
                    (link ? opened.dev == target.st_dev && opened.ino == target.st_ino
                          : SameLife(opened, reached.look.Id()));
  if (!same) {
    close(fd);
    return {kFileNotFound, -1};
  }
  return {kOk, fd};
}

}  // namespace dos::detail
