// Profile strings read and written through real files in a throw-away drive
// table: drive c is a test folder and C:\WINDOWS the Windows directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "platform/dos/SettingsFile.h"
#include "platform/win16/Profile.h"
#include "tests/support/SettingsFileKinds.h"
#include "tests/support/TempDrives.h"

namespace {

namespace fs = std::filesystem;

// Checks settings reads and writes by putting exact bytes in a real file, making the call, and
// comparing the value, the whole file and often the folder's listing. Tables cover parsing,
// editing and refused writes, with a fresh world for each row so that no file carries over; single
// tests cover permissions, links, size limits, encodings and name lookup. Reads that fail give the
// caller's default, and refused writes must leave the old bytes alone. Where a warning is
// expected, standard error is captured around the call and its text checked too.
constexpr const char* kIni = "marlune.ini";
constexpr const char* kIniHost = "c/windows/marlune.ini";

// A throw-away world: one for each test, and one for each row of a table.
struct ProfileWorld {
  // The drive table is a member, so it is built before this body runs and can already make the
  // folder.
  ProfileWorld() { drives_.MakeDir("c/windows"); }

  testsupport::TempDrives drives_{"", "C:\\WINDOWS"};

  // A set, so the order in which the host lists the folder does not matter. Tests compare it with
  // a single name or with a listing taken earlier.
  std::set<std::string> Listing(const std::string& relative) const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(drives_.Host(relative)))
      names.insert(e.path().filename().string());
    return names;
  }
};

// Inherits the world so that single tests use its drive table and listing directly. The table
// tests are plain TESTs and build one world for each row instead.
class ProfileTest : public ::testing::Test, protected ProfileWorld {};

// --- Reading -----------------------------------------------------------------

struct ReadCase {
  const char* name;
  std::optional<std::string> file;  // marlune.ini's bytes; nullopt: no file
  const char* section;
  const char* key;
  std::string expected;  // with the default "<default>"
};

// Each row pins one parsing rule. An empty value is not a missing one: "DefDir=" reads as "",
// while a commented or absent key gives the default. Only the outer pair of matching quotes goes,
// so ""x"" reads as "x" with one pair left, and blanks inside the quotes stay. The first match
// wins for both keys and sections, and the search for a key stops at the next section header.
const ReadCase kReadCases[] = {
    {"Plain", "[Defaults]\r\nDefDir=c:\\sounds\r\n", "Defaults", "DefDir", "c:\\sounds"},
    {"NamesIgnoreCase", "[dEfAuLtS]\r\nDEFDIR=c:\\x\r\n", "Defaults", "defdir", "c:\\x"},
    {"NamesAndValueTrimmed", "[ Defaults ]\r\n \tDefDir  =  c:\\x \t\r\n", "Defaults", "DefDir",
     "c:\\x"},
    {"CallerNamesTrimmed", "[Defaults]\r\nDefDir=c:\\x\r\n", " Defaults ", " DefDir ", "c:\\x"},
    {"DoubleQuotesRemoved", "[Defaults]\r\nDefDir=\"c:\\my dir\"\r\n", "Defaults", "DefDir",
     "c:\\my dir"},
    {"SingleQuotesRemoved", "[Defaults]\r\nDefDir='c:\\x'\r\n", "Defaults", "DefDir", "c:\\x"},
    {"BlanksInsideQuotesKept", "[Defaults]\r\nDefDir=\" c:\\x \"\r\n", "Defaults", "DefDir",
     " c:\\x "},
    {"OnlyOnePairRemoved", "[Defaults]\r\nDefDir=\"\"x\"\"\r\n", "Defaults", "DefDir", "\"x\""},
    {"UnmatchedQuoteKept", "[Defaults]\r\nDefDir=\"c:\\x'\r\n", "Defaults", "DefDir", "\"c:\\x'"},
    {"EqualsInValue", "[Defaults]\r\nDefDir=a=b\r\n", "Defaults", "DefDir", "a=b"},
    {"FirstKeyWins", "[Defaults]\r\nDefDir=one\r\nDefDir=two\r\n", "Defaults", "DefDir", "one"},
    {"FirstSectionWins", "[Defaults]\r\nDefDir=one\r\n[Defaults]\r\nDefDir=two\r\n", "Defaults",
     "DefDir", "one"},
    {"LfLineEnds", "[Other]\nDefDir=no\n[Defaults]\nA=1\nDefDir=lf\nB=2\n", "Defaults", "DefDir",
     "lf"},
    {"CrLineEnds", "[Other]\rDefDir=no\r[Defaults]\rA=1\rDefDir=cr\rB=2\r", "Defaults", "DefDir",
     "cr"},
    {"CrLfLineEnds", "[Other]\r\nDefDir=no\r\n[Defaults]\r\nDefDir=crlf\r\n", "Defaults", "DefDir",
     "crlf"},
    {"NoFinalLineEnd", "[Defaults]\r\nDefDir=last", "Defaults", "DefDir", "last"},
    {"CommentSkipped", "[Defaults]\r\n;DefDir=commented\r\n  ; DefDir=too\r\nDefDir=real\r\n",
     "Defaults", "DefDir", "real"},
    {"OnlyCommented", "[Defaults]\r\n; DefDir=c:\\x\r\n", "Defaults", "DefDir", "<default>"},
    {"EmptyValue", "[Defaults]\r\nDefDir=\r\n", "Defaults", "DefDir", ""},
    {"MissingFile", std::nullopt, "Defaults", "DefDir", "<default>"},
    {"EmptyFile", "", "Defaults", "DefDir", "<default>"},
    {"MissingSection", "[Other]\r\nDefDir=c:\\x\r\n", "Defaults", "DefDir", "<default>"},
    {"MissingKey", "[Defaults]\r\nOther=c:\\x\r\n", "Defaults", "DefDir", "<default>"},
    {"KeyOfNextSection", "[Defaults]\r\nA=1\r\n[Other]\r\nDefDir=c:\\x\r\n", "Defaults", "DefDir",
     "<default>"},
    // As Notepad and many editors save a file.
    {"Utf8ByteOrderMark", "\xEF\xBB\xBF[Defaults]\r\nDefDir=c:\\x\r\n", "Defaults", "DefDir",
     "c:\\x"},
};

TEST(ProfileTable, ReadsValue) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    ProfileWorld w;
    // An absent file and an empty one are separate cases: nullopt writes nothing, while "" creates
    // a file of no bytes.
    if (c.file) w.drives_.WriteFile(kIniHost, *c.file);
    EXPECT_EQ(win16::ReadProfileString(kIni, c.section, c.key, "<default>"), c.expected);
  }
}

// --- Writing -----------------------------------------------------------------

struct WriteCase {
  const char* name;
  std::optional<std::string> file;  // nullopt: no file yet
  const char* key;                  // null deletes the section
  const char* value;                // null deletes the key
  std::string expected;             // the file's bytes afterwards
};

// A replaced value keeps the key's spelling and the blanks around "=", but old quotes and trailing
// blanks go. A new key goes after the section's last key, before later comments and blank lines,
// or right after the header if there is none. With no line end to copy, CR LF is used. In the CR
// file with an LF blank line, a bare CR after the new key would join that LF into one line end and
// swallow the blank line, so CR LF is written there.
const WriteCase kWriteCases[] = {
    {"NewFile", std::nullopt, "DefDir", "c:\\sounds", "[Defaults]\r\nDefDir=c:\\sounds\r\n"},
    {"EmptyFile", "", "DefDir", "c:\\", "[Defaults]\r\nDefDir=c:\\\r\n"},
    {"ReplaceKeepsEverythingElse",
     "; mine\r\n[Other]\r\nx=1\r\n\r\n[Defaults]\r\nA=1\r\nDefDir=c:\\old\r\nB=2\r\n; tail\r\n",
     "DefDir", "d:\\waves",
     "; mine\r\n[Other]\r\nx=1\r\n\r\n[Defaults]\r\nA=1\r\nDefDir=d:\\waves\r\nB=2\r\n; tail\r\n"},
    {"ReplaceKeepsLfAndSpelling", "[ defaults ]\n  defdir = \"c:\\old\"  \n[Other]\ny=2", "DefDir",
     "c:\\new", "[ defaults ]\n  defdir = c:\\new\n[Other]\ny=2"},
    {"ReplaceInCrFile", "[Defaults]\rDefDir=c:\\old\r", "DefDir", "c:\\new",
     "[Defaults]\rDefDir=c:\\new\r"},
    // In a file of mixed line ends the replaced line keeps its own, and an
    // added line takes the file's first.
    {"ReplaceKeepsItsOwnLineEndInAMixedFile", "[Defaults]\r\nDefDir=c:\\old\nA=1\r", "DefDir",
     "c:\\new", "[Defaults]\r\nDefDir=c:\\new\nA=1\r"},
    {"AddKeyInAMixedFileTakesTheFirstLineEnd", "[Defaults]\nA=1\r\n[Other]\r", "DefDir", "c:\\x",
     "[Defaults]\nA=1\r\nDefDir=c:\\x\n[Other]\r"},
    {"ReplaceFirstOfDuplicates", "[Defaults]\nDefDir=1\nDefDir=2\n[Defaults]\nDefDir=3\n", "DefDir",
     "new", "[Defaults]\nDefDir=new\nDefDir=2\n[Defaults]\nDefDir=3\n"},
    {"EmptyValue", "[Defaults]\r\nDefDir=c:\\old\r\n", "DefDir", "", "[Defaults]\r\nDefDir=\r\n"},
    {"AddKeyBeforeBlankLines", "[Defaults]\nA=1\n; note\n\n[Other]\nB=2\n", "DefDir", "c:\\x",
     "[Defaults]\nA=1\nDefDir=c:\\x\n; note\n\n[Other]\nB=2\n"},
    {"AddKeyToEmptySection", "[Defaults]\r\n\r\n[Other]\r\n", "DefDir", "c:\\x",
     "[Defaults]\r\nDefDir=c:\\x\r\n\r\n[Other]\r\n"},
    {"AddKeyInCrFile", "[Defaults]\rA=1\r", "DefDir", "c:\\x", "[Defaults]\rA=1\rDefDir=c:\\x\r"},
    {"AddKeyInCrFileBeforeAnLfBlankLine", "[Defaults]\rA=1\n\n[Other]\r", "DefDir", "c:\\x",
     "[Defaults]\rA=1\nDefDir=c:\\x\r\n\n[Other]\r"},
    {"AddKeyAfterUnendedLastLine", "[Defaults]\nA=1", "DefDir", "c:\\x",
     "[Defaults]\nA=1\nDefDir=c:\\x\n"},
    {"AddSectionAtEnd", "[Other]\nB=2\n\n", "DefDir", "c:\\x",
     "[Other]\nB=2\n\n[Defaults]\nDefDir=c:\\x\n"},
    {"AddSectionAfterUnendedLastLine", "[Other]\r\nB=2", "DefDir", "c:\\x",
     "[Other]\r\nB=2\r\n[Defaults]\r\nDefDir=c:\\x\r\n"},
    {"DeleteKey", "[Defaults]\r\nA=1\r\nDefDir=c:\\x\r\nB=2\r\n", "DefDir", nullptr,
     "[Defaults]\r\nA=1\r\nB=2\r\n"},
    {"DeleteSection", "[Other]\nB=2\n[Defaults]\nDefDir=c:\\x\n[Last]\nC=3\n", nullptr, nullptr,
     "[Other]\nB=2\n[Last]\nC=3\n"},
    // The mark stays in front, and the section it stands before is the one
    // written to, never a second one.
    {"ReplaceAfterAByteOrderMark", "\xEF\xBB\xBF[Defaults]\r\nDefDir=c:\\old\r\n", "DefDir",
     "c:\\new", "\xEF\xBB\xBF[Defaults]\r\nDefDir=c:\\new\r\n"},
    {"AddKeyAfterAByteOrderMark", "\xEF\xBB\xBF[Defaults]\nA=1\n", "DefDir", "c:\\x",
     "\xEF\xBB\xBF[Defaults]\nA=1\nDefDir=c:\\x\n"},
    // A mark alone is a first line without its line end, which it gets.
    {"AddSectionAfterAByteOrderMarkAlone", "\xEF\xBB\xBF", "DefDir", "c:\\x",
     "\xEF\xBB\xBF\r\n[Defaults]\r\nDefDir=c:\\x\r\n"},
};

TEST(ProfileTable, ChangesOnlyWhatItWrites) {
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.name);
    ProfileWorld w;
    if (c.file) w.drives_.WriteFile(kIniHost, *c.file);
    ASSERT_TRUE(WritePrivateProfileString("Defaults", c.key, c.value, kIni));
    EXPECT_EQ(w.drives_.ReadFile(kIniHost), c.expected);
    // Reading back shows that the reader finds the same line the writer changed. Deletions have no
    // value to read, so for them the byte comparison is the whole check.
    if (c.key && c.value) {
      EXPECT_EQ(win16::ReadProfileString(kIni, "Defaults", c.key, "<default>"), c.value);
    }
    // Nothing temporary is left: the folder holds the settings file alone.
    EXPECT_EQ(w.Listing("c/windows"), std::set<std::string>{"marlune.ini"});
  }
}

TEST_F(ProfileTest, WriteKeepsTheFilesPermissions) {
  std::string host = drives_.WriteFile(kIniHost, "[Defaults]\r\nDefDir=c:\\old\r\n");
  // 0640 is neither of the common modes 0644 and 0600, so a new file put in the old one's place
  // without copying its mode would show.
  chmod(host.c_str(), 0640);
  ASSERT_TRUE(win16::WriteProfileString(kIni, "Defaults", "DefDir", "c:\\new"));
  struct stat st {};
  ASSERT_EQ(stat(host.c_str(), &st), 0);
  // The mask drops the file type bits, which stat returns in the same field.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ProfileTest, WriteThroughASymbolicLinkKeepsTheLink) {
  drives_.WriteFile("c/keep/real.ini", "[Defaults]\r\nDefDir=c:\\old\r\n");
  fs::create_symlink(drives_.Host("c/keep/real.ini"), drives_.Host(kIniHost));
  ASSERT_TRUE(win16::WriteProfileString(kIni, "Defaults", "DefDir", "c:\\new"));
  // Both checks are needed: replacing the link's own name would leave a regular file here and the
  // old text in real.ini.
  EXPECT_TRUE(fs::is_symlink(drives_.Host(kIniHost)));
  EXPECT_EQ(drives_.ReadFile("c/keep/real.ini"), "[Defaults]\r\nDefDir=c:\\new\r\n");
}

// --- Writes that cannot be done ------------------------------------------------

struct RefusedCase {
  const char* name;
  const char* fileName;
  void (*prepare)(const testsupport::TempDrives&);
};

constexpr const char* kOld = "; keep\r\n[Defaults]\r\nDefDir=c:\\old\r\n";

// In the read-only directory the file itself stays writable, but no file can be created or renamed
// beside it. The last two rows write to another name, so for them marlune.ini is a bystander that
// must not change.
const RefusedCase kRefusedCases[] = {
    {"ReadOnlyFile", kIni,
     [](const testsupport::TempDrives& d) { chmod(d.Host(kIniHost).c_str(), 0444); }},
    {"ReadOnlyDirectory", kIni,
     [](const testsupport::TempDrives& d) { chmod(d.Host("c/windows").c_str(), 0555); }},
    {"MissingDirectory", "c:\\nowhere\\marlune.ini", [](const testsupport::TempDrives&) {}},
    {"NameIsADirectory", "c:\\windows\\sub.ini",
     [](const testsupport::TempDrives& d) { d.MakeDir("c/windows/sub.ini"); }},
};

TEST(ProfileTable, RefusedWritesFailAndChangeNothing) {
  for (const RefusedCase& c : kRefusedCases) {
    SCOPED_TRACE(c.name);
    ProfileWorld w;
    w.drives_.WriteFile(kIniHost, kOld);
    // Has to follow the write above, since the first row changes the mode of an existing file and
    // the second closes the folder to new ones. The listing is taken afterwards so that sub.ini
    // counts as already there.
    c.prepare(w.drives_);
    std::set<std::string> before = w.Listing("c/windows");
    EXPECT_FALSE(WritePrivateProfileString("Defaults", "DefDir", "c:\\new", c.fileName));
    EXPECT_EQ(w.drives_.ReadFile(kIniHost), kOld);
    EXPECT_EQ(w.Listing("c/windows"), before);
  }
}

TEST_F(ProfileTest, RefusesTextThatWouldBreakTheFile) {
  drives_.WriteFile(kIniHost, kOld);
  // The line end in the value would start a line of its own and open a section called Evil.
  EXPECT_FALSE(win16::WriteProfileString(kIni, "Defaults", "DefDir", "c:\\x\r\n[Evil]"));
  // Reading splits a line at its first "=", so "Def=Dir=c:\x" would come back as key "Def" with
  // the value "Dir=c:\x".
  EXPECT_FALSE(win16::WriteProfileString(kIni, "Defaults", "Def=Dir", "c:\\x"));
  // A "]" within the name would be mistaken for the one that closes the header.
  EXPECT_FALSE(win16::WriteProfileString(kIni, "Def]aults", "DefDir", "c:\\x"));
  EXPECT_EQ(drives_.ReadFile(kIniHost), kOld);
}

// --- What stands at the settings file's name ---------------------------------

// A settings file that is no regular file of a sensible size reads as no
// file and is never written: a write would put a cut copy in its place.
// Either way one line on standard error says why.
TEST(ProfileTable, OnlyARegularFileOfSensibleSizeIsReadOrWritten) {
  using testsupport::SettingsFileKind;
  const std::string old = "[Defaults]\r\nDefDir=c:\\old\r\n";
  // Each case carries its own expectations: whether a read finds the old text, whether a warning
  // is printed, and whether a write succeeds. They are checked separately, and the read comes
  // first because a successful write changes the value.
  for (const testsupport::SettingsFileCase& c : testsupport::kSettingsFileCases) {
    SCOPED_TRACE(c.name);
    ProfileWorld w;
    const std::string host = w.drives_.Host(kIniHost);
    testsupport::PlaceSettingsFile(c.kind, host, old, dos::kSettingsFileLimit);
    const std::string warning = "belvane: " + host + " ";

    // A FIFO without a writer would hang an open without O_NONBLOCK: the
    // calls returning is the check.
    testing::internal::CaptureStderr();
    EXPECT_EQ(win16::ReadProfileString(kIni, "Defaults", "DefDir", "<default>"),
              testsupport::HoldsText(c.kind) ? "c:\\old" : "<default>");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testsupport::LineCount(err), c.warned ? 1u : 0u) << err;
    if (c.warned) {
      // Searching backwards from position 0 can match only at the start, so this tests that the
      // line begins with the program name and the host path.
      EXPECT_EQ(err.rfind(warning, 0), 0u) << err;
      EXPECT_NE(err.find("; its settings read as their defaults\n"), std::string::npos) << err;
    }

    const std::set<std::string> before = w.Listing("c/windows");
    // Looks at the link itself and not at its target, so a link replaced by a regular file would
    // be noticed.
    const fs::file_type typeBefore = fs::symlink_status(host).type();
    // The same length as the old value, so the file at the limit stays at it.
    testing::internal::CaptureStderr();
    const bool written = win16::WriteProfileString(kIni, "Defaults", "DefDir", "c:\\new");
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written, c.readable);
    EXPECT_EQ(testsupport::LineCount(err), c.warned ? 1u : 0u) << err;
    if (c.warned) {
      EXPECT_EQ(err.rfind(warning, 0), 0u) << err;
      EXPECT_NE(err.find("; it is left as it was and the setting is not saved\n"),
                std::string::npos)
          << err;
      // Nothing replaced, nothing left beside it.
      EXPECT_EQ(w.Listing("c/windows"), before);
      EXPECT_EQ(fs::symlink_status(host).type(), typeBefore);
    }
    if (c.kind == SettingsFileKind::OverLimit) {
      // One byte past the limit is the smallest size that must be refused. The size and the
      // opening text together show that no cut copy was put in its place.
      EXPECT_EQ(fs::file_size(host), dos::kSettingsFileLimit + 1);
      EXPECT_EQ(w.drives_.ReadFile(kIniHost).substr(0, old.size()), old);
    }
    // Reading /dev/zero never reaches an end, so a reader that waited for one would not return.
    // The link must also survive the refused write and still point there.
    if (c.kind == SettingsFileKind::LinkToDevZero) {
      EXPECT_TRUE(fs::is_symlink(host));
      EXPECT_EQ(fs::read_symlink(host), "/dev/zero");
    }
    if (written) {
      EXPECT_EQ(win16::ReadProfileString(kIni, "Defaults", "DefDir", "<default>"), "c:\\new");
    }
  }
}

TEST_F(ProfileTest, AWriteThatWouldTakeTheFilePastItsLimitIsRefused) {
  const std::string old = "[Defaults]\r\nDefDir=c:\\old\r\n";
  const std::string host = drives_.Host(kIniHost);
  testsupport::PlaceSettingsFile(testsupport::SettingsFileKind::AtLimit, host, old,
                                 dos::kSettingsFileLimit);
  const std::string before = drives_.ReadFile(kIniHost);
  testing::internal::CaptureStderr();
  // The file is exactly at its limit, and the new value has 17 characters against the old 6, so
  // the result would be 11 bytes too long. It is the size after the change that counts, not the
  // size found.
  EXPECT_FALSE(win16::WriteProfileString(kIni, "Defaults", "DefDir", "c:\\a longer value"));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "belvane: " + host +
                     " would grow past its size limit; it is left as it was and the setting is "
                     "not saved\n");
  // Compared as a whole without printing a megabyte on failure.
  EXPECT_TRUE(drives_.ReadFile(kIniHost) == before);
  // A file exactly at the limit still reads normally, so the refused write costs the user no
  // settings.
  EXPECT_EQ(win16::ReadProfileString(kIni, "Defaults", "DefDir", ""), "c:\\old");
}

// A line written as bytes into UTF-16 text would be no text of either kind:
// such a file reads as its defaults and is never written, with a word why.
TEST_F(ProfileTest, AUtf16FileIsNeitherReadNorWritten) {
  std::string utf16 = "\xFF\xFE";
  // Each ASCII character becomes two bytes, low byte first, as the mark FF FE announces. The
  // braces build a two-character string; appending "\0" as a C string would add nothing.
  for (char c : std::string("[Defaults]\r\nDefDir=c:\\old\r\n")) utf16 += std::string{c, '\0'};
  const std::string host = drives_.WriteFile(kIniHost, utf16);
  // Reading and writing share this first part of the message and differ only in what follows from
  // it.
  const std::string why =
      "belvane: " + host + " is UTF-16 text, which is not read (save it as UTF-8); ";
  testing::internal::CaptureStderr();
  EXPECT_EQ(win16::ReadProfileString(kIni, "Defaults", "DefDir", "<default>"), "<default>");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), why + "its settings read as their defaults\n");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(win16::WriteProfileString(kIni, "Defaults", "DefDir", "c:\\new"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            why + "it is left as it was and the setting is not saved\n");
  EXPECT_TRUE(drives_.ReadFile(kIniHost) == utf16);
}

TEST_F(ProfileTest, TheNameListsOfAFileThatCannotBeReadAreEmpty) {
  testsupport::PlaceSettingsFile(testsupport::SettingsFileKind::OverLimit, drives_.Host(kIniHost),
                                 "[Defaults]\r\nDefDir=c:\\old\r\n", dos::kSettingsFileLimit);
  char buffer[64];
  // Filled with X so that the zero bytes checked below must have been written by the calls.
  std::fill(std::begin(buffer), std::end(buffer), 'X');
  testing::internal::CaptureStderr();
  // A null section asks for the section names and a null key for the keys of one section. Each
  // call looks at the file anew and warns once, hence two lines.
  EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, kIni), 0);
  EXPECT_EQ(GetPrivateProfileString("Defaults", nullptr, "", buffer, sizeof buffer, kIni), 0);
  EXPECT_EQ(testsupport::LineCount(testing::internal::GetCapturedStderr()), 2u);
  // A name list ends with an extra zero byte, so an empty one is two zeros in a row, and a caller
  // stepping through it stops at once.
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], '\0');
}

// --- Where the file is -----------------------------------------------------------

TEST(ProfilePlaceTest, BareNameLandsInTheWindowsDirectory) {
  // The Windows directory is on D here, so a bare name wrongly looked up on drive C would leave a
  // file there.
  testsupport::TempDrives drives("c=fixed,{root}/c\nd=fixed,{root}/d\n", "D:\\WIN");
  drives.MakeDir("d/win");
  ASSERT_TRUE(win16::WriteProfileString("marlune.ini", "Defaults", "DefDir", "c:\\sounds"));
  EXPECT_EQ(drives.ReadFile("d/win/marlune.ini"), "[Defaults]\r\nDefDir=c:\\sounds\r\n");
  EXPECT_FALSE(drives.Exists("c/marlune.ini"));
  EXPECT_EQ(win16::ReadProfileString("marlune.ini", "Defaults", "DefDir", ""), "c:\\sounds");
  // The full path in capitals reaches the same file, which shows that the bare name and the path
  // agree on the place and that case does not matter.
  EXPECT_EQ(win16::ReadProfileString("d:\\win\\MARLUNE.INI", "Defaults", "DefDir", ""),
            "c:\\sounds");
}

TEST_F(ProfileTest, PathNamesAFileThroughTheDosView) {
  // The host name has mixed case while the call below uses capitals, so a case-sensitive lookup
  // would miss it and create a second file.
  drives_.WriteFile("c/sounds/Other.ini", "[Defaults]\nDefDir=c:\\old\n");
  ASSERT_TRUE(win16::WriteProfileString("C:\\SOUNDS\\OTHER.INI", "Defaults", "DefDir", "c:\\n"));
  // The existing file under its own host name, not a second one.
  EXPECT_EQ(Listing("c/sounds"), std::set<std::string>{"Other.ini"});
  EXPECT_EQ(drives_.ReadFile("c/sounds/Other.ini"), "[Defaults]\nDefDir=c:\\n\n");
}

// --- The buffer call ----------------------------------------------------------------

TEST_F(ProfileTest, BufferReadCopiesAtMostSizeMinusOne) {
  drives_.WriteFile(kIniHost, "[Defaults]\r\nDefDir=abcdef\r\n");
  struct {
    int size;
    const char* expected;
  } rows[] = {{64, "abcdef"}, {7, "abcdef"}, {4, "abc"}, {1, ""}};
  for (const auto& row : rows) {
    char buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), 'X');
    int n = GetPrivateProfileString("Defaults", "DefDir", "dflt", buffer, row.size, kIni);
    EXPECT_STREQ(buffer, row.expected) << row.size;
    EXPECT_EQ(n, static_cast<int>(std::string(row.expected).size())) << row.size;
  }
  char buffer[8];
  // The default is cut by the same rule: size 5 leaves four characters, "a de".
  EXPECT_EQ(GetPrivateProfileString("Defaults", "Missing", "a default", buffer, 5, kIni), 4);
  EXPECT_STREQ(buffer, "a de");
}

TEST_F(ProfileTest, BufferReadWithoutKeyListsTheKeys) {
  drives_.WriteFile(kIniHost, "[Defaults]\r\nDefDir=a\r\n;x=y\r\n Other =b\r\n");
  char buffer[64];
  int n = GetPrivateProfileString("Defaults", nullptr, "", buffer, sizeof buffer, kIni);
  // Each name is followed by a zero byte that counts: 6 + 1 for DefDir and 5 + 1 for Other make
  // 13. The commented line gives no name, and the blanks around Other are trimmed.
  ASSERT_EQ(n, 13);
  // Both strings get an explicit length, because a plain C string would stop at the first zero and
  // compare DefDir alone.
  EXPECT_EQ(std::string(buffer, n), std::string("DefDir\0Other\0", 13));
  // The zero that closes the list stands just past the returned count and is not part of it.
  EXPECT_EQ(buffer[n], '\0');
}

}  // namespace
