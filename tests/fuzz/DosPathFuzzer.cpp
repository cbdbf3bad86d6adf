// Fuzzes DOS name expansion and lookup on a small fixed tree.
//
// Input: "directory\0name" enters the directory first; an input without a
// NUL is the name alone. The DOS view is reset for every input, so what one
// input looked at (aliases handed out, current directories) never changes
// what the next one sees.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/dos/Paths.h"
#include "platform/dos/Search.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Runs once per process, because the tree stays on the host while the DOS view is reset for every
// input. CheckLookup has to leave the tree as it found it.
void MakeTree() {
  static bool made = false;
  if (made) return;
  made = true;
  namespace fs = std::filesystem;
  // Folders come before files: WriteHostFile creates no folders, and its result is not looked at
  // here.
  for (const char* dir : {"c/SOUNDS", "c/Long Folder Name", "c/lower", "d/WAVES"})
    fs::create_directories(fuzz::Host(dir));
  // Names chosen to clash with DOS rules: Readme.txt and README.TXT differ only in case, a.b.c has
  // two dots, NAME. ends in one, and others hold blanks or begin with a dot.
  for (const char* file :
       {"c/SOUNDS/ding.wav", "c/SOUNDS/My Drum Loop.wav", "c/SOUNDS/Readme.txt",
        "c/SOUNDS/README.TXT", "c/SOUNDS/a.b.c", "c/SOUNDS/.hidden", "c/SOUNDS/NAME.",
        "c/Long Folder Name/inner.wav", "c/lower/x.wav", "c/AUTOEXEC.BAT", "d/WAVES/tada.wav"})
    fuzz::WriteHostFile(fuzz::Host(file), "x");
}

bool IsDriveLetter(char c) {
  return c >= 'A' && c <= 'Z';
}

// "C:\A\B\" -> {"A", "B"}
std::vector<std::string> PartsOf(const std::string& expanded) {
  std::vector<std::string> parts;
  // Skips the three characters of "C:\", so the root gives no parts. A single trailing backslash
  // adds none either: in "C:\A\B\" start reaches 7, the length, and the loop ends.
  size_t start = 3;
  while (start < expanded.size()) {
    size_t end = expanded.find('\\', start);
    if (end == std::string::npos) end = expanded.size();
    parts.push_back(expanded.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string Join(char drive, const std::vector<std::string>& parts) {
  std::string out(1, drive);
  out += ":";
  for (const std::string& p : parts) out += "\\" + p;
  // The root alone keeps its backslash: no parts give "C:\", while {"A", "B"} gives "C:\A\B" with
  // none at the end.
  if (parts.empty()) out += "\\";
  return out;
}

void CheckExpanded(const std::string& name, const std::string& e) {
  const std::string what = "name " + fuzz::Quote(name) + " expanded " + fuzz::Quote(e);
  // The length is tested before the characters are read. A failed Check does not return, so
  // everything after it, CheckLookup included, may rely on e[0] and on e.substr(3).
  fuzz::Check(e.size() >= 3 && IsDriveLetter(e[0]) && e[1] == ':' && e[2] == '\\',
              "an expanded name does not begin with a drive and a backslash", what);
  for (char c : e) fuzz::Check(!(c >= 'a' && c <= 'z'), "an expanded name is not upper case", what);
  fuzz::Check(e.find('/') == std::string::npos, "an expanded name holds a slash", what);
  const std::string again = dos::ExpandName(e);
  fuzz::Check(again == e, "expanding twice changes the name", what + " then " + fuzz::Quote(again));

  std::vector<std::string> parts = PartsOf(e);
  const bool trailing = !parts.empty() && parts.back().empty();
  if (trailing) parts.pop_back();
  for (const std::string& p : parts) {
    fuzz::Check(!p.empty(), "an expanded name has an empty part", what);
    fuzz::Check(p != "." && p != "..", "an expanded name keeps a dot part", what);
    fuzz::Check(dos::CutTo83(p) == p, "a part of an expanded name is longer than 8.3", what);
  }
  // ".." never climbs above the root: the parent of the root is the root.
  std::vector<std::string> parent = parts;
  if (!parent.empty()) parent.pop_back();
  // "C:\A\B" becomes "C:\A\B\..", which must expand to "C:\A". For the root the text is "C:\\..",
  // with a doubled backslash, and must still give "C:\".
  const std::string up = dos::ExpandName(e + "\\..");
  fuzz::Check(up == Join(e[0], parent), "\"..\" does not give the parent",
              what + " then " + fuzz::Quote(up));
  // Puts two parent steps between the drive and the rest: "C:\..\..\A\B" must come back as
  // "C:\A\B".
  const std::string high = dos::ExpandName(std::string(1, e[0]) + ":\\..\\..\\" + e.substr(3));
  fuzz::Check(high == e, "\"..\" above the root is not the root",
              what + " then " + fuzz::Quote(high));
}

void CheckCut(const std::string& part) {
  const std::string cut = dos::CutTo83(part);
  const std::string what = "part " + fuzz::Quote(part) + " cut " + fuzz::Quote(cut);
  // Cutting must be stable, since CheckExpanded takes CutTo83(p) == p as proof that a part already
  // fits.
  fuzz::Check(dos::CutTo83(cut) == cut, "cutting twice changes the part", what);
  if (part == "." || part == "..") return;
  const size_t dot = cut.find('.');
  // The first dot ends the base. In "ABCDEFGH.TXT" dot is 8, so the base has 8 characters and the
  // extension 12 - 8 - 1 = 3. Without a dot the whole part is the base.
  const size_t base = dot == std::string::npos ? cut.size() : dot;
  fuzz::Check(base <= 8, "the base of a cut part is longer than 8", what);
  fuzz::Check(dot == std::string::npos || cut.size() - dot - 1 <= 3,
              "the extension of a cut part is longer than 3", what);
  // An exact comparison, case included: cutting may shorten the base but not change a character of
  // it.
  fuzz::Check(part.compare(0, base, cut, 0, base) == 0, "the cut does not keep the base's start",
              what);
}

// An empty result means that the host name has no 8.3 name of its own, and there is nothing to
// check. Otherwise the short name must be the host name itself with a to z raised to upper case.
void CheckShortName(const std::string& name) {
  const std::string s = dos::ShortNameOf(name);
  if (s.empty()) return;
  const std::string what = "host name " + fuzz::Quote(name) + " short " + fuzz::Quote(s);
  fuzz::Check(dos::IsValidDosName(s), "a host name's own 8.3 name is not a valid DOS name", what);
  fuzz::Check(dos::CutTo83(s) == s, "a host name's own 8.3 name is longer than 8.3", what);
  // Equal length is settled first, so name[i] in the loop below stays in range.
  fuzz::Check(s.size() == name.size(), "a host name's own 8.3 name differs in length", what);
  for (size_t i = 0; i < s.size(); ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    fuzz::Check(s[i] == c, "a host name's own 8.3 name is not its upper case", what);
  }
}

// Requires a slash right after the root, so that "/w/cd" does not count as lying under "/w/c". The
// root is expected without a slash at its end.
bool Under(const std::string& path, const std::string& root) {
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

std::string RootOf(char driveUpper) {
  const dos::Drive* d = dos::FindDrive(driveUpper);
  return d ? d->hostRoot : std::string();
}

// Complements Under, which compares text only and would accept "/w/c/../d". Whole components are
// compared, so names such as ".hidden" and "a.b.c" pass.
bool HasDotComponent(const std::string& hostPath) {
  size_t start = 0;
  while (start <= hostPath.size()) {
    size_t end = hostPath.find('/', start);
    if (end == std::string::npos) end = hostPath.size();
    std::string c = hostPath.substr(start, end - start);
    if (c == "." || c == "..") return true;
    start = end + 1;
  }
  return false;
}

bool IsAllowed(int rc, std::initializer_list<int> codes) {
  for (int c : codes)
    if (rc == c) return true;
  return false;
}

// The DOS name the listing gives a host entry.
std::string ListedName(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  const dos::Result<std::vector<dos::Entry>> entries =
      dos::ListHostDirectory(hostPath.substr(0, slash), false);
  // An empty name stands for both a failed listing and an entry that is not listed. It equals no
  // DOS part, so the comparison in CheckLookup then fails.
  if (!entries.ok()) return {};
  for (const dos::Entry& e : entries.value)
    if (e.hostName == hostPath.substr(slash + 1)) return e.dosName;
  return {};
}

// Compares three views of one name: ResolveExisting, ResolveForCreate and the directory listing.
// It needs the e that CheckExpanded has already passed, because e[0] picks the drive's root.
void CheckLookup(const std::string& name, const std::string& e) {
  const std::string what = "name " + fuzz::Quote(name) + " expanded " + fuzz::Quote(e);
  const std::string root = RootOf(e[0]);
  const std::vector<std::string> parts = [&] {
    auto p = PartsOf(e);
    if (!p.empty() && p.back().empty()) p.pop_back();
    return p;
  }();

  const dos::Result<std::string> resolved = dos::ResolveExisting(name);
  const int rcExisting = resolved.error;
  const std::string& existing = resolved.value;
  fuzz::Check(IsAllowed(rcExisting, {dos::kOk, dos::kFileNotFound, dos::kPathNotFound,
                                     dos::kDriveNotReady, dos::kInvalidDrive}),
              "ResolveExisting gave an unexpected code",
              what + " code " + std::to_string(rcExisting));
  const dos::Result<std::string> viaExpanded = dos::ResolveExisting(e);
  const int rcExpanded = viaExpanded.error;
  // Paths are compared only on success; for a failure the same code is enough.
  fuzz::Check(rcExpanded == rcExisting && (rcExisting != dos::kOk || viaExpanded.value == existing),
              "a name and its expansion resolve differently",
              what + " codes " + std::to_string(rcExisting) + "/" + std::to_string(rcExpanded));
  if (rcExisting == dos::kOk) {
    struct stat st {};
    // lstat looks at the entry itself, so a link would count as present even if its target were
    // gone.
    fuzz::Check(lstat(existing.c_str(), &st) == 0, "ResolveExisting gave a path that is not there",
                what + " host " + existing);
    fuzz::Check(Under(existing, root) && !HasDotComponent(existing),
                "ResolveExisting left the drive's folder", what + " host " + existing);
    // The drive's root has no parts, and so no DOS name to look up in a parent listing.
    if (!parts.empty()) {
      const std::string listed = ListedName(existing);
      fuzz::Check(listed == parts.back(), "the entry found is listed under another DOS name",
                  what + " host " + existing + " listed " + fuzz::Quote(listed));
    }
  }

  const dos::Result<dos::CreateTarget> created = dos::ResolveForCreate(name);
  const int rcCreate = created.error;
  const std::string& target = created.value.hostPath;
  const bool exists = created.value.exists;
  fuzz::Check(IsAllowed(rcCreate, {dos::kOk, dos::kPathNotFound, dos::kDriveNotReady,
                                   dos::kInvalidDrive, dos::kAccessDenied}),
              "ResolveForCreate gave an unexpected code",
              what + " code " + std::to_string(rcCreate));
  if (rcCreate != dos::kOk) return;
  // The root itself is refused as a target, since a create must name something inside the drive.
  fuzz::Check(Under(target, root) && !HasDotComponent(target) && target != root,
              "ResolveForCreate left the drive's folder", what + " host " + target);
  if (exists) {
    fuzz::Check(rcExisting == dos::kOk && existing == target,
                "ResolveForCreate found an entry that ResolveExisting does not",
                what + " host " + target + " existing " + existing);
    return;
  }
  // Only "file not found" fits here. "Path not found" would mean the folder is missing, and then
  // no place for a new entry could be offered.
  fuzz::Check(rcExisting == dos::kFileNotFound,
              "ResolveForCreate offers a new entry where ResolveExisting does not say not found",
              what + " code " + std::to_string(rcExisting));
  struct stat st {};
  fuzz::Check(lstat(target.c_str(), &st) != 0 && errno == ENOENT,
              "ResolveForCreate offers a path that is taken", what + " host " + target);

  // What is created there answers to the name it was created by. An alias
  // handed out elsewhere brings back its long host name; that name may need
  // no alias in this folder (the alias stood for a case twin there), so the
  // new entry answers to the DOS name it is listed under.
  if (!fuzz::WriteHostFile(target, "")) return;
  dos::Result<std::string> found = dos::ResolveExisting(name);
  const std::string hostLast = target.substr(target.rfind('/') + 1);
  // ShortNameOf gives either nothing or the host name in upper case, so a difference from the last
  // part means that the target bears another name than the one asked for.
  const bool longNameBack = !parts.empty() && dos::ShortNameOf(hostLast) != parts.back();
  std::string listed;
  // The second lookup is for that case alone. In the others a failed first lookup stands and is
  // reported below.
  if (!found.ok() && longNameBack) {
    listed = ListedName(target);
    std::string named = e;  // a trailing backslash names the same entry
    if (named.size() > 3 && named.back() == '\\') named.pop_back();
    // No separator is put in, so DirectoryPart has to keep its closing backslash: "C:\SOUNDS\"
    // followed by the listed name.
    found = listed.empty() ? dos::Result<std::string>{dos::kFileNotFound}
                           : dos::ResolveExisting(dos::DirectoryPart(named) + listed);
  }
  // Removed before the check, because a failed Check does not return. A file left behind would
  // change the tree for later inputs, as MakeTree does not build it again.
  unlink(target.c_str());
  fuzz::Check(found.ok() && found.value == target,
              "a file created at the offered path does not answer to its name",
              what + " host " + target + " code " + std::to_string(found.error) + " found " +
                  found.value + " listed " + fuzz::Quote(listed));
}

void CheckParts(const std::string& name) {
  fuzz::Check(dos::DirectoryPart(name) + dos::FileNamePart(name) == name,
              "directory part and file name part do not make up the name", fuzz::Quote(name));
}

void CheckSearch(const std::string& name) {
  const dos::Result<std::vector<dos::Entry>> searched =
      dos::FindEntries(name, dos::faAnyFile, false);
  if (!searched.ok()) return;
  const std::vector<dos::Entry>& found = searched.value;
  // Strictly ascending order, so a DOS name that appears twice fails as well.
  for (size_t i = 1; i < found.size(); ++i)
    fuzz::Check(found[i - 1].dosName < found[i].dosName, "search results not sorted by DOS name",
                fuzz::Quote(name));
}

}  // namespace

int FuzzDosPathOne(const uint8_t* data, size_t size) {
  fuzz::WorldRoot();
  MakeTree();
  dos::Reset();
  // The program lists directories before it names their entries; listing
  // hands out the aliases that a create may turn back into long names.
  (void)dos::FindEntries("C:\\SOUNDS\\*.*", dos::faAnyFile, false);
  (void)dos::FindEntries("C:\\*.*", dos::faAnyFile, false);
  std::vector<std::string> fields;
  std::string name;
  // "SOUNDS\0ding.wav" enters SOUNDS and then checks "ding.wav". Without a NUL, or with nothing
  // before it, the current directory stays at the start.
  if (fuzz::SplitFields(data, size, 1, fields, name) && !fields[0].empty()) {
    const std::string& dir = fields[0];
    std::string want = dos::ExpandName(dir);
    if (dos::ChangeDirectory(dir) == dos::kOk) {
      // The current directory is compared without a trailing backslash, except for a root such as
      // "C:\", which is three characters long.
      if (want.size() > 3 && want.back() == '\\') want.pop_back();
      const std::string now = dos::CurrentDirectory();
      fuzz::Check(now == want, "the current directory is not the one entered",
                  fuzz::Quote(dir) + " expanded " + fuzz::Quote(want) + " current " + now);
      // Setting bit 0x20 turns the upper-case letter into lower case, 'C' (0x43) into 'c' (0x63),
      // the form CurrentDrive returns.
      fuzz::Check(dos::CurrentDrive() == (want[0] | 0x20), "entering a directory left the drive",
                  fuzz::Quote(dir));
    }
  }

  // Expanded only now, so that a relative name starts from the directory entered above.
  const std::string e = dos::ExpandName(name);
  CheckExpanded(name, e);
  size_t start = 0;
  // With <= an empty name, and the empty piece after a closing separator, also reach CheckCut.
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string::npos) end = name.size();
    CheckCut(name.substr(start, end - start));
    start = end + 1;
  }
  CheckShortName(name);
  CheckParts(name);
  CheckLookup(name, e);
  CheckSearch(name);
  return 0;
}

BELVANE_FUZZ_ENTRY(FuzzDosPathOne)
