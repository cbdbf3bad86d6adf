// Directory listings with DOS names and attributes, and search by pattern.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/dos/Internal.h"
#include "platform/dos/Paths.h"
#include "platform/dos/Search.h"
#include "platform/dos/TimeStamps.h"

namespace dos {
namespace detail {
namespace {

constexpr uint8_t kAskedFor = faHidden | faSysFile | faDirectory;

// A search pattern in the 11-character form DOS compares against: base and
// extension padded with blanks, '*' turned into '?' up to the field's end.
struct Pattern {
  char field[11];
  bool empty = true;
  bool exact = true;  // no wildcards
};

void FillField(std::string_view src, char* out, size_t width, bool& exact) {
  size_t i = 0;
  for (char c : src) {
    if (i == width) break;
    if (c == '*') {
      exact = false;
      while (i < width) out[i++] = '?';
      break;
    }
    if (c == '?') exact = false;
    out[i++] = ascii::ToUpper(c);
  }
  while (i < width) out[i++] = ' ';
}

Pattern MakePattern(const std::string& name) {
  Pattern p;
  if (name.empty()) return p;
  p.empty = false;
  size_t dot = name.find('.');
  std::string_view base = std::string_view(name).substr(0, dot);
  std::string_view ext =
      dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot + 1);
  FillField(base, p.field, 8, p.exact);
  FillField(ext, p.field + 8, 3, p.exact);
  return p;
}

bool Matches(const Pattern& p, std::string_view dosName) {
  if (p.empty) return false;
  char field[11];
  bool exact = true;
  size_t dot = dosName.find('.');
  FillField(dosName.substr(0, dot), field, 8, exact);
  FillField(dot == std::string_view::npos ? std::string_view() : dosName.substr(dot + 1), field + 8,
            3, exact);
  for (int i = 0; i < 11; ++i)
    if (p.field[i] != '?' && p.field[i] != field[i]) return false;
  return true;
}

bool Passes(uint8_t attr, uint8_t mask) {
  return (attr & kAskedFor & ~mask) == 0;
}

// A search's entry with what the file itself says now: size, stamp and
// attributes from one stat of it. False when it has gone.
// One stat of an entry, through the folder the reading holds open where it
// can: no walk from the root (on a network drive, a round trip a folder).
bool StatOfEntry(const std::string& hostDir, const Folder& f, std::string_view host,
                 struct stat& st) {
  if (f.fd >= 0) return StatEntry(f.fd, std::string(host).c_str(), st);
  return StatEntry(AT_FDCWD, JoinHost(hostDir, std::string(host)).c_str(), st);
}

bool Describe(const std::string& hostDir, const Folder& f, const FolderEntry& fe, Entry& out) {
  const std::string_view host = f.HostName(fe);
  struct stat st;
  if (!StatOfEntry(hostDir, f, host, st)) return false;
  out.dosName.assign(Folder::DosName(fe));
  out.hostName.assign(host);
  out.attr = AttributesOf(st, host);
  out.size = S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0;
  out.stamp = PackTime(st.st_mtime);
  return true;
}

// The attributes of an entry known without its details: as read, or for a
// symbolic link what its target is now. kGone when it has vanished.
constexpr int kGone = -1;
int KindOf(const std::string& hostDir, const Folder& f, const FolderEntry& fe) {
  if (!(fe.kind & kFollowsLink)) return fe.kind;
  const std::string_view host = f.HostName(fe);
  struct stat st;
  if (!StatOfEntry(hostDir, f, host, st)) return kGone;
  return AttributesOf(st, host) & ~faReadOnly;
}

Entry Undescribed(const Folder& f, const FolderEntry& fe, uint8_t kind) {
  Entry e;
  e.dosName.assign(Folder::DosName(fe));
  e.hostName.assign(f.HostName(fe));
  e.attr = kind;
  return e;
}

}  // namespace
}  // namespace detail

using namespace detail;

Result<std::vector<Entry>> ListHostDirectory(const std::string& hostDir, bool withDetails) {
  DOS_TRY_ASSIGN(const std::shared_ptr<const Folder> f, ReadFolder(hostDir));
  std::vector<Entry> out;
  out.reserve(f->entries.size());
  for (const FolderEntry& fe : f->entries) {
    Entry e;
    if (withDetails) {
      if (Describe(hostDir, *f, fe, e)) out.push_back(std::move(e));
    } else if (const int kind = KindOf(hostDir, *f, fe); kind != kGone) {
      out.push_back(Undescribed(*f, fe, uint8_t(kind)));
    }
  }
  return {kOk, std::move(out)};
}

Result<std::vector<Entry>> FindEntries(const std::string& pattern, uint8_t mask, bool withDetails) {
  DosPath p = Expand(pattern);
  if (p.parts.empty() || p.trailingSlash) {
    // A directory without a name part matches nothing, as DOS has it.
    return {ResolveDirectory(p, p.parts.size()).error};
  }
  DOS_TRY_ASSIGN(const std::string dir, ResolveDirectory(p, p.parts.size() - 1));
  Pattern pat = MakePattern(p.parts.back());
  DOS_TRY_ASSIGN(const std::shared_ptr<const Folder> f, ReadFolder(dir));
  // The matches first, so that the list is made at its size in one go: in
  // a folder of 100,000 entries it would otherwise be moved a dozen times
  // as it grows.
  struct Match {
    const FolderEntry* fe;
    uint8_t kind;
  };
  std::vector<Match> matches;
  for (const FolderEntry& fe : f->entries) {
    if (!Matches(pat, Folder::DosName(fe))) continue;
    const int kind = KindOf(dir, *f, fe);
    if (kind == kGone || !Passes(uint8_t(kind), mask)) continue;
    matches.push_back({&fe, uint8_t(kind)});
  }
  std::vector<Entry> out;
  out.reserve(matches.size());
  for (const Match& m : matches) {
    Entry e;
    if (!withDetails)
      out.push_back(Undescribed(*f, *m.fe, m.kind));
    else if (Describe(dir, *f, *m.fe, e) && Passes(e.attr, mask))
      out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(),
            [](const Entry& a, const Entry& b) { return a.dosName < b.dosName; });
  return {kOk, std::move(out)};
}

Result<Entry> FindFirst(const std::string& pattern, uint8_t mask) {
  DosPath p = Expand(pattern);
  if (!p.parts.empty() && !p.trailingSlash) {
    Pattern pat = MakePattern(p.parts.back());
    std::string name = ascii::Upper(p.parts.back());
    if (pat.exact) {
      // One name: one probe of the folder's names and one stat of the file,
      // which must be the file a list showed under the name: the facts of a
      // file that took its place are not the listed file's.
      if (!IsValidDosName(name)) {
        DOS_TRY(ResolveDirectory(p, p.parts.size() - 1));
        return {kFileNotFound};
      }
      DOS_TRY_ASSIGN(const ReachedFile file, ReachFile(pattern));
      struct stat st;
      if (!FollowedStat(file, st)) return {kFileNotFound};
      Entry e;
      e.dosName = name;
      e.hostName = file.hostName;
      e.attr = AttributesOf(st, file.hostName);
      e.size = S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0;
      e.stamp = PackTime(st.st_mtime);
      if (!Passes(e.attr, mask)) return {kFileNotFound};
      return {kOk, std::move(e)};
    }
  }
  DOS_TRY_ASSIGN(std::vector<Entry> found, FindEntries(pattern, mask, true));
  if (found.empty()) return {kFileNotFound};
  return {kOk, std::move(found.front())};
}

Result<std::vector<std::string>> ListNames(const std::string& directory,
                                           const std::vector<std::string>& patterns, uint8_t mask,
                                           uint8_t required) {
  DosPath p = Expand(directory);
  DOS_TRY_ASSIGN(const std::string dir, ResolveDirectory(p, p.parts.size()));
  DOS_TRY_ASSIGN(const std::shared_ptr<const Folder> f, ReadFolder(dir));

  std::vector<Pattern> pats;
  for (const std::string& s : patterns) pats.push_back(MakePattern(CutTo83(s)));
  // Sorted by the lower-case name as two big-endian numbers: the names are
  // unique in the folder, at most 12 characters, and never hold a 0 byte.
  struct Key {
    uint64_t high;
    uint32_t low;
    uint32_t index;
  };
  std::vector<Key> keys;
  for (size_t i = 0; i < f->entries.size(); ++i) {
    const FolderEntry& fe = f->entries[i];
    const int kind = KindOf(dir, *f, fe);
    if (kind == kGone || !Passes(uint8_t(kind), mask) || (kind & required) != required) continue;
    const std::string_view name = Folder::DosName(fe);
    bool any = false;
    for (const Pattern& pat : pats)
      if ((any = Matches(pat, name))) break;
    if (!any) continue;
    unsigned char lower[12] = {};
    for (size_t c = 0; c < name.size(); ++c) {
      const unsigned char ch = static_cast<unsigned char>(name[c]);
      lower[c] = (ch >= 'A' && ch <= 'Z') ? ch - 'A' + 'a' : ch;
    }
    Key k{0, 0, uint32_t(i)};
    for (int c = 0; c < 8; ++c) k.high = (k.high << 8) | lower[c];
    for (int c = 8; c < 12; ++c) k.low = (k.low << 8) | lower[c];
    keys.push_back(k);
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
  });
  // What the list shows is what the user acts on: the names it showed, in
  // the folder it showed them in.
  std::vector<bool> shown(f->entries.size());
  for (const Key& k : keys) shown[k.index] = true;
  std::string shape = std::to_string(mask) + "/" + std::to_string(required);
  for (const std::string& s : patterns) shape += "/" + s;
  PinListing(MakeListing(p, std::move(shape), f, std::move(shown)));
  std::vector<std::string> names;
  names.reserve(keys.size());
  for (const Key& k : keys) {
    std::string name(Folder::DosName(f->entries[k.index]));
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    names.push_back(std::move(name));
  }
  return {kOk, std::move(names)};
}

Result<uint8_t> GetAttributes(const std::string& path) {
  struct stat st;
  if (Expand(path).parts.empty()) {
    DOS_TRY_ASSIGN(const std::string host, ResolveExisting(path));
    if (stat(host.c_str(), &st) != 0) return {FromErrno(errno)};
    // The root of a drive is never hidden, whatever its host folder is
    // called.
    return {kOk, AttributesOf(st, std::string_view())};
  }
  DOS_TRY_ASSIGN(const ReachedFile file, ReachFile(path));
  if (!FollowedStat(file, st)) return {kFileNotFound};
  return {kOk, AttributesOf(st, file.hostName)};
}

}  // namespace dos
