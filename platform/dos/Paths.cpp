// Expanding DOS names and resolving them onto host paths.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/dos/Internal.h"
#include "platform/dos/Paths.h"

namespace dos {
namespace detail {

DosPath Expand(const std::string& name) {
  DosPath out;
  std::string s = name;
  std::replace(s.begin(), s.end(), '/', '\\');
  size_t pos = 0;
  if (s.size() >= 2 && s[1] == ':' &&
      ((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'))) {
    out.drive = ascii::ToLower(s[0]);
    pos = 2;
  } else {
    out.drive = CurrentDriveLetter();
  }
  std::string rest = s.substr(pos);
  if (rest.empty() || rest[0] != '\\') {
    if (const DriveState* ds = FindDriveState(out.drive)) out.parts = ds->cwd;
  }
  out.trailingSlash = rest.size() > 1 && rest.back() == '\\';
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find('\\', start);
    if (end == std::string::npos) end = rest.size();
    std::string part = rest.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!out.parts.empty()) out.parts.pop_back();
      continue;
    }
    out.parts.push_back(CutTo83(part));
  }
  if (out.parts.empty()) out.trailingSlash = false;
  return out;
}

std::string JoinHost(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool IsHostDirectory(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Result<std::string> FindInHostDir(const std::string& hostDir, const std::string& dosName,
                                  Listed listed, const std::string& dosFolder) {
  DOS_TRY_ASSIGN(const std::shared_ptr<const Folder> f, ReadFolder(hostDir));
  const FolderEntry* e = f->Find(dosName);
  // A name the user was shown reaches the file it was shown for, or none:
  // another file that took the name since is never acted on.
  if (listed == Listed::kMustMatch && !dosFolder.empty() &&
      !IsListedFile(PinnedListings(dosFolder), *f, e, dosName))
    return {kFileNotFound};
  if (!e) return {kFileNotFound};
  return {kOk, std::string(f->HostName(*e))};
}

Result<std::string> DosNameInHostDir(const std::string& hostDir, const std::string& hostName) {
  DOS_TRY_ASSIGN(const std::shared_ptr<const Folder> f, ReadFolder(hostDir));
  for (const FolderEntry& e : f->entries)
    if (f->HostName(e) == hostName) return {kOk, std::string(Folder::DosName(e))};
  return {kFileNotFound};
}

namespace {

// Directories resolved lately: a DOS path's host folder, found again by one
// stat of that folder instead of a walk from the drive's root through every
// parent. The stat must find the same folder (device and inode); a parent
// renamed or replaced since moves or removes it, and the walk is made anew.
struct ResolvedDirectory {
  std::string dosPath;  // drive letter and upper-case parts
  std::string hostDir;
  dev_t dev = 0;
  ino_t ino = 0;
};
constexpr size_t kResolvedDirectories = 16;

std::mutex g_resolvedMutex;
std::vector<ResolvedDirectory>& Resolved() {
  static std::vector<ResolvedDirectory> resolved;
  return resolved;
}

bool FindResolved(const std::string& key, std::string& hostDir) {
  ResolvedDirectory found;
  {
    std::lock_guard lock(g_resolvedMutex);
    auto& resolved = Resolved();
    auto it = std::find_if(resolved.begin(), resolved.end(),
                           [&](const ResolvedDirectory& r) { return r.dosPath == key; });
    if (it == resolved.end()) return false;
    found = *it;
  }
  // The folder's snapshot looks at the folder anyway (once an action): the
  // same look tells whether the path still leads to it.
  const Result<std::shared_ptr<const Folder>> f = ReadFolder(found.hostDir);
  if (!f.ok() || f.value->key.dev != found.dev || f.value->key.ino != found.ino) return false;
  hostDir = found.hostDir;
  return true;
}

void RememberResolved(const std::string& key, const std::string& hostDir) {
  struct stat st;
  if (stat(hostDir.c_str(), &st) != 0) return;
  std::lock_guard lock(g_resolvedMutex);
  auto& resolved = Resolved();
  resolved.erase(std::remove_if(resolved.begin(), resolved.end(),
                                [&](const ResolvedDirectory& r) { return r.dosPath == key; }),
                 resolved.end());
  if (resolved.size() == kResolvedDirectories) resolved.erase(resolved.begin());
  resolved.push_back({key, hostDir, st.st_dev, st.st_ino});
}

// Whether a drive's medium is there: one stat of its root per action of the
// user's, and one per call outside actions.
bool DriveRootReady(const DriveState& ds) {
  struct Known {
    char letter;
    uint64_t action;
    bool ready;
  };
  static std::mutex mutex;
  static std::vector<Known> known;
  const uint64_t action = CurrentAction();
  if (action != 0) {
    std::lock_guard lock(mutex);
    for (const Known& k : known)
      if (k.letter == ds.drive.letter && k.action == action) return k.ready;
  }
  const bool ready = IsHostDirectory(ds.drive.hostRoot);
  if (action != 0) {
    std::lock_guard lock(mutex);
    known.erase(std::remove_if(known.begin(), known.end(),
                               [&](const Known& k) { return k.letter == ds.drive.letter; }),
                known.end());
    known.push_back({ds.drive.letter, action, ready});
  }
  return ready;
}

}  // namespace

std::string DosPathKey(const DosPath& path, size_t count) {
  std::string key(1, path.drive);
  for (size_t i = 0; i < count; ++i) key += "\\" + ascii::Upper(path.parts[i]);
  return key;
}

bool LastResolved(const DosPath& path, size_t count, std::string& hostDir) {
  if (count == 0) {
    const DriveState* ds = FindDriveState(path.drive);
    if (!ds) return false;
    hostDir = ds->drive.hostRoot;
    return true;
  }
  const std::string key = DosPathKey(path, count);
  std::lock_guard lock(g_resolvedMutex);
  for (const ResolvedDirectory& r : Resolved()) {
    if (r.dosPath != key) continue;
    hostDir = r.hostDir;
    return true;
  }
  return false;
}

void ForgetResolvedPaths() {
  std::lock_guard lock(g_resolvedMutex);
  Resolved().clear();
}

Result<std::string> ResolveDirectory(const DosPath& path, size_t count) {
  const DriveState* ds = FindDriveState(path.drive);
  if (!ds) return {kInvalidDrive};
  const std::string key = count > 0 ? DosPathKey(path, count) : std::string();
  if (std::string found; count > 0 && FindResolved(key, found)) return {kOk, std::move(found)};
  if (!DriveRootReady(*ds)) return {kDriveNotReady};
  std::string host = ds->drive.hostRoot;
  for (size_t i = 0; i < count; ++i) {
    std::string part = ascii::Upper(path.parts[i]);
    if (!IsValidDosName(part)) return {kPathNotFound};
    const Result<std::string> hostName =
        FindInHostDir(host, part, Listed::kMustMatch, DosPathKey(path, i));
    if (!hostName.ok()) return {kPathNotFound};
    host = JoinHost(host, hostName.value);
    if (!IsHostDirectory(host)) return {kPathNotFound};
  }
  if (count > 0) RememberResolved(key, host);
  return {kOk, std::move(host)};
}

std::string DosPathOfHost(const std::string& realHostPath) {
  const DriveState* best = nullptr;
  for (const Drive& d : Drives()) {
    const DriveState* ds = FindDriveState(d.letter);
    const std::string& root = ds->realRoot;
    if (root.empty()) continue;
    bool inside =
        root == "/" || realHostPath == root ||
        (realHostPath.size() > root.size() && realHostPath.compare(0, root.size(), root) == 0 &&
         realHostPath[root.size()] == '/');
    if (inside && (!best || root.size() > best->realRoot.size())) best = ds;
  }
  if (!best) return "";
  std::string dos(1, ascii::ToUpper(best->drive.letter));
  dos += ":";
  std::string host = best->realRoot;
  std::string rest = realHostPath.substr(best->realRoot == "/" ? 0 : best->realRoot.size());
  size_t start = 0;
  bool any = false;
  while (start < rest.size()) {
    size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    std::string comp = rest.substr(start, end - start);
    start = end + 1;
    if (comp.empty()) continue;
    const Result<std::string> name = DosNameInHostDir(host, comp);
    if (!name.ok()) return "";
    dos += "\\" + name.value;
    host = JoinHost(host, comp);
    any = true;
  }
  if (!any) dos += "\\";
  return dos;
}

}  // namespace detail

using namespace detail;

std::string DosPathOfHostPath(const std::string& hostPath) {
  char* real = realpath(hostPath.c_str(), nullptr);
  if (!real) return "";
  std::string dos = DosPathOfHost(real);
  free(real);
  return dos;
}

std::string ExpandName(const std::string& name) {
  DosPath p = Expand(name);
  std::string out(1, ascii::ToUpper(p.drive));
  out += ":";
  for (const std::string& part : p.parts) out += "\\" + ascii::Upper(part);
  if (p.parts.empty() || p.trailingSlash) out += "\\";
  return out;
}

std::string FileNamePart(const std::string& path) {
  size_t at = path.find_last_of("\\/:");
  return at == std::string::npos ? path : path.substr(at + 1);
}

std::string DirectoryPart(const std::string& path) {
  size_t at = path.find_last_of("\\/:");
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

Result<std::string> ResolveExisting(const std::string& dosPath) {
  DosPath p = Expand(dosPath);
  if (p.parts.empty()) {
    const DriveState* ds = FindDriveState(p.drive);
    if (!ds) return {kInvalidDrive};
    if (!DriveRootReady(*ds)) return {kDriveNotReady};
    return {kOk, ds->drive.hostRoot};
  }
  DOS_TRY_ASSIGN(const ReachedFile file, ReachFile(dosPath));
  return {kOk, file.HostPath()};
}

namespace {

constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;

// Opens an entry of a reading through the folder it holds open, and takes
// the look at the opened file a reader needs anyway: kAccessDenied (and
// nothing open) when it is not a regular file, kFileNotFound when it is not
// the file `inode` names.
Result<OpenedFile> OpenEntry(const Folder& f, const FolderEntry& e, uint64_t inode) {
  OpenedFile opened;
  opened.hostName.assign(f.HostName(e));
  opened.fd = openat(f.fd, opened.hostName.c_str(), kReadFlags);
  if (opened.fd < 0) return {FromErrno(errno, Transfer::kRead)};
  struct stat st;
  ErrorCode rc = kOk;
  if (fstat(opened.fd, &st) != 0 || !S_ISREG(st.st_mode))
    rc = kAccessDenied;
  else if (st.st_ino != inode)
    rc = kFileNotFound;
  if (rc != kOk) {
    close(opened.fd);
    return {rc};
  }
  opened.size = int64_t(st.st_size);
  return {kOk, std::move(opened)};
}

}  // namespace

Result<OpenedFile> OpenForReading(const std::string& dosPath) {
  DosPath p = Expand(dosPath);
  if (p.parts.empty()) return {kAccessDenied};
  const std::string last = ascii::Upper(p.parts.back());
  if (!IsValidDosName(last)) return {kFileNotFound};
  // On a network drive a file a list showed is opened through the reading
  // the list was made from, with no look at its folder, which saves the
  // folder's round trips: the opened file itself tells whether it is the
  // file listed (its inode). A local disk has the look for nothing, and
  // with it the file's birth.
  if (std::string dir; LastResolved(p, p.parts.size() - 1, dir)) {
    const std::shared_ptr<const Folder> f = LastReadingAt(dir);
    const Listings listings = PinnedListings(DosPathKey(p, p.parts.size() - 1));
    const FolderEntry* e = f && f->fd >= 0 && f->stampedElsewhere ? f->Find(last) : nullptr;
    bool listedHere = !listings.empty();
    for (const auto& listing : listings)
      listedHere = listedHere && SameLife(listing->folder->Self(), f->Self());
    if (e && listedHere && IsListedFile(listings, *f, e, last) && f->Inode(*e) != 0) {
      Result<OpenedFile> opened = OpenEntry(*f, *e, f->Inode(*e));
      if (opened.ok()) return opened;
    }
  }
  DOS_TRY_ASSIGN(const ReachedFile file, ReachFile(dosPath));
  DOS_TRY_ASSIGN(const int fd, OpenSeen(file, kReadFlags, Transfer::kRead));
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return {kAccessDenied};
  }
  return {kOk, {fd, file.hostName, int64_t(st.st_size)}};
}

Result<ReachedTarget> detail::ReachTarget(const std::string& dosPath) {
  DosPath p = Expand(dosPath);
  if (p.parts.empty()) {
    const DriveState* ds = FindDriveState(p.drive);
    if (!ds) return {kInvalidDrive};
    if (!IsHostDirectory(ds->drive.hostRoot)) return {kDriveNotReady};
    return {kPathNotFound};
  }
  // A folder the user chose from a list is that folder, or none.
  DOS_TRY_ASSIGN(ReachedFolder folder, ReachFolder(p, p.parts.size() - 1, kPathNotFound));
  const std::string& given = p.parts.back();
  std::string dosName = ascii::Upper(given);
  if (!IsValidDosName(dosName)) return {kPathNotFound};
  // A name the user was shown as a folder (a destination chosen in a
  // dialog) is no file's to take while that list is held: a copy "into" a
  // folder that another program removed or replaced by a file would write
  // a file of that name, and the next copy would write over it.
  if (!PinnedListings(DosPathKey(p, p.parts.size())).empty()) return {kPathNotFound};
  ReachedTarget out;
  if (const FolderEntry* e = folder.now->Find(dosName)) {
    out.hostName.assign(folder.now->HostName(*e));
    out.exists = true;
  } else {
    out.hostName = given;
  }
  out.folder = std::move(folder);
  return {kOk, std::move(out)};
}

Result<CreateTarget> ResolveForCreate(const std::string& dosPath) {
  DOS_TRY_ASSIGN(const ReachedTarget target, ReachTarget(dosPath));
  return {kOk, {target.HostPath(), target.exists}};
}

}  // namespace dos
