// The drive table from drives.ini, the current drive and directories, and
// the Windows directory.
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/dos/Files.h"
#include "platform/dos/IniText.h"
#include "platform/dos/Internal.h"
#include "platform/dos/Paths.h"
#include "platform/dos/SettingsFile.h"

namespace dos {
namespace detail {

namespace {

struct Table {
  std::vector<DriveState> drives;  // letter order
  std::vector<Drive> plain;        // the same, as handed out
  char current = 'c';
  std::string iniPath;
  std::string windowsSetting;  // [Windows] Dir as written
  bool trash = true;           // [Options] Trash
  // Set even when the attempt fails. An empty windowsDir is a possible outcome, so it cannot serve
  // as the sign that the work is still to be done.
  bool windowsDone = false;
  std::string windowsDir;
  std::string problem;
};

std::unique_ptr<Table>& TablePtr() {
  static std::unique_ptr<Table> table;
  return table;
}

// Without HOME (a service, a cron job, env -i) the home folder is the one
// the password database gives, never the host's root.
std::string HomeDir() {
  // A HOME that is set but empty counts as unset.
  const char* home = getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return "";
}

// A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask. The path is built from the
// environment and the program's name at each call, so the name has to be set before the first one.
std::string ConfigDir() {
  const char* xdg = getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + diagnostics::ProgramName();
  return HomeDir() + "/.config/" + diagnostics::ProgramName();
}

// Folds runs of slashes and drops the last one, except for the root itself: "//srv//music/"
// becomes "/srv/music", and "///" becomes "/".
std::string NormalizeRoot(const std::string& root) {
  std::string out;
  for (char c : root) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// Follows links to the real host path. Gives "" when any part is missing or cannot be entered.
std::string RealPath(const std::string& path) {
  char buf[PATH_MAX];
  if (!realpath(path.c_str(), buf)) return "";
  return buf;
}

// Each malformed line is told, up to a few: a file of junk would otherwise
// bury the terminal (and the start) under one warning a line.
class LineWarnings {
 public:
  explicit LineWarnings(const std::string& iniPath) : iniPath_(iniPath) {}
  // The summary is written when the reader of the table returns, after the single warnings. With 8
  // bad lines, five are told one by one and this reports 3 more.
  ~LineWarnings() {
    if (count_ <= kShown) return;
    const size_t rest = count_ - kShown;
    diagnostics::Warn("%s: ... and %zu more malformed line%s skipped", iniPath_.c_str(), rest,
                      rest == 1 ? "" : "s");
  }
  LineWarnings(const LineWarnings&) = delete;
  LineWarnings& operator=(const LineWarnings&) = delete;

  void Line(size_t line, const std::string& what) {
    if (++count_ > kShown) return;
    diagnostics::Warn("%s, line %zu: %s; line skipped", iniPath_.c_str(), line, what.c_str());
  }

 private:
  static constexpr size_t kShown = 5;
  // A reference, not a copy: the path must outlive this object. The table that owns it does.
  const std::string& iniPath_;
  size_t count_ = 0;
};

bool ParseKind(std::string_view word, DriveKind& kind) {
  for (const DriveKindInfo& k : kDriveKinds)
    if (ascii::EqualNoCase(word, k.name)) {
      kind = k.kind;
      return true;
    }
  return false;
}

// "floppy, fixed, network, cdrom or ram"
std::string KindNames() {
  std::string out;
  const size_t count = std::size(kDriveKinds);
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) out += i + 1 == count ? " or " : ", ";
    out += kDriveKinds[i].name;
  }
  return out;
}

std::string Text(std::string_view s) {
  return std::string(s);
}

// One line of [Drives]: the drive it defines, or why it defines none.
std::string ParseDriveLine(const Table& t, const IniLine& line, Drive& d) {
  if (line.kind != IniLine::Kind::Key) return "expected <letter>=<kind>,<host folder>[,<label>]";
  const std::string_view name = line.name;
  const char letter = name.size() == 1 ? ascii::ToLower(name[0]) : '\0';
  if (letter < 'a' || letter > 'z') return "\"" + ascii::Lower(name) + "\" is not a drive letter";
  const std::string_view value = line.value;
  const size_t c1 = value.find(',');
  if (c1 == std::string_view::npos) return "expected <kind>,<host folder>[,<label>]";
  const size_t c2 = value.find(',', c1 + 1);
  d.letter = letter;
  const std::string_view kind = ascii::Trim(value.substr(0, c1));
  if (!ParseKind(kind, d.kind))
    return "unknown drive kind \"" + Text(kind) + "\" (" + KindNames() + ")";
  const std::string_view root = ascii::Trim(
      c2 == std::string_view::npos ? value.substr(c1 + 1) : value.substr(c1 + 1, c2 - c1 - 1));
  if (root.empty() || root[0] != '/') return "the host folder must be an absolute path";
  const bool duplicate = std::any_of(t.drives.begin(), t.drives.end(),
                                     [&](const DriveState& s) { return s.drive.letter == letter; });
  if (duplicate) return std::string("drive ") + letter + ": is already defined";
  d.hostRoot = NormalizeRoot(Text(root));
  if (c2 != std::string_view::npos) d.label = Text(ascii::Trim(value.substr(c2 + 1)));
  return {};
}

// One line of [Options]: empty when it set an option, else why not. An
// unknown key is let be, for a later version's options.
std::string ParseOptionLine(Table& t, const IniLine& line) {
  if (line.kind != IniLine::Kind::Key) return "expected <option>=<value>";
  if (!ascii::EqualNoCase(line.name, "trash")) return {};
  const std::string value = Text(line.value);
  if (ascii::EqualNoCase(value, "on")) {
    t.trash = true;
  } else if (ascii::EqualNoCase(value, "off")) {
    t.trash = false;
  } else {
    return "expected Trash=on or Trash=off";
  }
  return {};
}

// What the text of drives.ini held, as far as the drives go.
enum class TableText {
  Nothing,    // blank lines and comments only, as good as no file
  NoDrives,   // lines, but no [Drives] section among them
  HasDrives,  // a [Drives] section, whatever came of its lines
};

// The drives and the Windows directory of the table's text.
TableText ReadTable(Table& t, std::string_view text) {
  enum class Section { None, Drives, Windows, Options, Other };
  LineWarnings warnings(t.iniPath);
  Section section = Section::None;
  TableText found = TableText::Nothing;
  bool sawOptions = false;
  size_t lineNo = 0;
  for (const IniLine& line : IniLines(text, ";#", IniTextStart(text))) {
    ++lineNo;
    if (line.kind == IniLine::Kind::Blank || line.kind == IniLine::Kind::Comment) continue;
    if (found == TableText::Nothing) found = TableText::NoDrives;
    if (line.kind == IniLine::Kind::Section) {
      if (!line.closed) {
        warnings.Line(lineNo, "section name without ']'");
        section = Section::None;
        continue;
      }
      section = ascii::EqualNoCase(line.name, "drives")    ? Section::Drives
                : ascii::EqualNoCase(line.name, "windows") ? Section::Windows
                : ascii::EqualNoCase(line.name, "options") ? Section::Options
                                                           : Section::Other;
      if (section == Section::Drives) found = TableText::HasDrives;
      if (section == Section::Options) sawOptions = true;
      continue;
    }
    if (section == Section::None || section == Section::Other) continue;
    // A host folder or a path would end at the NUL for every call that
    // takes it, and name another folder than the line does.
    if (text.substr(line.begin, line.end - line.begin).find('\0') != std::string_view::npos) {
      warnings.Line(lineNo, "the line holds a NUL byte");
      continue;
    }
    if (section == Section::Windows) {
      if (line.kind != IniLine::Kind::Key) {
        warnings.Line(lineNo, "expected Dir=<DOS path>");
        continue;
      }
      if (ascii::EqualNoCase(line.name, "dir") && t.windowsSetting.empty())
        t.windowsSetting = Text(line.value);
      continue;
    }
    if (section == Section::Options) {
      if (std::string problem = ParseOptionLine(t, line); !problem.empty())
        warnings.Line(lineNo, problem);
      continue;
    }
    DriveState s;
    if (std::string problem = ParseDriveLine(t, line, s.drive); !problem.empty()) {
      warnings.Line(lineNo, problem);
      continue;
    }
    t.drives.push_back(std::move(s));
  }
  // A table of options alone keeps the default drives on purpose.
  if (found == TableText::NoDrives && sawOptions) return TableText::Nothing;
  return found;
}

// Why a drives.ini that is there gives no drives: empty when it gives some,
// or when it holds nothing to give.
std::string UnusedTableProblem(Table& t, const SettingsFile& file) {
  if (!file.Read()) return file.state == SettingsFile::State::Missing ? "" : file.Problem();
  // Notepad's "Unicode": read as bytes, not one line of it would count.
  if (IsUtf16Text(file.text)) return "is UTF-16 text, which is not read (save it as UTF-8)";
  switch (ReadTable(t, file.text)) {
    case TableText::Nothing:
      return {};
    case TableText::NoDrives:
      return "has no [Drives] section";
    case TableText::HasDrives:
      return t.drives.empty() ? "names no usable drive" : "";
  }
  return {};
}

void ReadIni(Table& t) {
  t.iniPath = ConfigDir() + "/drives.ini";
  // A table that is not a readable file of a sensible size, or that names
  // no drive, is as good as none: the program starts on its defaults and
  // says why.
  const SettingsFile file = ReadSettingsFile(t.iniPath);
  if (const std::string problem = UnusedTableProblem(t, file); !problem.empty()) {
    // Its Windows directory was meant for the table's own drives: on the
    // stand-in drive c at / it would be made at the host's root.
    const bool dropsWindows = !t.windowsSetting.empty();
    t.windowsSetting.clear();
    diagnostics::Warn("%s %s; using c: at /%s", t.iniPath.c_str(), problem.c_str(),
                      dropsWindows ? " and the settings folder as the Windows directory" : "");
  }
  if (t.drives.empty()) {
    DriveState s;
    s.drive.letter = 'c';
    s.drive.kind = DriveKind::Fixed;
    s.drive.hostRoot = "/";
    t.drives.push_back(std::move(s));
  }
  std::sort(t.drives.begin(), t.drives.end(), [](const DriveState& a, const DriveState& b) {
    return a.drive.letter < b.drive.letter;
  });
  for (DriveState& s : t.drives) {
    s.realRoot = IsHostDirectory(s.drive.hostRoot) ? RealPath(s.drive.hostRoot) : "";
    t.plain.push_back(s.drive);
  }
}

std::vector<std::string> SplitDosPath(const std::string& dos) {
  // "C:\A\B" -> {"A", "B"}
  std::vector<std::string> parts;
  // Skips the drive, colon and first backslash, so "C:\" gives no parts at all, the form a root
  // has in `cwd`.
  size_t start = 3;
  while (start < dos.size()) {
    size_t end = dos.find('\\', start);
    if (end == std::string::npos) end = dos.size();
    if (end > start) parts.push_back(dos.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The starting drive is the lowest fixed one, or the lowest of any kind when none is fixed. If the
// host's working directory lies on a drive, that drive and directory take over.
void PickStart(Table& t) {
  auto firstFixed = std::find_if(t.drives.begin(), t.drives.end(), [](const DriveState& s) {
    return s.drive.kind == DriveKind::Fixed;
  });
  t.current = (firstFixed != t.drives.end() ? *firstFixed : t.drives.front()).drive.letter;
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) return;
  std::string dos = DosPathOfHost(RealPath(buf));
  if (dos.empty()) return;
  char letter = ascii::ToLower(dos[0]);
  // Calls Loaded again, which works because the table is already in place by now.
  DriveState* ds = FindDriveState(letter);
  t.current = letter;
  ds->cwd = SplitDosPath(dos);
}

Table& Loaded() {
  auto& table = TablePtr();
  if (!table) {
    // The pointer is set before the table is filled: PickStart looks drives up through Loaded, and
    // with the pointer still null that would begin a second load inside the first.
    table = std::make_unique<Table>();
    ReadIni(*table);
    PickStart(*table);
  }
  return *table;
}

// Folders made on the way to the settings folder are private to the user,
// as the XDG base directories are.
int MakeHostDirs(const std::string& path) {
  std::string cur;
  // Starts past the leading slash, so each round takes one more part: for "/home/u/.config" it
  // tries "/home", "/home/u", then the whole path.
  size_t start = 1;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    cur = path.substr(0, end);
    start = end + 1;
    if (cur.empty()) continue;
    if (mkdir(cur.c_str(), 0700) != 0) {
      if (errno != EEXIST) return errno;
      continue;
    }
    EntryChanged(cur);
  }
  // EEXIST is also what mkdir gives for a plain file of that name, so the end result is checked
  // once more.
  return IsHostDirectory(path) ? 0 : ENOTDIR;
}

// A Windows directory that cannot be made (a folder the user may not write
// to, a file in its place) is no reason not to start, just as a settings
// folder that cannot be made is none: without it the settings read as
// their defaults and a write fails with the program's own message. What
// the table says wrongly (a drive it lacks, a path that is no DOS path) is
// another matter, refused at start.
void WarnNoWindowsDirectory(const std::string& why) {
  diagnostics::Warn("the Windows directory %s", why.c_str());
}

void ComputeWindowsDir(Table& t) {
  t.windowsDone = true;
  if (!t.windowsSetting.empty()) {
    DosPath p = Expand(t.windowsSetting);
    std::string shown = ExpandName(t.windowsSetting);
    if (t.windowsSetting.size() < 2 || t.windowsSetting[1] != ':') {
      t.problem = "The Windows directory \"" + t.windowsSetting + "\" in " + t.iniPath +
                  " must be a full DOS path with a drive, such as C:\\WINDOWS.";
      return;
    }
    const DriveState* ds = FindDriveState(p.drive);
    if (!ds) {
      t.problem = "The Windows directory " + shown + " in " + t.iniPath + " is on drive " +
                  ascii::ToUpper(p.drive) + ":, which is not in the drive table.";
      return;
    }
    if (!IsHostDirectory(ds->drive.hostRoot)) {
      t.problem = "The Windows directory " + shown + " is on drive " + ascii::ToUpper(p.drive) +
                  ":, whose folder " + ds->drive.hostRoot + " does not exist.";
      return;
    }
    // Enter the parts that exist, create the rest as written.
    std::string host = ds->drive.hostRoot;
    for (const std::string& part : p.parts) {
      std::string dosName = ascii::Upper(part);
      if (!IsValidDosName(dosName)) {
        t.problem =
            "The Windows directory " + shown + " in " + t.iniPath + " is not a valid DOS path.";
        return;
      }
      if (const Result<std::string> hostName = FindInHostDir(host, dosName); hostName.ok()) {
        host = JoinHost(host, hostName.value);
        continue;
      }
      host = JoinHost(host, part);
      if (mkdir(host.c_str(), 0777) != 0 && errno != EEXIST) {
        WarnNoWindowsDirectory(shown + " could not be created at " + host + ": " +
                               std::strerror(errno));
        return;
      }
      EntryChanged(host);
    }
    if (!IsHostDirectory(host)) {
      WarnNoWindowsDirectory(shown + " is not a folder on the host (" + host + ")");
      return;
    }
    t.windowsDir = shown;
    return;
  }
  std::string config = ConfigDir();
  if (int err = MakeHostDirs(config)) {
    // A read-only home or a full disk is no reason not to start: there is
    // no Windows directory then, so the settings read as their defaults and
    // a write fails with the program's own message.
    diagnostics::Warn("the settings folder %s could not be created: %s", config.c_str(),
                      std::strerror(err));
    return;
  }
  std::string dos = DosPathOfHost(RealPath(config));
  if (dos.empty()) {
    t.problem = "The settings folder " + config +
                ", which serves as the Windows directory, lies "
                "outside every drive of " +
                t.iniPath + "; map a drive to a folder that holds it, or set [Windows] Dir.";
    return;
  }
  t.windowsDir = dos;
}

}  // namespace

// Loads the table if need be. Takes either case, and gives nullptr for a letter without a drive.
DriveState* FindDriveState(char letter) {
  letter = ascii::ToLower(letter);
  Table& t = Loaded();
  for (DriveState& s : t.drives)
    if (s.drive.letter == letter) return &s;
  return nullptr;
}

char CurrentDriveLetter() {
  return Loaded().current;
}
// Does not check that the drive exists; callers do that first.
void SetCurrentDriveLetter(char letter) {
  Loaded().current = ascii::ToLower(letter);
}

}  // namespace detail

using namespace detail;

// Nothing is read again here; the next routine that needs the table loads it, with the environment
// as it is then.
void Reset() {
  TablePtr().reset();
  ForgetFolders();
  ForgetResolvedPaths();
}

const std::vector<Drive>& Drives() {
  return Loaded().plain;
}

const Drive* FindDrive(char letter) {
  const DriveState* ds = FindDriveState(letter);
  return ds ? &ds->drive : nullptr;
}

bool DriveReady(char letter) {
  const DriveState* ds = FindDriveState(letter);
  return ds && IsHostDirectory(ds->drive.hostRoot);
}

// Worked out on first request and not with the table, because it may create folders: merely asking
// for the drives touches nothing on the host.
std::string WindowsDirectory() {
  Table& t = Loaded();
  if (!t.windowsDone) ComputeWindowsDir(t);
  return t.windowsDir;
}

bool TrashEnabled() {
  return Loaded().trash;
}

std::string SettingsFolder() {
  return ConfigDir();
}

// May itself create the Windows directory, since only the attempt shows whether there is a
// problem.
std::string ConfigurationProblem() {
  Table& t = Loaded();
  if (!t.windowsDone) ComputeWindowsDir(t);
  return t.problem;
}

char CurrentDrive() {
  return CurrentDriveLetter();
}

std::string CurrentDirectory(char drive) {
  char letter = drive ? ascii::ToLower(drive) : CurrentDriveLetter();
  std::string out(1, ascii::ToUpper(letter));
  out += ":";
  const DriveState* ds = FindDriveState(letter);
  // A root needs its backslash written out, while other paths get one before each part: {"A", "B"}
  // on d gives "D:\A\B". A letter without a drive is answered as a root, not as an error.
  if (!ds || ds->cwd.empty()) return out + "\\";
  for (const std::string& part : ds->cwd) out += "\\" + part;
  return out;
}

ErrorCode ChangeDirectory(const std::string& path) {
  if (path.empty()) return kPathNotFound;
  DosPath p = Expand(path);
  // Comes before any change, so a directory that cannot be entered leaves both the current drive
  // and its directory as they were. Success also means the drive is in the table, so the lookup
  // below finds it.
  DOS_TRY(ResolveDirectory(p, p.parts.size()));
  DriveState* ds = FindDriveState(p.drive);
  ds->cwd.clear();
  for (const std::string& part : p.parts) ds->cwd.push_back(ascii::Upper(part));
  SetCurrentDriveLetter(p.drive);
  return kOk;
}

// The drive keeps the directory it last had, and that becomes the current one. A refused change
// leaves the current drive alone.
ErrorCode ChangeDrive(char drive) {
  const DriveState* ds = FindDriveState(drive);
  if (!ds) return kInvalidDrive;
  if (!IsHostDirectory(ds->drive.hostRoot)) return kDriveNotReady;
  SetCurrentDriveLetter(drive);
  return kOk;
}

}  // namespace dos
