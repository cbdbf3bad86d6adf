// One reading per folder: what a host folder held when it was last read,
// with the DOS name of every entry, kept for the next look at it.
//
// A snapshot stands for the folder as long as the folder is the same
// (device and inode) and its modification time, change time and size are
// the ones it had when it was read. A change by another program moves them,
// so it is seen at the next look, as it would be by reading the folder
// again; only a time too recent to be sure of could hide a second change
// made in the same tick, so a snapshot read then is trusted by nobody after
// it. When that is depends on whose clock stamped the folder:
// - This machine's (local disks, FAT included): the folder's time must be a
//   time-stamp granularity older than the clock when the reading began.
// - Another machine's (network and user-space file systems), whose distance
//   from ours is unknown: a reading is provisional. Once one granularity
//   has passed by our monotonic clock, the folder is read once more, while
//   the program is idle (FolderConfirmation.cpp) or else at the next look;
//   when that reading finds the key the first one had, it is trusted. It is
//   sound: the later reading began a granularity after the first, so on the
//   server's clock too any change after it falls in a later tick than the
//   folder's time, and moves the key.
// Within one action of the user's (see ActionScope) a reading is used
// throughout, trusted or not: a change made meanwhile is seen by the next.
//
// The program's own changes mark the snapshot of the folder they change as
// out of date. A handful of folders are kept, the one used longest ago
// dropped first. A new reading of a folder keeps the DOS names the previous
// one handed out, so a name never moves from one file to another while the
// program runs.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/dos/Dos.h"
#include "platform/dos/Folders.h"
#include "platform/dos/Internal.h"

namespace dos {
namespace detail {
namespace {

constexpr size_t kKeptFolders = 6;
constexpr size_t kKeptEntries = 2000000;
// The lists of the main window and of a dialog, with room to spare.
constexpr size_t kPinnedListings = 6;

std::mutex g_foldersMutex;

struct Kept {
  std::shared_ptr<const Folder> folder;
  uint64_t lastUse = 0;
  bool current = true;     // false once the program changed the folder
  uint64_t checkedIn = 0;  // the action whose first look found it unchanged
};

struct FolderStore {
  std::vector<Kept> kept;
  int actionDepth = 0;
  int holdingDepth = 0;  // of the action that holds those inside it, 0 none
  uint64_t action = 1;   // moves at the start and the end of every action
  std::vector<std::shared_ptr<const Listing>> pinned;  // the one listed last at the back
  uint64_t uses = 0;
  std::function<timespec()> clock;
  std::function<int64_t()> monotonic;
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

int64_t MonotonicNanos() {
  FolderStore& s = Store();
  if (s.monotonic) return s.monotonic();
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return Nanos(t);
}

// How long after a change its time stamp may still be shared by the next
// change. A file system that keeps whole seconds (or two, as FAT does) shows
// it in times without nanoseconds; the others stamp to a clock's tick.
int64_t GranularityOf(const timespec& mtime) {
  return mtime.tv_nsec == 0 ? 2000000000 : 100000000;
}

// The same for a folder's key: the change time, which no program can set,
// shows the file system's stamps even where the modification time was set
// to a whole second (a copy that keeps times, a tool that sets them).
int64_t GranularityOf(const FolderKey& key) {
  return GranularityOf(key.ctime.tv_nsec != 0 ? key.ctime : key.mtime);
}

bool SameStamp(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The latest reading of a folder, kept or pinned: what the new reading
// carries names from. Callers hold g_foldersMutex.
std::shared_ptr<const Folder> EarlierReadingLocked(const struct stat& self) {
  FolderStore& s = Store();
  for (const Kept& k : s.kept)
    if (k.folder->key.SameFolder(self)) return k.folder;
  for (auto it = s.pinned.rbegin(); it != s.pinned.rend(); ++it)
    if ((*it)->folder->key.SameFolder(self)) return (*it)->folder;
  return nullptr;
}

// Keeps a new reading in place of any older one of its folder. Callers hold
// g_foldersMutex.
void KeepLocked(std::shared_ptr<const Folder> fresh) {
  FolderStore& s = Store();
  for (size_t i = 0; i < s.kept.size(); ++i) {
    const FolderKey& k = s.kept[i].folder->key;
    if (k.dev == fresh->key.dev && k.ino == fresh->key.ino) {
      s.kept.erase(s.kept.begin() + long(i));
      break;
    }
  }
  s.kept.push_back({std::move(fresh), ++s.uses, true});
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
}

// On a network drive a look at a folder by its path is a round trip for
// every folder on the way: a folder read there is looked at through the
// descriptor its reading keeps, one round trip. A rename or removal of the
// folder moves its change time or takes its last link, and the look by
// path follows. True when the kept reading stands for the folder.
bool LookThroughKeptFolder(const std::string& hostDir, std::shared_ptr<const Folder>& out) {
  std::shared_ptr<const Folder> kept;
  {
    std::lock_guard lock(g_foldersMutex);
    for (const Kept& k : Store().kept)
      if (k.current && k.folder->stampedElsewhere && k.folder->fd >= 0 &&
          k.folder->hostDir == hostDir)
        kept = k.folder;
  }
  if (!kept) return false;
  struct stat st;
  if (fstat(kept->fd, &st) != 0 || st.st_nlink == 0 || !kept->key.Unchanged(st)) return false;
  std::lock_guard lock(g_foldersMutex);
  FolderStore& s = Store();
  for (Kept& k : s.kept) {
    if (k.folder != kept || !k.current) continue;
    const bool sameAction = s.actionDepth > 0 && kept->action == s.action;
    if (!kept->trusted && !sameAction) return false;
    k.lastUse = ++s.uses;
    if (s.actionDepth > 0) k.checkedIn = s.action;
    out = kept;
    return true;
  }
  return false;
}

}  // namespace

Folder::~Folder() {
  if (fd >= 0) close(fd);
}

bool FolderKey::Unchanged(const struct stat& st) const {
  return SameFolder(st) && SameStamp(mtime, st.st_mtim) && SameStamp(ctime, st.st_ctim) &&
         size == st.st_size;
}

bool FolderKey::operator==(const FolderKey& o) const {
  return dev == o.dev && ino == o.ino && SameStamp(mtime, o.mtime) && SameStamp(ctime, o.ctime) &&
         size == o.size;
}

const FolderEntry* Folder::Find(std::string_view dosName) const {
  const int64_t at = byDos.Find(dosName, [&](size_t i) { return DosName(entries[i]); });
  return at < 0 ? nullptr : &entries[size_t(at)];
}

Result<std::shared_ptr<const Folder>> ReadFolder(const std::string& hostDir) {
  {
    // A folder looked at once in this action stands for the rest of it:
    // a change another program makes meanwhile is seen by the next action.
    std::lock_guard lock(g_foldersMutex);
    FolderStore& s = Store();
    if (s.actionDepth > 0) {
      for (Kept& k : s.kept) {
        if (k.current && k.checkedIn == s.action && k.folder->hostDir == hostDir) {
          k.lastUse = ++s.uses;
          return {kOk, k.folder};
        }
      }
    }
  }
  if (std::shared_ptr<const Folder> kept; LookThroughKeptFolder(hostDir, kept))
    return {kOk, std::move(kept)};
  struct stat st;
  if (stat(hostDir.c_str(), &st) != 0)
    return {errno == ENOENT || errno == ENOTDIR ? kPathNotFound : FromErrno(errno)};
  if (!S_ISDIR(st.st_mode)) return {kPathNotFound};
  std::shared_ptr<const Folder> earlier;
  {
    std::lock_guard lock(g_foldersMutex);
    FolderStore& s = Store();
    for (Kept& k : s.kept) {
      if (!k.folder->key.SameFolder(st)) continue;
      const bool sameAction = s.actionDepth > 0 && k.folder->action == s.action;
      if (k.current && k.folder->key.Unchanged(st) && (k.folder->trusted || sameAction)) {
        k.lastUse = ++s.uses;
        if (s.actionDepth > 0 && k.folder->hostDir == hostDir) k.checkedIn = s.action;
        return {kOk, k.folder};
      }
      if (k.current) earlier = k.folder;
      break;
    }
  }
  const timespec started = Now();
  const int64_t readAt = MonotonicNanos();
  const EarlierReading earlierOf = [](const struct stat& self) {
    std::lock_guard lock(g_foldersMutex);
    return EarlierReadingLocked(self);
  };
  DOS_TRY_ASSIGN(std::shared_ptr<Folder> fresh, ReadFromHost(hostDir, earlierOf));
  fresh->readAt = readAt;
  fresh->readWallNs = Nanos(started);
  fresh->keySeenAt = readAt;
  fresh->trusted = !fresh->stampedElsewhere &&
                   Nanos(fresh->key.mtime) + GranularityOf(fresh->key.mtime) <= Nanos(started);
  // A provisional reading is confirmed by one begun a granularity after the
  // first that found the folder as it is.
  if (earlier && earlier->key == fresh->key) fresh->keySeenAt = earlier->keySeenAt;
  if (fresh->stampedElsewhere && fresh->readAt - fresh->keySeenAt >= GranularityOf(fresh->key))
    fresh->trusted = true;
  const bool provisional = !fresh->trusted;
  const int64_t confirmAt = fresh->keySeenAt + GranularityOf(fresh->key);
  std::shared_ptr<const Folder> out = fresh;
  {
    std::lock_guard lock(g_foldersMutex);
    FolderStore& s = Store();
    fresh->action = s.action;
    // Kept even when it cannot be trusted: its names are carried into the
    // next reading, and it stands for the folder for the rest of the action.
    KeepLocked(std::move(fresh));
    if (s.actionDepth > 0) s.kept.back().checkedIn = s.action;
  }
  // Another machine's folder is confirmed while the program is idle, so
  // that the next action finds it trusted; one on this machine's clock
  // becomes trusted by itself once its time is old enough.
  if (provisional && out->stampedElsewhere) ConfirmLater(out, confirmAt);
  return {kOk, std::move(out)};
}

void ConfirmReading(const std::shared_ptr<const Folder>& provisional) {
  auto standing = [&]() -> Kept* {
    for (Kept& k : Store().kept)
      if (k.folder == provisional) return k.current ? &k : nullptr;
    return nullptr;
  };
  {
    std::lock_guard lock(g_foldersMutex);
    if (!standing()) return;
  }
  // One look first: a folder changed meanwhile needs no reading here.
  struct stat st;
  if (fstat(provisional->fd, &st) != 0 || st.st_nlink == 0 || !provisional->key.Unchanged(st))
    return;
  const int64_t readAt = MonotonicNanos();
  const EarlierReading earlierOf = [](const struct stat& self) {
    std::lock_guard lock(g_foldersMutex);
    return EarlierReadingLocked(self);
  };
  Result<std::shared_ptr<Folder>> read = ReadFromHost(provisional->hostDir, earlierOf);
  if (!read.ok() || !(read.value->key == provisional->key)) return;
  std::shared_ptr<Folder> fresh = std::move(read.value);
  fresh->readAt = readAt;
  fresh->keySeenAt = provisional->keySeenAt;
  if (readAt - fresh->keySeenAt < GranularityOf(fresh->key)) return;
  fresh->trusted = true;
  std::lock_guard lock(g_foldersMutex);
  FolderStore& s = Store();
  Kept* k = standing();
  // What the action under way used stands for the folder to its end.
  if (!k || (s.actionDepth > 0 && k->checkedIn == s.action)) return;
  k->folder = std::move(fresh);
  k->checkedIn = 0;
}

int64_t MonotonicNow() {
  return MonotonicNanos();
}

std::shared_ptr<const Folder> LastReadingAt(const std::string& hostDir) {
  std::lock_guard lock(g_foldersMutex);
  const auto& kept = Store().kept;
  for (auto it = kept.rbegin(); it != kept.rend(); ++it)
    if (it->folder->hostDir == hostDir) return it->folder;
  return nullptr;
}

void FolderChanged(const std::string& hostDir) {
  struct stat st;
  const bool known = stat(hostDir.c_str(), &st) == 0;
  std::lock_guard lock(g_foldersMutex);
  for (Kept& k : Store().kept) {
    // When the folder is gone or out of reach, nothing kept is sure.
    if (!known || k.folder->key.SameFolder(st)) k.current = false;
  }
}

void FolderChanged(const Folder& folder) {
  std::lock_guard lock(g_foldersMutex);
  for (Kept& k : Store().kept)
    if (k.folder->key.dev == folder.key.dev && k.folder->key.ino == folder.key.ino)
      k.current = false;
}

void EntryChanged(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return;
  FolderChanged(slash == 0 ? "/" : hostPath.substr(0, slash));
}

void BeginAction(bool holdsNested) {
  std::lock_guard lock(g_foldersMutex);
  FolderStore& s = Store();
  ++s.actionDepth;
  if (s.holdingDepth != 0) return;
  if (holdsNested) s.holdingDepth = s.actionDepth;
  ++s.action;
}

void EndAction() {
  std::lock_guard lock(g_foldersMutex);
  FolderStore& s = Store();
  if (s.holdingDepth != 0 && s.actionDepth > s.holdingDepth) {
    --s.actionDepth;
    return;
  }
  if (s.holdingDepth == s.actionDepth) s.holdingDepth = 0;
  --s.actionDepth;
  ++s.action;
}

uint64_t CurrentAction() {
  std::lock_guard lock(g_foldersMutex);
  const FolderStore& s = Store();
  return s.actionDepth > 0 ? s.action : 0;
}

void ForgetFolders() {
  ForgetConfirmations();
  std::lock_guard lock(g_foldersMutex);
  Store().kept.clear();
  Store().pinned.clear();
}

void PinListing(std::shared_ptr<const Listing> listing) {
  std::lock_guard lock(g_foldersMutex);
  auto& pinned = Store().pinned;
  // A new list of a path takes the place of the last one of its kind; a
  // folder reached under two paths has a listing under each.
  for (size_t i = 0; i < pinned.size(); ++i) {
    if (pinned[i]->dosFolder == listing->dosFolder && pinned[i]->shape == listing->shape) {
      pinned.erase(pinned.begin() + long(i));
      break;
    }
  }
  pinned.push_back(std::move(listing));
  if (pinned.size() > kPinnedListings) pinned.erase(pinned.begin());
}

Listings PinnedListings(const std::string& dosFolder) {
  std::lock_guard lock(g_foldersMutex);
  Listings out;
  for (const auto& p : Store().pinned)
    if (p->dosFolder == dosFolder) out.push_back(p);
  return out;
}

bool IsListedFile(const Listings& listings, const Folder& now, const FolderEntry* found,
                  std::string_view dosName) {
  for (const auto& listing : listings) {
    const Folder& listed = *listing->folder;
    const FolderEntry* shown = listed.Find(dosName);
    if (!shown || !listing->Shows(*shown) || &listed == &now) continue;
    // Another folder under the listed path is not the folder listed.
    if (!SameLife(listed.Self(), now.Self())) return false;
    if (!found || now.HostName(*found) != listed.HostName(*shown) ||
        now.Inode(*found) != listed.Inode(*shown))
      return false;
  }
  return true;
}

}  // namespace detail

namespace testing {
void SetFolderClock(std::function<timespec()> clock) {
  std::lock_guard lock(detail::g_foldersMutex);
  detail::Store().clock = std::move(clock);
  detail::Store().kept.clear();
}
void SetMonotonicClock(std::function<int64_t()> clock) {
  std::lock_guard lock(detail::g_foldersMutex);
  detail::Store().monotonic = std::move(clock);
  detail::Store().kept.clear();
}
}  // namespace testing

ActionScope::ActionScope(Nesting nesting) {
  detail::BeginAction(nesting == kHoldsNested);
}

ActionScope::~ActionScope() {
  detail::EndAction();
}

}  // namespace dos
