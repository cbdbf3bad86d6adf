// The drive table, the start drive and directory, current directories per
// drive, and the Windows directory.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/dos/Paths.h"
#include "platform/dos/Search.h"
#include "platform/dos/SettingsFile.h"
#include "tests/dos/DosTestUtil.h"
#include "tests/support/SettingsFileKinds.h"
#include "tests/support/TempDrives.h"

namespace {

// The reset has to follow the removal, so that the drives asked for next come from a folder
// without a table. Drive c then stands at "/" and holds every host path, the temporary root
// included.
TEST(DosDriveTable, WithoutDrivesIniDriveCIsTheHostRoot) {
  testsupport::TempDrives world;
  std::filesystem::remove(world.ConfigDir() + "/drives.ini");
  dos::Reset();
  ASSERT_EQ(dos::Drives().size(), 1u);
  const dos::Drive& c = dos::Drives()[0];
  EXPECT_EQ(c.letter, 'c');
  EXPECT_EQ(c.kind, dos::DriveKind::Fixed);
  EXPECT_EQ(c.hostRoot, "/");
  // The working directory {root}/c is then C:\<the same path in DOS names>.
  EXPECT_EQ(dos::CurrentDrive(), 'c');
  // Going back from the DOS directory to a host path checks the mapping without spelling out the
  // DOS names, which depend on where the temporary root lies.
  const dos::Result<std::string> host = dos::ResolveExisting(dos::CurrentDirectory());
  ASSERT_EQ(host.error, 0);
  EXPECT_EQ(host.value, world.Host("c"));
}

// Six lines are wrong (3 to 7 and 11). The good ones around them must still give their drives, and
// only five of the six get a warning of their own.
TEST(DosDriveTable, MalformedLinesAreSkippedWithAWarning) {
  // Capturing starts before the table is written, so no warning can slip out early, whenever the
  // table is first read.
  testing::internal::CaptureStderr();
  // The numbers on the right are those the warnings use. They begin at 2 because one line stands
  // in the file ahead of this text.
  testsupport::TempDrives world(
      "c=fixed,{root}/c\n"                       // 2
      "this is not a key value\n"                // 3
      "1=fixed,{root}/x\n"                       // 4
      "e=tape,{root}/e\n"                        // 5
      "f=fixed,relative/path\n"                  // 6
      "g=fixed\n"                                // 7
      "a=floppy,{root}/a\n"                      // 8
      "d=cdrom,{root}/d,AUDIO_CD\n"              // 9
      "n=network,{root}/n,\\\\server\\sounds\n"  // 10
      "c=ram,{root}/other\n"                     // 11
      " R = RAM , {root}/r// \n"                 // 12
      "; a comment\n");
  // The drives must be asked for before the captured text is taken, or the warnings from reading
  // the table could be missing from it.
  const auto& drives = dos::Drives();
  std::string err = testing::internal::GetCapturedStderr();
  const std::string root = world.Root();
  const struct {
    char letter;
    dos::DriveKind kind;
    std::string hostRoot, label;
  } want[] = {
      {'a', dos::DriveKind::Floppy, root + "/a", ""},
      {'c', dos::DriveKind::Fixed, root + "/c", ""},
      {'d', dos::DriveKind::CdRom, root + "/d", "AUDIO_CD"},
      {'n', dos::DriveKind::Network, root + "/n", "\\\\server\\sounds"},
      {'r', dos::DriveKind::Ram, root + "/r", ""},
  };
  // This has to stop the test on a mismatch, since the loop uses the same index for both lists.
  ASSERT_EQ(drives.size(), std::size(want));
  for (size_t i = 0; i < drives.size(); ++i) {
    EXPECT_EQ(drives[i].letter, want[i].letter);
    EXPECT_EQ(drives[i].kind, want[i].kind) << want[i].letter;
    EXPECT_EQ(drives[i].hostRoot, want[i].hostRoot) << want[i].letter;
    EXPECT_EQ(drives[i].label, want[i].label) << want[i].letter;
  }
  // The first five malformed lines are told; the sixth (line 11) only
  // counted.
  for (int line : {3, 4, 5, 6, 7})
    EXPECT_NE(err.find("line " + std::to_string(line) + ":"), std::string::npos) << line << "\n"
                                                                                 << err;
  for (int line : {2, 8, 9, 10, 11, 12, 13})
    EXPECT_EQ(err.find("line " + std::to_string(line) + ":"), std::string::npos) << line << "\n"
                                                                                 << err;
  // Six malformed lines less the five told leave 1, hence the singular "line".
  EXPECT_NE(err.find("drives.ini: ... and 1 more malformed line skipped\n"), std::string::npos)
      << err;
  // The letter is found in either case, and a letter without a drive gives a null pointer, so
  // callers must check before using the result.
  EXPECT_EQ(dos::FindDrive('D')->label, "AUDIO_CD");
  EXPECT_EQ(dos::FindDrive('q'), nullptr);
}

// Each row gets a table of its own, so the limit on warnings is not reached. Letters are folded
// before they are checked: "AB" is reported as "ab", and "C" collides with the c already there.
TEST(DosDriveTable, EachMalformedLineSaysWhatIsWrongWithIt) {
  const struct {
    const char* line;
    const char* warning;  // after "line 3: "
  } rows[] = {
      {"this is not a key value", "expected <letter>=<kind>,<host folder>[,<label>]"},
      {"1=fixed,{root}/x", "\"1\" is not a drive letter"},
      {"AB=fixed,{root}/x", "\"ab\" is not a drive letter"},
      {"e=tape,{root}/e", "unknown drive kind \"tape\" (floppy, fixed, network, cdrom or ram)"},
      {"f=fixed,relative/path", "the host folder must be an absolute path"},
      {"g=fixed", "expected <kind>,<host folder>[,<label>]"},
      {"C=ram,{root}/other", "drive c: is already defined"},
      {"[Open", "section name without ']'"},
  };
  for (const auto& row : rows) {
    testing::internal::CaptureStderr();
    testsupport::TempDrives world(std::string("c=fixed,{root}/c\n") + row.line + "\n");
    ASSERT_EQ(dos::Drives().size(), 1u) << row.line;
    EXPECT_EQ(dos::Drives()[0].hostRoot, world.Host("c"));
    // The whole text is compared, so a second warning for the same line would fail as well.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "belvane: " + world.ConfigDir() +
                                                          "/drives.ini, line 3: " + row.warning +
                                                          "; line skipped\n");
  }
}

// A table full of junk is told in a few lines, however long it is, and the
// good lines among the junk still count.
TEST(DosDriveTable, MalformedLineWarningsStopAfterFive) {
  // With 5 junk lines, numbered 3 to 7, each has its warning and no closing line follows. With 6
  // there are five warnings and a closing one, and with 100000 the closing line counts 100000 - 5
  // = 99995.
  const struct {
    size_t junk;
    size_t warningLines;
    const char* closing;  // the last line, after the table's path
  } rows[] = {
      {5, 5, ", line 7: expected <letter>=<kind>,<host folder>[,<label>]; line skipped"},
      {6, 6, ": ... and 1 more malformed line skipped"},
      {100000, 6, ": ... and 99995 more malformed lines skipped"},
  };
  for (const auto& row : rows) {
    std::string body = "c=fixed,{root}/c\n";
    for (size_t i = 0; i < row.junk; ++i) body += "junk\n";
    // This good line comes after all the junk, so it is found only if reading goes on once the
    // warnings have stopped.
    body += "d=fixed,{root}/d\n";
    testing::internal::CaptureStderr();
    testsupport::TempDrives world(body);
    ASSERT_EQ(dos::Drives().size(), 2u) << row.junk;
    EXPECT_EQ(dos::FindDrive('d')->hostRoot, world.Host("d"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testsupport::LineCount(err), row.warningLines) << err;
    const std::string closing = "belvane: " + world.ConfigDir() + "/drives.ini" + row.closing;
    // The text ends in a line end, so the search starts one character before it and finds the end
    // of the line above; what follows is the last line.
    EXPECT_EQ(err.substr(err.rfind('\n', err.size() - 2) + 1), closing + "\n") << err;
  }
}

TEST(DosDriveTable, BlankLinesCostNothingAndKeepTheLineNumbers) {
  // Half a million blank lines stay within the size limit of the table.
  std::string body(500000, '\n');
  body +=
      "c=fixed,{root}/c\n"  // line 500002
      "junk\n";             // line 500003
  testing::internal::CaptureStderr();
  testsupport::TempDrives world(body);
  ASSERT_EQ(dos::Drives().size(), 1u);
  EXPECT_EQ(dos::Drives()[0].hostRoot, world.Host("c"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "belvane: " + world.ConfigDir() +
                "/drives.ini, line 500003: expected <letter>=<kind>,<host folder>[,<label>]; "
                "line skipped\n");
}

// Whatever stands at the table's name, the program starts: a table it
// cannot take is one warning and the table of no file, drive c at /.
TEST(DosDriveTable, ATableThatIsNoRegularFileOfSensibleSizeGivesTheDefault) {
  for (const testsupport::SettingsFileCase& c : testsupport::kSettingsFileCases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDrives world;
    const std::string ini = world.ConfigDir() + "/drives.ini";
    // The text names two drives and the default has one, so the number of drives alone tells
    // whether the table was taken.
    testsupport::PlaceSettingsFile(
        c.kind, ini, "[Drives]\nc=fixed," + world.Root() + "/c\nd=fixed," + world.Root() + "/d\n",
        dos::kSettingsFileLimit);
    testing::internal::CaptureStderr();
    // The file was put in place after the world was set up, so the state has to be reset for it to
    // be read.
    dos::Reset();
    // A FIFO without a writer would hang an open without O_NONBLOCK: this
    // call returning is the check.
    const std::vector<dos::Drive>& drives = dos::Drives();
    const std::string err = testing::internal::GetCapturedStderr();
    // Whether the text is used and whether a warning is given are checked apart, as one does not
    // settle the other.
    if (testsupport::HoldsText(c.kind)) {
      ASSERT_EQ(drives.size(), 2u);
      EXPECT_EQ(drives[0].hostRoot, world.Host("c"));
      EXPECT_EQ(drives[1].hostRoot, world.Host("d"));
    } else {
      ASSERT_EQ(drives.size(), 1u);
      EXPECT_EQ(drives[0].letter, 'c');
      EXPECT_EQ(drives[0].kind, dos::DriveKind::Fixed);
      EXPECT_EQ(drives[0].hostRoot, "/");
    }
    if (c.warned) {
      EXPECT_EQ(testsupport::LineCount(err), 1u) << err;
      EXPECT_EQ(err.rfind("belvane: " + ini + " is ", 0), 0u) << err;
      EXPECT_NE(err.find("; using c: at /\n"), std::string::npos) << err;
    } else {
      EXPECT_EQ(err, "");
    }
  }
}

// drives.ini as editors save it. A text the table cannot be read from is
// one warning, drive c at / and the settings folder as the Windows
// directory: its [Windows] Dir was meant for drives the table did not give,
// and on c: at / it would be made at the host's root. Dir is C:\TMP here,
// which exists, so that a fault shows as a wrong Windows directory and
// never as a folder made at the host's root.
TEST(DosDriveTable, TablesAsEditorsSaveThem) {
  const std::string kMark = "\xEF\xBB\xBF";
  const std::string kFallback = "; using c: at / and the settings folder as the Windows directory";
  // Not one line of it is read, the Windows directory included.
  const std::string kUtf16 = " is UTF-16 text, which is not read (save it as UTF-8); using c: at /";
  const auto utf16le = [](const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
  };
  const auto utf16be = [](const std::string& ascii, bool mark) {
    std::string out = mark ? "\xFE\xFF" : "";
    for (char c : ascii) out += std::string{'\0', c};
    return out;
  };
  const std::string table = "[Drives]\r\nc=fixed,{root}/c\r\n[Windows]\r\nDir=C:\\TMP\r\n";
  const struct {
    const char* name;
    std::string text;
    bool readsTheTable;
    std::string warning;  // after the table's path; empty: none
  } cases[] = {
      {"plain", table, true, ""},
      {"UTF-8 with a byte order mark", kMark + table, true, ""},
      {"UTF-16 LE", utf16le(table), false, kUtf16},
      {"UTF-16 BE", utf16be(table, true), false, kUtf16},
      {"UTF-16 BE without a mark", utf16be(table, false), false, kUtf16},
      {"no [Drives] section", "[Windows]\nDir=C:\\TMP\n", false,
       " has no [Drives] section" + kFallback},
      {"a misspelt section", "[Drive]\nc=fixed,{root}/c\n[Windows]\nDir=C:\\TMP\n", false,
       " has no [Drives] section" + kFallback},
      {"a mark and no [Drives] section", kMark + "c=fixed,{root}/c\n", false,
       " has no [Drives] section; using c: at /"},
      // Nothing written is nothing to warn of.
      {"comments only", kMark + "; c=fixed,{root}/c\n\n# d=fixed,{root}/d\n", false, ""},
      {"a mark only", kMark, false, ""},
      // Every drive line skipped leaves no table either ({ini}: the head
      // of a warning on the table).
      {"no usable drive", "[Drives]\nc=tape,{root}/c\n[Windows]\nDir=C:\\TMP\n", false,
       ", line 2: unknown drive kind \"tape\" (floppy, fixed, network, cdrom or ram); line "
       "skipped\n{ini} names no usable drive" +
           kFallback},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDrives world;
    std::string text = c.text;
    for (size_t at; (at = text.find("{root}")) != std::string::npos;)
      text.replace(at, 6, world.Root());
    world.WriteFile("config/belvane/drives.ini", text);
    testing::internal::CaptureStderr();
    dos::Reset();
    ASSERT_EQ(dos::Drives().size(), 1u);
    const std::string windows = dos::WindowsDirectory();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(dos::Drives()[0].hostRoot, c.readsTheTable ? world.Host("c") : "/");
    EXPECT_EQ(windows, c.readsTheTable ? "C:\\TMP" : dos::DosPathOfHostPath(world.ConfigDir()));
    EXPECT_EQ(dos::ConfigurationProblem(), "");
    const std::string ini = "belvane: " + world.ConfigDir() + "/drives.ini";
    std::string warning = c.warning.empty() ? "" : ini + c.warning + "\n";
    if (const size_t at = warning.find("{ini}"); at != std::string::npos)
      warning.replace(at, 5, ini);
    EXPECT_EQ(err, warning);
  }
}

// A NUL would end the host folder or the path for every call that takes
// it, and the drive would be another folder than the line says.
TEST(DosDriveTable, ALineHoldingANulByteIsSkipped) {
  testing::internal::CaptureStderr();
  using namespace std::string_literals;
  testsupport::TempDrives world(
      "c=fixed,{root}/c\nd=fixed,{root}/d\0/x\n[Windows]\nDir=C:\\TMP\0\\X\n"s, "C:\\WINDOWS");
  ASSERT_EQ(dos::Drives().size(), 1u);
  EXPECT_EQ(dos::Drives()[0].hostRoot, world.Host("c"));
  // The next Dir counts, as if the line were not there.
  EXPECT_EQ(dos::WindowsDirectory(), "C:\\WINDOWS");
  const std::string ini = "belvane: " + world.ConfigDir() + "/drives.ini";
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            ini + ", line 3: the line holds a NUL byte; line skipped\n" + ini +
                ", line 5: the line holds a NUL byte; line skipped\n");
}

// --- The kinds of drives -------------------------------------------------

std::string SourceFile(const std::string& relative) {
  std::ifstream in(std::string(BELVANE_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> KindNames() {
  std::vector<std::string> names;
  for (const dos::DriveKindInfo& k : dos::kDriveKinds) names.push_back(k.name);
  return names;
}

// The words of `text` from `from` to the next `to`, as the pattern's first
// group finds them.
std::vector<std::string> WordsBetween(const std::string& text, const std::string& from,
                                      const std::string& to, const std::regex& word) {
  const size_t begin = text.find(from);
  if (begin == std::string::npos) return {};
  const size_t end = text.find(to, begin + from.size());
  const std::string part = text.substr(begin + from.size(), end - begin - from.size());
  std::vector<std::string> words;
  for (auto it = std::sregex_iterator(part.begin(), part.end(), word); it != std::sregex_iterator();
       ++it)
    words.push_back((*it)[1]);
  return words;
}

TEST(DosDriveKinds, EachIsReadByItsNameInAnyCase) {
  std::string table;
  char letter = 'e';
  for (const dos::DriveKindInfo& k : dos::kDriveKinds) {
    std::string name = k.name;
    name[0] = static_cast<char>(name[0] - 'a' + 'A');  // "Floppy"
    table += std::string(1, letter++) + "=" + name + ",{root}/x\n";
  }
  testsupport::TempDrives world(table);
  ASSERT_EQ(dos::Drives().size(), std::size(dos::kDriveKinds));
  for (size_t i = 0; i < std::size(dos::kDriveKinds); ++i)
    EXPECT_EQ(dos::Drives()[i].kind, dos::kDriveKinds[i].kind) << dos::kDriveKinds[i].name;
}

// What users read of the kinds is the table's own list, in its order.
TEST(DosDriveKinds, TheReadmeAndTheManualPageListEveryKind) {
  const std::string readme = SourceFile("README.md");
  const std::string drives = readme.substr(readme.find("\n## Drives and host folders\n"));
  EXPECT_EQ(WordsBetween(drives, "the kind (", ")", std::regex("`([a-z]+)`")), KindNames());
  const std::string manual = SourceFile("packaging/belvane.1");
  const std::string files = manual.substr(manual.find("\n.SH FILES\n"));
  EXPECT_EQ(WordsBetween(files, "\n.RB ( ", "\n", std::regex("\\b(?!or\\b)([a-z]+)\\b")),
            KindNames());
}

TEST(DosDriveKinds, EachHasItsPictureAndADistinctName) {
  std::set<std::string> names, pictures;
  for (const dos::DriveKindInfo& k : dos::kDriveKinds) {
    SCOPED_TRACE(k.name);
    EXPECT_TRUE(names.insert(k.name).second);
    EXPECT_TRUE(pictures.insert(k.picture).second);
    EXPECT_EQ(dostest::Lower(k.name), k.name);
    EXPECT_NE(SourceFile("platform/vcl/pictures/filectrl/" + std::string(k.picture) + ".xpm.h")
                  .find("static const char* const k" + std::string(k.picture) + "Xpm[]"),
              std::string::npos);
  }
}

// A drive without its folder stays in the table, and using it gives "not ready", unlike a letter
// that is not in the table, which gives "invalid drive".
TEST(DosDriveTable, ADriveWhoseRootIsMissingIsNotReady) {
  testsupport::TempDrives world("a=floppy,{root}/nodisk\nc=fixed,{root}/c\n");
  EXPECT_FALSE(dos::DriveReady('a'));
  EXPECT_TRUE(dos::DriveReady('c'));
  EXPECT_EQ(dos::ChangeDirectory("A:\\"), dos::kDriveNotReady);
  EXPECT_EQ(dos::ChangeDirectory("a:"), dos::kDriveNotReady);
  EXPECT_EQ(dos::ChangeDrive('a'), dos::kDriveNotReady);
  EXPECT_EQ(dos::FindEntries("A:\\*.*", 0).error, dos::kDriveNotReady);
  EXPECT_EQ(dos::ResolveExisting("A:\\X.WAV").error, dos::kDriveNotReady);
  // None of the refused changes above may have moved the current drive.
  EXPECT_EQ(dos::CurrentDrive(), 'c');
  EXPECT_EQ(dos::ErrorText(dos::kDriveNotReady), "I/O error 21");
  // Inserting the disk makes it ready.
  world.MakeDir("nodisk");
  // There is no reset between making the folder and this call: readiness must be looked up at each
  // use, not kept from when the table was read.
  EXPECT_EQ(dos::ChangeDirectory("A:\\"), 0);
  EXPECT_EQ(dos::CurrentDrive(), 'a');
}

TEST(DosDriveTable, UnknownDrivesAndMissingDirectoriesAreRefused) {
  testsupport::TempDrives world;
  world.MakeDir("c/sounds");
  ASSERT_EQ(dos::ChangeDirectory("C:\\SOUNDS"), 0);
  EXPECT_EQ(dos::ChangeDirectory("Q:\\"), dos::kInvalidDrive);
  EXPECT_EQ(dos::ChangeDrive('q'), dos::kInvalidDrive);
  EXPECT_EQ(dos::ChangeDirectory("missing"), dos::kPathNotFound);
  EXPECT_EQ(dos::ChangeDirectory(""), dos::kPathNotFound);
  world.WriteFile("c/sounds/file.wav", "");
  // A plain file is refused with the same error as a name that does not exist.
  EXPECT_EQ(dos::ChangeDirectory("file.wav"), dos::kPathNotFound);
  EXPECT_EQ(dos::CurrentDirectory(), "C:\\SOUNDS");
}

TEST(DosStartDirectory, TheDriveHoldingTheWorkingDirectoryWinsByTheLongestRoot) {
  // The root of d lies inside that of c, so the first working directory is below both, and only
  // the length of the roots decides.
  testsupport::TempDrives world("c=fixed,{root}/c\nd=fixed,{root}/c/deep\n");
  world.MakeDir("c/deep/My Sounds");
  world.MakeDir("c/sounds");
  world.StartIn("c/deep/My Sounds");
  EXPECT_EQ(dos::CurrentDrive(), 'd');
  // "My Sounds" has a blank and so is no plain DOS name; the expected one is taken from a listing
  // instead of being written out.
  EXPECT_EQ(dos::CurrentDirectory(),
            "D:\\" + dostest::DosNameOf(world.Host("c/deep"), "My Sounds"));
  // Drive c also contains the working directory, but only the drive chosen for it starts there;
  // the other one starts at its root.
  EXPECT_EQ(dos::CurrentDirectory('c'), "C:\\");

  world.StartIn("c/sounds");
  EXPECT_EQ(dos::CurrentDrive(), 'c');
  EXPECT_EQ(dos::CurrentDirectory(), "C:\\SOUNDS");
  EXPECT_EQ(dos::CurrentDirectory('d'), "D:\\");
}

TEST(DosStartDirectory, OutsideEveryDriveTheFirstFixedDriveIsCurrentAtItsRoot) {
  // The floppy comes first, so picking simply the first drive of the table would fail here.
  testsupport::TempDrives world("a=floppy,{root}/a\nc=fixed,{root}/c\nd=fixed,{root}/d\n");
  world.MakeDir("elsewhere");
  world.StartIn("elsewhere");
  EXPECT_EQ(dos::CurrentDrive(), 'c');
  EXPECT_EQ(dos::CurrentDirectory(), "C:\\");
}

TEST(DosCurrentDirectories, EachDriveKeepsItsOwn) {
  testsupport::TempDrives world("c=fixed,{root}/c\nd=fixed,{root}/d\n");
  world.MakeDir("c/sounds");
  world.MakeDir("d/x/y");
  // Unlike the DOS command of that kind, changing to a directory on another drive also makes that
  // drive current.
  ASSERT_EQ(dos::ChangeDirectory("d:\\x\\y"), 0);
  EXPECT_EQ(dos::CurrentDrive(), 'd');
  ASSERT_EQ(dos::ChangeDirectory("C:/Sounds"), 0);
  EXPECT_EQ(dos::CurrentDrive(), 'c');
  EXPECT_EQ(dos::CurrentDirectory('d'), "D:\\X\\Y");
  EXPECT_EQ(dos::CurrentDirectory('D'), "D:\\X\\Y");
  // Without a backslash after the colon, the name is taken from the current directory of d, even
  // while c is current. No such file exists, so expanding does not depend on finding one.
  EXPECT_EQ(dos::ExpandName("d:file"), "D:\\X\\Y\\FILE");
  EXPECT_EQ(dos::ExpandName("d:"), "D:\\X\\Y");
  // Entering the bare drive goes to its own current directory.
  ASSERT_EQ(dos::ChangeDirectory("D:"), 0);
  EXPECT_EQ(dos::CurrentDirectory(), "D:\\X\\Y");
  ASSERT_EQ(dos::ChangeDirectory(".."), 0);
  EXPECT_EQ(dos::CurrentDirectory(), "D:\\X");
  ASSERT_EQ(dos::ChangeDrive('c'), 0);
  EXPECT_EQ(dos::CurrentDirectory(), "C:\\SOUNDS");
  // A directory reached by its alias keeps the alias as its name.
  world.WriteFile("c/sounds/Field Takes/one.wav", "1");
  // "Field Takes" is too long for a DOS name and has a blank, so it is reached by its alias.
  const std::string alias = dostest::DosNameOf(world.Host("c/sounds"), "Field Takes");
  ASSERT_EQ(dos::ChangeDirectory(dostest::Lower(alias)), 0);
  EXPECT_EQ(dos::CurrentDirectory(), "C:\\SOUNDS\\" + alias);
  // The pattern has no drive or path, so finding the file proves that the search starts in the
  // directory entered by alias.
  EXPECT_EQ(dostest::FoundNames("*.wav", 0), std::vector<std::string>{"ONE.WAV"});
}

TEST(DosWindowsDirectory, NamedInTheTableIsCreatedThroughItsDrive) {
  testsupport::TempDrives world("c=fixed,{root}/c\n", "C:\\Windows");
  // The DOS name is given in capitals, while the folder made on the host keeps the spelling of the
  // setting, "Windows".
  EXPECT_EQ(dos::WindowsDirectory(), "C:\\WINDOWS");
  EXPECT_EQ(dos::ConfigurationProblem(), "");
  EXPECT_TRUE(std::filesystem::is_directory(world.Host("c/Windows")));
}

TEST(DosWindowsDirectory, WithoutASettingItIsTheSettingsFolderSeenThroughItsDrive) {
  // Mapping c to the root itself brings the settings folder, config/belvane, inside a drive; with
  // {root}/c it would lie beside it, which the next test treats as a problem.
  testsupport::TempDrives world("c=fixed,{root}\n");
  EXPECT_EQ(dos::WindowsDirectory(), "C:\\CONFIG\\BELVANE");
  EXPECT_EQ(dos::ConfigurationProblem(), "");
}

TEST(DosWindowsDirectory, OutsideEveryDriveIsAConfigurationProblem) {
  // In the last case the drive is in the table but its folder is never made, so a known letter
  // alone is not enough.
  const struct {
    const char* label;
    const char* table;
    const char* windowsDir;
  } cases[] = {
      {"settings folder outside", "c=fixed,{root}/c\n", ""},
      {"drive not in the table", "c=fixed,{root}/c\n", "Q:\\WINDOWS"},
      {"drive without its medium", "c=fixed,{root}/c\na=floppy,{root}/none\n", "A:\\WINDOWS"},
  };
  for (const auto& c : cases) {
    testsupport::TempDrives world(c.table, c.windowsDir);
    EXPECT_EQ(dos::WindowsDirectory(), "") << c.label;
    std::string problem = dos::ConfigurationProblem();
    EXPECT_FALSE(problem.empty()) << c.label;
    EXPECT_EQ(problem.back(), '.') << c.label;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << c.label;
  }
}

// A Windows directory the user cannot make is as a settings folder that
// cannot be made: the program starts, says why once, and has no Windows
// directory, so that its settings read as their defaults. A plain file on
// the way stops even root, as a folder without write permission stops a
// user.
TEST(DosWindowsDirectory, ThatCannotBeMadeLeavesNoWindowsDirectoryAndNoProblem) {
  const struct {
    const char* windowsDir;
    const char* warning;  // after "belvane: the Windows directory "; {root} the test folder
  } cases[] = {
      {"C:\\PLAIN\\WINDOWS",
       "C:\\PLAIN\\WINDOWS could not be created at {root}/c/plain/WINDOWS: Not a directory"},
      {"C:\\PLAIN", "C:\\PLAIN is not a folder on the host ({root}/c/plain)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.windowsDir);
    testsupport::TempDrives world("c=fixed,{root}/c\n", c.windowsDir);
    world.WriteFile("c/plain", "x");
    testing::internal::CaptureStderr();
    EXPECT_EQ(dos::ConfigurationProblem(), "");
    EXPECT_EQ(dos::WindowsDirectory(), "");
    EXPECT_EQ(dos::WindowsDirectory(), "");
    std::string warning = std::string("belvane: the Windows directory ") + c.warning + "\n";
    warning.replace(warning.find("{root}"), 6, world.Root());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), warning);
    EXPECT_EQ(world.ReadFile("c/plain"), "x");
  }
}

// The settings folder as XDG desktops expect it, and a start without it.
class DosSettingsFolder : public ::testing::Test {
 protected:
  // A variable that is not set gets no entry, which is how TearDown knows to unset it rather than
  // set it to an empty text. The world is a member and so already exists here; the values saved
  // are those in force with it in place.
  void SetUp() override {
    for (const char* name : {"XDG_CONFIG_HOME", "HOME"})
      if (const char* value = getenv(name)) saved_[name] = value;
  }
  void TearDown() override {
    for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
      if (saved_.count(name))
        setenv(name, saved_[name].c_str(), 1);
      else
        unsetenv(name);
    }
    // The reset comes after the variables are put back, so nothing worked out from this test's
    // values reaches the next one.
    dos::Reset();
  }
  // Only the permission bits are kept, without the file type. A path that cannot be read gives 0,
  // which fails against 0700.
  static mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  testsupport::TempDrives world_;

 private:
  std::map<std::string, std::string> saved_;
};

TEST_F(DosSettingsFolder, IsCreatedPrivateWithItsMissingParents) {
  const std::string xdg = world_.Host("fresh/config");
  setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  dos::Reset();
  // The directory is asked for before any mode is read, as the folders may be made only on demand.
  // All three levels, fresh, config and belvane, are missing at the start.
  EXPECT_NE(dos::WindowsDirectory(), "");
  EXPECT_EQ(ModeOf(xdg + "/belvane"), 0700u);
  EXPECT_EQ(ModeOf(xdg), 0700u);
  EXPECT_EQ(ModeOf(world_.Host("fresh")), 0700u);
}

TEST_F(DosSettingsFolder, WithoutHomeTheHomeFolderComesFromThePasswordDatabase) {
  // Both variables have to go: the other tests here show that XDG_CONFIG_HOME alone decides the
  // folder when it is set.
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  const passwd* pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(dos::SettingsFolder(), std::string(pw->pw_dir) + "/.config/belvane");
}

// This failure is told as a warning on standard error and not as a configuration problem, so a
// caller that checks only the problem text will not notice it and must cope with an empty Windows
// directory.
TEST_F(DosSettingsFolder, ThatCannotBeCreatedLeavesNoWindowsDirectoryAndNoProblem) {
  // Below a plain file no folder can be made, even by root.
  world_.WriteFile("plain", "x");
  setenv("XDG_CONFIG_HOME", world_.Host("plain/config").c_str(), 1);
  dos::Reset();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(dos::ConfigurationProblem(), "");
  EXPECT_EQ(dos::WindowsDirectory(), "");
  const std::string warning = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(warning.find(world_.Host("plain/config/belvane")), std::string::npos) << warning;
  // The first line end is also the last character, so there is exactly one line, although two
  // calls above ran into the same failure.
  EXPECT_EQ(warning.find('\n'), warning.size() - 1) << warning;
}

}  // namespace
