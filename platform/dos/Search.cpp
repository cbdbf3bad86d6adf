// Directory listings with DOS names and attributes, and search by pattern.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/Dos.h"
#include "platform/dos/Internal.h"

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

bool Matches(const Pattern& p, const std::string& dosName) {
  if (p.empty) return false;
  char field[11];
  bool exact = true;
  size_t dot = dosName.find('.');
  FillField(std::string_view(dosName).substr(0, dot), field, 8, exact);
  FillField(
      dot == std::string::npos ? std::string_view() : std::string_view(dosName).substr(dot + 1),
      field + 8, 3, exact);
  for (int i = 0; i < 11; ++i)
    if (p.field[i] != '?' && p.field[i] != field[i]) return false;
  return true;
}

bool Passes(uint8_t attr, uint8_t mask) {
  return (attr & kAskedFor & ~mask) == 0;
}

// Attributes of one entry, following symbolic links; a dangling link is a
// system entry.
bool StatEntry(int dirFd, const char* name, struct stat& st) {
  if (fstatat(dirFd, name, &st, 0) == 0) return true;
  if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    st.st_mode = (st.st_mode & ~S_IFMT) | S_IFLNK;
    return true;
  }
  return false;
}

}  // namespace
}  // namespace detail

using namespace detail;

int ListHostDirectory(const std::string& hostDir, std::vector<Entry>& out, bool withDetails) {
  out.clear();
  DIR* dir = opendir(hostDir.c_str());
  if (!dir) return errno == ENOENT || errno == ENOTDIR ? kPathNotFound : FromErrno(errno);
  const int fd = dirfd(dir);
  while (dirent* e = readdir(dir)) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    Entry entry;
    entry.hostName = n;
    unsigned char type = e->d_type;
    if (withDetails || type == DT_UNKNOWN || type == DT_LNK) {
      struct stat st;
      if (!StatEntry(fd, n, st)) continue;  // vanished while listed
      entry.attr = AttributesOf(st, entry.hostName);
      if (withDetails) {
        entry.size = S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0;
        entry.stamp = PackTime(st.st_mtime);
      } else {
        entry.attr &= uint8_t(~faReadOnly);  // only right with details
      }
    } else {
      entry.attr = type == DT_DIR ? faDirectory : type == DT_REG ? faArchive : faSysFile;
      if (n[0] == '.') entry.attr |= faHidden;
    }
    out.push_back(std::move(entry));
  }
  closedir(dir);
  std::vector<std::string_view> names;
  names.reserve(out.size());
  for (const Entry& e : out) names.emplace_back(e.hostName);
  std::vector<std::string> dos = AssignDosNames(names);
  RecordAliases(names, dos);
  for (size_t i = 0; i < out.size(); ++i) out[i].dosName = std::move(dos[i]);
  return kOk;
}

int FindEntries(const std::string& pattern, uint8_t mask, std::vector<Entry>& out,
                bool withDetails) {
  out.clear();
  DosPath p = Expand(pattern);
  if (p.parts.empty() || p.trailingSlash) {
    // A directory without a name part matches nothing, as DOS has it.
    std::string host;
    return ResolveDirectory(p, p.parts.size(), host);
  }
  std::string dir;
  if (int rc = ResolveDirectory(p, p.parts.size() - 1, dir)) return rc;
  Pattern pat = MakePattern(p.parts.back());
  std::vector<Entry> all;
  if (int rc = ListHostDirectory(dir, all, withDetails)) return rc;
  for (Entry& e : all)
    if (Passes(e.attr, mask) && Matches(pat, e.dosName)) out.push_back(std::move(e));
  std::sort(out.begin(), out.end(),
            [](const Entry& a, const Entry& b) { return a.dosName < b.dosName; });
  return kOk;
}

int FindFirst(const std::string& pattern, uint8_t mask, Entry& out) {
  DosPath p = Expand(pattern);
  if (!p.parts.empty() && !p.trailingSlash) {
    Pattern pat = MakePattern(p.parts.back());
    std::string name = ascii::Upper(p.parts.back());
    if (pat.exact) {
      // One name: look it up instead of listing the whole directory.
      std::string dir;
      if (int rc = ResolveDirectory(p, p.parts.size() - 1, dir)) return rc;
      if (!IsValidDosName(name)) return kFileNotFound;
      std::string hostName;
      if (int rc = FindInHostDir(dir, name, hostName)) return rc;
      struct stat st;
      DIR* d = opendir(dir.c_str());
      if (!d) return FromErrno(errno);
      bool ok = StatEntry(dirfd(d), hostName.c_str(), st);
      closedir(d);
      if (!ok) return kFileNotFound;
      Entry e;
      e.dosName = name;
      e.hostName = hostName;
      e.attr = AttributesOf(st, hostName);
      e.size = S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0;
      e.stamp = PackTime(st.st_mtime);
      if (!Passes(e.attr, mask)) return kFileNotFound;
      out = std::move(e);
      return kOk;
    }
  }
  std::vector<Entry> found;
  if (int rc = FindEntries(pattern, mask, found, true)) return rc;
  if (found.empty()) return kFileNotFound;
  out = std::move(found.front());
  return kOk;
}

Result<uint8_t> GetAttributes(const std::string& path) {
  std::string host;
  if (int rc = ResolveExisting(path, host)) return {AsError(rc)};
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    if (lstat(host.c_str(), &st) != 0) return {FromErrno(errno)};
    st.st_mode = (st.st_mode & ~S_IFMT) | S_IFLNK;
  }
  // The root of a drive is never hidden, whatever its host folder is called.
  const bool root = Expand(path).parts.empty();
  return {kOk, AttributesOf(st, root ? std::string_view()
                                     : std::string_view(host).substr(host.rfind('/') + 1))};
}

}  // namespace dos
