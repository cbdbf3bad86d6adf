// The DOS view of the host: drive letters, 8.3 names, attributes, paths,
// directory search and time stamps, on plain POSIX calls.
//
// One error rule: every routine that can fail returns a Result when it makes
// something (the DOS error code beside what it made) and an ErrorCode when
// it only succeeds or fails (kOk on success), both never to be dropped;
// nothing comes back through an out-parameter. Questions (DriveReady,
// IsValidDosName, ...) answer with a bool. The layers above turn the codes
// into their own exceptions or results. Nothing here knows about windows,
// sound or the program.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace dos {

// DOS error codes used across the platform.
enum ErrorCode : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,  // reported as "Invalid filename", as the run-time does
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInvalidAccessCode = 12,  // an open mode with no meaning
  kInvalidDrive = 15,
  kNotSameDevice = 17,  // a rename that would cross drives
  kDriveNotReady = 21,
  kWriteFault = 29,
  kReadFault = 30,
  kReadBeyondEnd = 100,
  kDiskFull = 101,
  kInvalidNumericInput = 106,
};

// "File not found", "Invalid filename", ..., or "I/O error n".
std::string ErrorText(int code);

// Which way data moved when a host call failed: an I/O fault is a read
// fault or a write fault.
enum class Transfer { kRead, kWrite };
// The DOS code of a host errno: one table for the DOS view and the KERNEL
// file services alike.
ErrorCode FromErrno(int err, Transfer transfer = Transfer::kWrite);

// What a routine made, or the error that kept it from making it: `value`
// means something only when `error` is kOk. Fails with `return {code};`,
// succeeds with `return {kOk, value};`.
template <typename T>
struct [[nodiscard]] Result {
  ErrorCode error = kOk;
  T value{};
  bool ok() const { return error == kOk; }
};

// Attribute bits of a directory entry.
enum Attr : uint8_t {
  faReadOnly = 0x01,
  faHidden = 0x02,
  faSysFile = 0x04,
  faVolumeID = 0x08,
  faDirectory = 0x10,
  faArchive = 0x20,
  faAnyFile = 0x3F,
};

enum class DriveKind { Floppy, Fixed, Network, CdRom, Ram };

// What the drive list shows after a drive's letter.
enum class DriveWords {
  kLetterOnly,   // "a:"
  kNetworkName,  // "n: \\server\sounds"
  kVolumeLabel,  // "c: [label]", or "c: [ - no volume label - ]" without one or its medium
};

// A kind of drive, whole: each reader of a kind (the drive table, the drive
// list and its pictures; the README and the manual page, held to it by a
// test) takes it from here, so that a new kind is one row of kDriveKinds.
struct DriveKindInfo {
  DriveKind kind;
  const char* name;     // the word in drives.ini, lower case
  bool mediumLookedAt;  // whether the drive list looks for the medium (never a floppy's,
                        // which would make the user wait for the drive)
  DriveWords words;     // what the drive list says of it
  const char* picture;  // the name of its picture in the drive list
};

// Every kind, in the order of DriveKind.
inline constexpr DriveKindInfo kDriveKinds[] = {
    {DriveKind::Floppy, "floppy", false, DriveWords::kLetterOnly, "DriveFloppy"},
    {DriveKind::Fixed, "fixed", true, DriveWords::kVolumeLabel, "DriveFixed"},
    {DriveKind::Network, "network", true, DriveWords::kNetworkName, "DriveNetwork"},
    {DriveKind::CdRom, "cdrom", true, DriveWords::kVolumeLabel, "DriveCdRom"},
    {DriveKind::Ram, "ram", true, DriveWords::kVolumeLabel, "DriveRam"},
};

static_assert(
    [] {
      int i = 0;
      for (const DriveKindInfo& k : kDriveKinds)
        if (static_cast<int>(k.kind) != i++) return false;
      return i == static_cast<int>(DriveKind::Ram) + 1;  // Ram: the last kind
    }(),
    "kDriveKinds holds each DriveKind once, in order");

constexpr const DriveKindInfo& Describe(DriveKind kind) {
  return kDriveKinds[static_cast<int>(kind)];
}

struct Drive {
  char letter = 'c';  // lower case
  DriveKind kind = DriveKind::Fixed;
  std::string hostRoot;  // absolute host directory, no trailing slash except "/"
  std::string label;     // volume label, or the network name of a network drive
};

// --- The drive table and the current directories -------------------------

// Reads drives.ini in the settings folder (SettingsFolder()) the first time
// any routine here needs the drive table. Reset() forgets the table and
// every current directory so the next use reads them again (tests point
// XDG_CONFIG_HOME elsewhere, then call it).
void Reset();

// The drives in letter order.
const std::vector<Drive>& Drives();
// The drive for a letter (either case), or nullptr.
const Drive* FindDrive(char letter);
// Whether the drive's medium is there (its host root exists as a directory).
bool DriveReady(char letter);

// The platform's settings folder on the host, named after the program
// (diagnostics::ProgramName()): $XDG_CONFIG_HOME/<program>, or
// ~/.config/<program> (the home folder from the password database when HOME
// is unset). Created 0700, with any missing parents, when it is needed.
std::string SettingsFolder();
// The Windows directory as a DOS path ("C:\WINDOWS"), created on the host
// when missing. Empty when the table leaves it outside every drive, or when
// it (or the settings folder that serves as it) cannot be created.
std::string WindowsDirectory();
// Why the drive table is unusable (empty when it is fine).
std::string ConfigurationProblem();

// The current drive, lower case.
char CurrentDrive();
// The current directory of a drive (0 = the current drive) as an upper-case
// DOS path: "C:\SOUNDS", or "C:\" at a root.
std::string CurrentDirectory(char drive = 0);
// Enters a directory, as ChDir does: a drive in the path also becomes the
// current drive. A drive without its medium gives kDriveNotReady, a missing
// directory kPathNotFound.
[[nodiscard]] ErrorCode ChangeDirectory(const std::string& path);
// Makes a drive current without changing its directory.
[[nodiscard]] ErrorCode ChangeDrive(char drive);

// --- The user's actions ---------------------------------------------------

// One action of the user's (a click, a key, a menu command) while it runs: a
// folder read for it stands for the folder until the action ends, so its
// lookups need no second reading; a change another program makes meanwhile
// is seen by the next action. Actions nest (a dialog's within the command
// that opened it), and each sees the folders afresh.
class ActionScope {
 public:
  // kHoldsNested: what runs inside it is part of this action even where it
  // opens actions of its own (the program's start, which creates windows).
  enum Nesting { kOwnAction, kHoldsNested };
  explicit ActionScope(Nesting nesting = kOwnAction);
  ~ActionScope();
  ActionScope(const ActionScope&) = delete;
  ActionScope& operator=(const ActionScope&) = delete;
};

// Told when a folder reading begins (true) and ends (false), on the thread
// that reads it, so that a window system can show that a slow drive keeps
// the program busy. Empty: nobody is told.
void SetFolderReadingObserver(std::function<void(bool reading)> observer);

// A reading of a folder stamped by another machine's clock (a network or
// user-space file system) is provisional until a second reading, a
// time-stamp granularity later, finds the folder as it was. That one is made
// while the program is idle, on a thread of its own: the program's event
// loop installs a waker, told (from any thread) how long until a
// confirmation is due, and calls ConfirmFoldersWhileIdle() once that time
// has come and nothing else waits to be done. It returns at once. Without
// those calls a provisional reading is confirmed by the reading of a later
// action, which then costs that action a reading of the folder.
void SetConfirmationWaker(std::function<void(int64_t dueInNs)> waker);
void ConfirmFoldersWhileIdle();

// --- Names and paths ------------------------------------------------------

// The 8.3 name a host name has as its own (upper-cased), or "" when it needs
// an alias.
std::string ShortNameOf(const std::string& hostName);
// Whether a DOS name component (after the 8.3 cut) consists of valid
// characters only.
bool IsValidDosName(const std::string& name);
// Cuts a name component to 8.3 as DOS does ("LONGFILENAME.WAV" ->
// "LONGFILE.WAV").
std::string CutTo83(const std::string& name);

// The full upper-case DOS path of a name (see the platform's expand rules).
// '/' counts as '\'. Never cut to a length.
std::string ExpandName(const std::string& name);
// The last part of a path: everything after the last '\', '/' or ':'.
std::string FileNamePart(const std::string& path);
// The directory part including its final '\' (or the drive and ':').
std::string DirectoryPart(const std::string& path);

// The DOS path of an existing host entry (any host path, links followed),
// through the drive whose root holds it; "" when it is missing or outside
// every drive.
std::string DosPathOfHostPath(const std::string& hostPath);

// Host path of an existing entry named by a DOS path (any case, aliases
// understood). A name a list showed reaches the file it showed, in the
// folder it showed, or nothing: when the folder under that path is another
// one, or is reached through a symbolic link that was not there, or when
// another file answers to the name now (another host name or inode, or a
// file born after the list with the listed inode), kFileNotFound. The file
// routines below find what they act on the same way, and act through the
// folder they looked at, on the file they looked at.
// Fails with kFileNotFound / kPathNotFound / kDriveNotReady / kInvalidDrive.
Result<std::string> ResolveExisting(const std::string& dosPath);
// Opens an existing regular file named by a DOS path for reading, as a
// player does: no share lock, never waiting on a pipe (O_NONBLOCK), found as
// ResolveExisting finds it and opened through the folder the DOS view holds
// open (on a network drive, no walk from the root). The descriptor is the
// caller's to close; the host name is the entry's own, the size the opened
// file's.
struct OpenedFile {
  int fd = -1;
  std::string hostName;
  int64_t size = 0;
};
Result<OpenedFile> OpenForReading(const std::string& dosPath);
// Host path at which a new entry named by a DOS path is to be created: the
// directory must exist; the last part keeps the case it was given. When an
// entry already answers to the name, its host path is returned and `exists`
// is set.
struct CreateTarget {
  std::string hostPath;
  bool exists = false;
};
Result<CreateTarget> ResolveForCreate(const std::string& dosPath);

// --- Directory entries and search -----------------------------------------

struct Entry {
  std::string dosName;   // upper case, 8.3
  std::string hostName;  // as on the host
  uint8_t attr = 0;
  int64_t size = 0;
  uint32_t stamp = 0;  // DOS packed date and time
};

// All entries of a host directory with their DOS names, in no particular
// order ("." and ".." excluded). `withDetails` false fills size and stamp
// with 0 and takes the kind from the directory entry where it can (no stat
// per entry); attributes are still right for directories, hidden and system
// entries, read-only needs details.
Result<std::vector<Entry>> ListHostDirectory(const std::string& hostDir, bool withDetails = true);

// Search, as FindFirst/FindNext with one pattern: the entries of the
// directory named in `pattern` ("C:\SOUNDS\*.WAV", wildcards * and ? in the
// last part, matched against DOS names without regard to case) whose
// attributes pass `mask`: ordinary, read-only and archive entries always,
// hidden, system and directory entries only when the mask asks for them.
// Sorted by DOS name; empty when nothing matches.
Result<std::vector<Entry>> FindEntries(const std::string& pattern, uint8_t mask,
                                       bool withDetails = true);
// The first entry matching a name and mask, as FindFirst: kFileNotFound when
// none does.
Result<Entry> FindFirst(const std::string& pattern, uint8_t mask);

// The names of a directory's entries ("C:\SOUNDS") that match one of the
// patterns (wildcards in one name part each) and pass `mask` as a search
// does, with every attribute bit of `required` set: DOS names in lower case,
// in lower-case order, each once. No entry is stat'ed, so read-only cannot be
// required. Empty when nothing matches.
Result<std::vector<std::string>> ListNames(const std::string& directory,
                                           const std::vector<std::string>& patterns, uint8_t mask,
                                           uint8_t required);

// Attribute bits of an entry by name.
Result<uint8_t> GetAttributes(const std::string& path);

// --- Time stamps ----------------------------------------------------------

// The DOS packed form of a host time in local time, seconds rounded down to
// even, clamped to 1980-01-01 00:00:00 ... 2107-12-31 23:59:58.
uint32_t PackTime(std::time_t t);
std::time_t UnpackTime(uint32_t stamp);

// --- Files with DOS semantics ---------------------------------------------

// Open modes (low bits: access; 0x20 denies writers to everyone else).
enum OpenMode : int {
  kRead = 0x00,
  kWrite = 0x01,
  kReadWrite = 0x02,
  kShareDenyWrite = 0x20,
};

// Opens an existing file; its value is a host descriptor.
// A file held open with kShareDenyWrite cannot be opened for writing.
Result<int> OpenFile(const std::string& path, int mode);
// Creates (or truncates) a file for writing. Fails with kAccessDenied over a
// read-only file, a directory, or a file held with kShareDenyWrite (whatever
// name reaches it).
Result<int> CreateFile(const std::string& path);
// Closes a descriptor from OpenFile or CreateFile and releases its share lock.
[[nodiscard]] ErrorCode CloseFile(int fd);
// Whether a host file (by device and inode) is held with kShareDenyWrite.
bool IsHeldAgainstWriters(const std::string& hostPath);

// A replacement for a file, which takes the target's place only when
// complete: the data goes to a file without a name in the target's folder,
// and only CommitReplacement names it (for an existing target, under a hidden
// name renamed over the target at once), so a program killed while writing
// leaves the folder as it was. A file system without unnamed files gets a
// hidden sibling instead, locked while it is written; the next replacement
// in that folder removes a sibling whose writer died. AbandonReplacement
// drops the data. The target itself is checked as CreateFile checks it
// (read-only, a directory, held against writers, all judged on the file a
// symbolic link points at), again on commit; a new file keeps the case of
// the name given, a replacement the target's permissions and, where
// allowed, its owner.
//
// What a replacement does with a symbolic link at its target:
enum class TargetLink {
  // The file the link points at is replaced and the link stays: a settings
  // file that the user keeps as a link to a file elsewhere.
  kWriteThrough,
  // The link itself is replaced by the new file, and the file it pointed to
  // is never written: a copy.
  kReplace,
};
Result<int> CreateReplacement(const std::string& path,
                              TargetLink links = TargetLink::kWriteThrough);
// The replacement for a copy of the file `source` (a DOS path) into the
// directory `folder`. It takes the place of the folder's entry that has the
// source's host name, else of the entry that answers to the source's DOS
// name, else of none, and the new file carries the source's host name byte
// for byte. An entry under another name is removed only once the new one
// is there. A symbolic link is replaced itself (TargetLink::kReplace).
Result<int> CreateCopyReplacement(const std::string& source, const std::string& folder);
// A replacement that takes the place of an entry is flushed to the medium
// before it does (and the folder after), so that a crash right after
// cannot leave it empty; `durable` asks for that for a new name too (a move
// deletes its source next); a copy that replaces nothing and deletes
// nothing can do without. A target that did not exist when the replacement
// began and exists now is kept, and the commit fails with kAccessDenied. A
// file system that says only at close that it could not store the data (a
// full network share: ENOSPC, EDQUOT) fails the commit with kDiskFull
// before the new file takes any name.
[[nodiscard]] ErrorCode CommitReplacement(int fd, bool durable = true);
[[nodiscard]] ErrorCode AbandonReplacement(int fd);

// Renames; never replaces an existing entry, never crosses drives.
[[nodiscard]] ErrorCode RenameEntry(const std::string& from, const std::string& to);
// Deletes a file; a read-only file or a directory is refused.
[[nodiscard]] ErrorCode DeleteEntry(const std::string& path);

// --- The desktop's trash ----------------------------------------------------

// Moves a host file (a symbolic link itself, not what it points at) to the
// desktop's trash, and gives the path it has there; "" when it could not, so
// that the file is where it was (no usable trash on its volume, say). The
// window system sets it at start; without one nothing goes to a trash.
using TrashRoutine = std::function<std::string(const std::string& hostPath)>;
void SetTrashRoutine(TrashRoutine routine);
// Whether drives.ini lets a delete go to the trash ([Options] Trash, on
// unless it says off).
bool TrashEnabled();
// A delete that can be undone: the file named (a listed file, checked as
// DeleteEntry checks it) goes to the trash, and only that file: should
// another file have taken its name meanwhile, that one comes back and this
// fails with kFileNotFound. Deletes as DeleteEntry does where the trash is
// off, there is no trash routine, or the routine could not trash the file.
[[nodiscard]] ErrorCode TrashEntry(const std::string& path);

// Hooks for tests: what only a test calls, to steer or watch the DOS view,
// lives in dos::testing under a plain name, is declared once here and is
// defined in the source of what it reaches. The program calls none of them.
namespace testing {
// Replacements as on a file system without unnamed files: a hidden sibling.
void ForceNamedReplacements(bool on);
// The clock the trust rule reads (the real one when empty); drops every
// snapshot.
void SetFolderClock(std::function<timespec()> clock);
// Called by the file routines (delete, rename, open, create, a
// replacement's commit) once they have looked at what they act on and
// before they act, so that a test can change the world in between; empty:
// nothing is called.
void SetBeforeActing(std::function<void()> hook);
// The monotonic clock (ns) that times a provisional reading's confirmation
// (the real one when empty); drops every snapshot.
void SetMonotonicClock(std::function<int64_t()> clock);
// The file system every folder is read as being on, by its statfs type
// (0x6969 NFS, 0xEF53 ext4, ...), which tells whose clock stamps it; 0: the
// one statfs names. Drops every snapshot.
void SetFileSystemType(unsigned long type);
// Whether no confirming reading is started and not yet ended.
bool ConfirmationsSettled();
}  // namespace testing

}  // namespace dos
