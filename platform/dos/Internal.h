// Shared pieces of the DOS view's implementation; not for use outside
// platform/dos.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/dos/AsciiText.h"
#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"

namespace dos::detail {

// --- Early returns --------------------------------------------------------
//
// Every routine here returns an ErrorCode or a Result, and most of them fail
// as soon as a routine they call fails, with its code. These two hand that
// failure on, so that each step reads as one line:
//
//   DOS_TRY(expr);              an ErrorCode or a Result: on failure, return
//                               its code
//   DOS_TRY_ASSIGN(var, expr);  a Result: on failure, return its code; else
//                               move its value into `var` (a variable, or a
//                               declaration such as `std::string dir`)
//
// The enclosing routine returns the code as its ErrorCode, or as its Result
// with an empty value. What a failed Result carries besides the code may
// follow the expression: DOS_TRY(expr, -1) returns {code, -1}, as the
// routines that hand out a descriptor have it. DOS_TRY_ASSIGN is three
// statements and declares a name: it stands on its own, never as the
// unbraced body of an if or a loop. Macros, because only a macro can return
// from its caller.

inline ErrorCode ErrorOf(ErrorCode code) {
  return code;
}
template <typename T>
ErrorCode ErrorOf(const Result<T>& result) {
  return result.error;
}

// The failure an early return hands back: it becomes whatever its routine
// returns, an ErrorCode or a Result of any kind.
struct Failure {
  ErrorCode code;
  operator ErrorCode() const { return code; }
  template <typename T>
  operator Result<T>() const {
    return {code};
  }
};
// The same with what the failed Result carries as its value.
template <typename V>
struct FailureWith {
  ErrorCode code;
  V value;
  template <typename T>
  operator Result<T>() const {
    return {code, T(value)};
  }
};
inline Failure Fail(ErrorCode code) {
  return {code};
}
template <typename V>
FailureWith<V> Fail(ErrorCode code, V value) {
  return {code, std::move(value)};
}

#define DOS_TRY(expr, ...)                                                    \
  do {                                                                        \
    if (const ::dos::ErrorCode dos_try_error_ = ::dos::detail::ErrorOf(expr)) \
      return ::dos::detail::Fail(dos_try_error_ __VA_OPT__(, ) __VA_ARGS__);  \
  } while (false)

#define DOS_TRY_ASSIGN(var, expr, ...) \
  DOS_TRY_ASSIGN_AT_(DOS_TRY_NAME_(__LINE__), var, expr __VA_OPT__(, ) __VA_ARGS__)
#define DOS_TRY_ASSIGN_AT_(result, var, expr, ...)                                       \
  auto result = (expr);                                                                  \
  if (!result.ok()) return ::dos::detail::Fail(result.error __VA_OPT__(, ) __VA_ARGS__); \
  var = std::move(result.value)
#define DOS_TRY_NAME_(line) DOS_TRY_JOIN_(dos_try_result_, line)
#define DOS_TRY_JOIN_(a, b) a##b

// --- Drive state (Drives.cpp) ---------------------------------------------

struct DriveState {
  Drive drive;
  std::string realRoot;          // resolved host root, "" when it does not exist
  std::vector<std::string> cwd;  // DOS names of the current directory's parts
};

// The state of a drive (either case), reading the table first when needed;
// nullptr for a letter that is not in the table.
DriveState* FindDriveState(char letter);
// Lower-case letter of the current drive.
char CurrentDriveLetter();
void SetCurrentDriveLetter(char letter);
// Whether a host path is an existing directory (symbolic links followed).
bool IsHostDirectory(const std::string& hostPath);

// --- Names (Names.cpp) ----------------------------------------------------

constexpr int kNarrowestHash = 3;
constexpr int kWidestHash = 7;

bool IsValidDosChar(unsigned char c);
// The alias of a host name at a hash width of `width` (3..7) and probe `k`.
std::string AliasOf(std::string_view hostName, int width, uint32_t probe);
// The 8.3 name a host name has as its own, upper-cased into `out` (12
// characters at most); its length, or 0 when the name needs an alias.
size_t ShortNameInto(std::string_view hostName, char* out);
// A fixed hash of a name (FNV-1a, 64 bits): the same in every run, so
// aliases spelled from it are too.
uint64_t Fnv1a(std::string_view s);
// A fixed mixing of 64 bits, for probes and hash tables.
uint64_t Mix(uint64_t x);
// What an alias of a host name is made of besides the probe: the first valid
// characters of its base (up to four, the prefix at the narrowest hash) and
// of its last extension (up to three), and the hash of the whole name.
struct AliasParts {
  char prefix[4];
  uint8_t prefixLen = 0;
  char ext[3];
  uint8_t extLen = 0;
  uint64_t hash = 0;
};
AliasParts PartsOf(std::string_view hostName);
// The alias at a width and probe, written into `out`; its length.
size_t SpellAlias(const AliasParts& a, int width, uint32_t probe, char* out);

// --- Which entry gets which name (NameAssignment.cpp) ----------------------

// A DOS name kept without a heap allocation.
struct ShortName {
  char text[12];
  uint8_t len = 0;
  std::string_view View() const { return {text, len}; }
};
// How old an entry of a folder is: its birth time where the file system
// keeps one (ns since the epoch, -1 when it does not), then its inode.
struct EntryAge {
  int64_t bornNs = -1;
  uint64_t ino = 0;
};
// What a folder's reading knows besides the host names. `kept` holds, per
// entry, the DOS name the entry had in the previous reading of the folder
// (len 0 for a newcomer): those stay. `ageOf` tells an entry's age; two
// entries that want one DOS name leave it to the older, as a FAT directory
// keeps the short names it wrote. Without it, the byte-wise smaller host
// name wins, which needs no look at the files.
struct NameHistory {
  const std::vector<ShortName>* kept = nullptr;
  std::function<EntryAge(uint32_t index)> ageOf;
};
// The DOS name of each host name of one directory ("." and ".." excluded),
// unique without regard to case, in time linear in the number of names.
void AssignShortNames(const std::vector<std::string_view>& hostNames, std::vector<ShortName>& out,
                      const NameHistory& history = {});
std::vector<std::string> AssignDosNames(const std::vector<std::string_view>& hostNames,
                                        const NameHistory& history = {});

// --- Folder snapshots (Folders.cpp) ----------------------------------------

// One entry of a folder as it was read: its host name (in the folder's
// buffer of names), its DOS name, and the attributes known without a stat
// (directory, archive, system, hidden; never read-only). The kind of a
// symbolic link is its target's, which can change without the folder
// changing: such an entry carries kFollowsLink and is looked at again.
constexpr uint8_t kFollowsLink = 0x80;
struct FolderEntry {
  uint32_t nameAt = 0;
  uint16_t nameLen = 0;
  uint8_t kind = 0;
  uint8_t dosLen = 0;
  char dos[12];
};

// What identifies a folder and tells whether it changed: device and inode,
// its modification and change times and its size. No program can set the
// change time, so a folder whose modification time was put back differs.
struct FolderKey {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  timespec ctime{};
  off_t size = 0;
  bool SameFolder(const struct stat& st) const { return dev == st.st_dev && ino == st.st_ino; }
  bool Unchanged(const struct stat& st) const;
  bool operator==(const FolderKey& other) const;
};

// Entries of a reading found by a name (a DOS name, a host name): open
// addressing over entry indexes + 1 (0 free), with at least twice as many
// slots as entries, so that every probe ends at a free slot.
class NameIndex {
 public:
  // Indexes `count` names, the i-th given by nameOf(i).
  template <typename NameOf>
  void Build(size_t count, NameOf nameOf) {
    size_t cap = 16;
    while (cap < count * 2) cap <<= 1;
    slots_.assign(cap, 0);
    // Every name's slot first, so that the slot of a name a few places on
    // is fetched while this one is put in: a large folder's table is far
    // bigger than the cache.
    constexpr size_t kAhead = 16;
    std::vector<uint32_t> home(count);
    for (size_t i = 0; i < count; ++i) home[i] = uint32_t(SlotOf(nameOf(i)));
    for (size_t i = 0; i < count; ++i) {
      if (i + kAhead < count) __builtin_prefetch(&slots_[home[i + kAhead]], 1);
      size_t at = home[i];
      while (slots_[at] != 0) at = (at + 1) & (cap - 1);
      slots_[at] = uint32_t(i + 1);
    }
  }
  // The index of the name equal to `name`, or -1.
  template <typename NameOf>
  int64_t Find(std::string_view name, NameOf nameOf) const {
    if (slots_.empty()) return -1;
    for (size_t at = SlotOf(name); slots_[at] != 0; at = (at + 1) & (slots_.size() - 1))
      if (nameOf(slots_[at] - 1) == name) return int64_t(slots_[at] - 1);
    return -1;
  }

 private:
  size_t SlotOf(std::string_view name) const { return Mix(Fnv1a(name)) & (slots_.size() - 1); }
  std::vector<uint32_t> slots_;
};

// What tells one file or folder from every other over its whole life: its
// device and inode, and its birth time where the file system keeps one
// (-1 where it does not), since an inode number freed is soon handed out
// again.
struct Identity {
  dev_t dev = 0;
  ino_t ino = 0;
  int64_t bornNs = -1;
};
// Whether two looks found one life of one inode; where either look has no
// birth time, device and inode decide.
bool SameLife(const Identity& a, const Identity& b);

struct Folder {
  Folder() = default;
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  std::string hostDir;  // the host path it was read at
  int fd = -1;          // the folder itself, for looks at its entries without a walk
  FolderKey key;
  bool trusted = false;           // stands for the folder while its key holds
  bool stampedElsewhere = false;  // its times come from another machine's clock
  int64_t readAt = 0;             // when the reading began, by the monotonic clock
  int64_t keySeenAt = 0;          // when a reading first found the folder's key
  int64_t readWallNs = 0;         // when the reading began, by the clock files are stamped by
  int64_t bornNs = -1;            // the folder's birth time, where it is known
  uint64_t action = 0;            // the user's action it was read in
  std::string names;
  std::vector<FolderEntry> entries;
  std::vector<uint64_t> inodes;  // of each entry, as the folder's reading gives them
  NameIndex byDos;

  std::string_view HostName(const FolderEntry& e) const {
    return std::string_view(names).substr(e.nameAt, e.nameLen);
  }
  uint64_t Inode(const FolderEntry& e) const { return inodes[size_t(&e - entries.data())]; }
  static std::string_view DosName(const FolderEntry& e) { return {e.dos, e.dosLen}; }
  // The entry of an upper-case DOS name, or nullptr.
  const FolderEntry* Find(std::string_view dosName) const;
  Identity Self() const { return {key.dev, key.ino, bornNs}; }
};

// Reads a folder from the host (FolderReading.cpp): its key, taken before
// its entries, and whether another machine's clock stamps it; its entries,
// leaving out what replacements are writing (and removing what dead ones
// left), each named as `earlierOf` (the last reading of the folder with the
// device and inode found, or nullptr) had it, contests settled by age.
// Neither trusted nor timed: ReadFolder decides.
using EarlierReading = std::function<std::shared_ptr<const Folder>(const struct stat& self)>;
Result<std::shared_ptr<Folder>> ReadFromHost(const std::string& hostDir,
                                             const EarlierReading& earlierOf);
// The folder at a host path as it is now: the snapshot kept of it while its
// key says it is unchanged, else a new reading. Fails with kPathNotFound or
// the error of reading it.
Result<std::shared_ptr<const Folder>> ReadFolder(const std::string& hostDir);
// The newest reading kept of the folder at a host path, looked at or not;
// nullptr when there is none.
std::shared_ptr<const Folder> LastReadingAt(const std::string& hostDir);
// The program changed the folder (or the folder of an entry): its snapshot
// is read again at the next look (the names it handed out stay).
void FolderChanged(const std::string& hostDir);
void EntryChanged(const std::string& hostPath);
// The same for a folder the program changed through its descriptor, which
// its path may no longer reach.
void FolderChanged(const Folder& folder);
void ForgetFolders();
// The user's action begins or ends (ActionScope); `holdsNested`: the
// actions it runs are part of it.
void BeginAction(bool holdsNested);
void EndAction();
// The user's action under way, 0 outside one; each has its own number.
uint64_t CurrentAction();
// One folder on the way from a drive's root to a listed folder, as it was
// when the list was made: its host name in the folder before it ("" for the
// root), what it was, and whether its name was a symbolic link then.
struct FolderStep {
  std::string hostName;
  Identity id;
  bool link = false;
};
// A list the user was shown: the DOS path of the folder it showed
// (DosPathKey), what kind of list it was (its patterns and attributes: a
// window's file list and its folder list are two lists of one folder), the
// reading it was made from, which of the reading's entries it showed, and
// the way to that folder from the drive's root (empty on a network drive,
// where each step would cost a round trip).
struct Listing {
  std::string dosFolder;
  std::string shape;
  std::shared_ptr<const Folder> folder;
  std::vector<bool> shown;
  std::vector<FolderEntry>::size_type Index(const FolderEntry& e) const {
    return size_t(&e - folder->entries.data());
  }
  bool Shows(const FolderEntry& e) const { return shown[Index(e)]; }
  std::vector<FolderStep> way;
  // What tells the life of a listed entry (by its index in `folder`) as
  // looks found it while the folder was still as listed: its birth, or
  // where none is known its change time as last seen. It tells the file
  // from one made later in its place.
  mutable std::mutex seenMutex;
  mutable std::unordered_map<uint32_t, int64_t> bornSeen;
};
using Listings = std::vector<std::shared_ptr<const Listing>>;
// A list was made from this reading: the names it showed are what the user
// acts on, until a list of its kind is made of the folder again.
void PinListing(std::shared_ptr<const Listing> listing);
// The lists held of the folder at a DOS path (DosPathKey): the last of each
// kind.
Listings PinnedListings(const std::string& dosFolder);
// Whether `found`, the entry answering to `dosName` in the folder's reading
// `now`, is the host file each of `listings` that showed the name showed
// under it (the same folder, host name and inode). True where none did.
bool IsListedFile(const Listings& listings, const Folder& now, const FolderEntry* found,
                  std::string_view dosName);
// The monotonic clock (ns) that times a provisional reading's confirmation.
int64_t MonotonicNow();
// A provisional reading was kept: its confirming reading is due at `dueAt`
// (FolderConfirmation.cpp makes it while the program is idle).
void ConfirmLater(const std::shared_ptr<const Folder>& provisional, int64_t dueAt);
void ForgetConfirmations();
// Reads the folder of a provisional reading again, holding no lock while it
// reads, and keeps the new reading as trusted in its place when it found
// the same key and the provisional one still stands for the folder (the
// program did not change it meanwhile, no newer reading replaced it, the
// action under way did not use it). Else nothing changes: a folder another
// program changed is read by the next action that looks at it.
void ConfirmReading(const std::shared_ptr<const Folder>& provisional);
// Attributes of one entry of a directory (AT_FDCWD for a whole path),
// following symbolic links; a dangling link is a system entry, reported as
// the link itself. False when the entry is gone.
bool StatEntry(int dirFd, const char* name, struct stat& st);

// --- Paths (Paths.cpp) ----------------------------------------------------

struct DosPath {
  char drive = 'c';                // lower case
  std::vector<std::string> parts;  // cut to 8.3; case as given for parts written
  bool trailingSlash = false;      // the name ended in a backslash
};
DosPath Expand(const std::string& name);
std::string JoinHost(const std::string& dir, const std::string& name);
// Whether a lookup must reach the file the folder's last listing showed
// under the name (an action on a listed file), or any entry that answers to
// it now (the target of a create, which replaces whatever is there).
enum class Listed { kMustMatch, kAny };
// The host name of the entry of a directory that answers to an upper-case
// DOS name. `dosFolder` is the directory's DOS path (DosPathKey), by which
// its listing is found ("" when it is not known: nothing listed applies).
// Fails with kFileNotFound, or an error for the directory itself.
Result<std::string> FindInHostDir(const std::string& hostDir, const std::string& dosName,
                                  Listed listed = Listed::kMustMatch,
                                  const std::string& dosFolder = {});
// The DOS name a host entry has in its directory.
Result<std::string> DosNameInHostDir(const std::string& hostDir, const std::string& hostName);
// Host directory of the parts of a path, each part a directory.
Result<std::string> ResolveDirectory(const DosPath& path, size_t count);
// The key a folder's DOS path is known by: the drive letter and the first
// `count` parts, upper case ("c\\SOUNDS"; "c" for the root).
std::string DosPathKey(const DosPath& path, size_t count);
// Drops what ResolveDirectory keeps of directories resolved lately.
void ForgetResolvedPaths();
// The host folder a path's parts were last resolved to, without a look at
// it; false when it was not resolved lately.
bool LastResolved(const DosPath& path, size_t count, std::string& hostDir);
// Maps an absolute host path onto the drive table: the DOS path of the
// drive whose root holds it (longest root wins); "" when none does.
std::string DosPathOfHost(const std::string& realHostPath);

// --- Acting on what was listed (Identity.cpp) -----------------------------

// A look at one entry through its folder: the entry itself (a symbolic
// link's own inode), with its birth time on a local file system (on a
// network drive asking for it could cost a round trip more).
struct EntryLook {
  struct stat own {};
  int64_t bornNs = -1;
  Identity Id() const { return {own.st_dev, own.st_ino, bornNs}; }
};
bool LookAtEntry(int dirFd, const std::string& hostName, bool withBirth, EntryLook& out);
// The way to a folder from its drive's root as it is now, or empty where it
// cannot be walked (a network drive, a folder outside the drive's root).
std::vector<FolderStep> WayTo(const Folder& folder, char drive);
// The listing of a list of the folder at `path`, of a kind (`shape`), made
// from a reading, that showed the entries `shown` marks.
std::shared_ptr<const Listing> MakeListing(const DosPath& path, std::string shape,
                                           const std::shared_ptr<const Folder>& folder,
                                           std::vector<bool> shown);

// The folder the first `count` parts of a path name, found as an action on
// what the user was shown must find it: when it was listed, it is the folder
// listed (the same life of the same inode) and reached the way it was then,
// each folder on the way the one it was and no link where there was none;
// else it fails with `notListed`. Its reading's descriptor is the folder
// the action works through.
struct ReachedFolder {
  std::string hostDir;
  std::shared_ptr<const Folder> now;
  Listings listings;  // empty where it was not listed
};
Result<ReachedFolder> ReachFolder(const DosPath& path, size_t count, ErrorCode notListed);
// The file a path names, found as ReachFolder finds its folder and checked
// to be the file the folder's listing showed under its name: the same host
// name and inode and, where the folder changed since, a file born (or, where
// no birth time is kept, last changed) before the list was made.
// kFileNotFound otherwise.
struct ReachedFile {
  ReachedFolder folder;
  std::string hostName;
  EntryLook look;
  bool listed = false;  // the name is one a list showed
  int Dir() const { return folder.now->fd; }
  std::string HostPath() const { return JoinHost(folder.hostDir, hostName); }
};
Result<ReachedFile> ReachFile(const std::string& dosPath);
// What the entry `reached` found leads to: the look it was found by, or for
// a symbolic link its target (a dangling one as itself, a system entry, as
// StatEntry has it). False when it has gone.
bool FollowedStat(const ReachedFile& reached, struct stat& st);
// Opens the file `reached` found through its folder, as it was seen: a
// name that was no symbolic link is opened without following one, and the
// file opened must be the one looked at (kFileNotFound otherwise). The
// descriptor is the caller's.
Result<int> OpenSeen(const ReachedFile& reached, int flags, Transfer transfer);
// Where a new entry named by a DOS path goes: its folder, found as
// ReachFolder finds it (kPathNotFound for a folder that is not the one
// listed), and the host name of the entry that answers to the name there
// now (`exists`), else the name as given.
struct ReachedTarget {
  ReachedFolder folder;
  std::string hostName;
  bool exists = false;
  int Dir() const { return folder.now->fd; }
  std::string HostPath() const { return JoinHost(folder.hostDir, hostName); }
};
Result<ReachedTarget> ReachTarget(const std::string& dosPath);
// Whether what a look finds now is the entry `reached` found (a rename of it
// keeps its inode and birth).
bool StillTheSame(const ReachedFile& reached, const EntryLook& now);

// --- Attributes -----------------------------------------------------------

uint8_t AttributesOf(const struct stat& st, std::string_view hostName);

}  // namespace dos::detail
