// Files with DOS semantics: share locks, creation, replacements, renames and
// deletes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/dos/Dos.h"
#include "tests/dos/DosTestUtil.h"
#include "tests/support/TempDrives.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFd(int fd) {
  std::string out;
  char buf[256];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  return out;
}

// The error of a result; its descriptor goes to `fd`.
dos::ErrorCode Into(int& fd, const dos::Result<int>& result) {
  fd = result.value;
  return result.error;
}

void WriteFd(int fd, const std::string& s) {
  ASSERT_EQ(write(fd, s.data(), s.size()), ssize_t(s.size()));
}

std::vector<std::string> HostNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

constexpr const char* kDrives = "c=fixed,{root}/c\nd=fixed,{root}/d\n";

// C:\S with a file, a hard and a symbolic link to it, a long-named file and
// a folder; an empty drive d.
void Populate(const testsupport::TempDrives& world) {
  world.MakeDir("d");
  world.WriteFile("c/s/Ding.wav", "original");
  world.WriteFile("c/s/My Drum Loop.wav", "loop");
  ASSERT_EQ(link(world.Host("c/s/Ding.wav").c_str(), world.Host("c/s/hard.wav").c_str()), 0);
  ASSERT_EQ(symlink("Ding.wav", world.Host("c/s/soft.wav").c_str()), 0);
  world.MakeDir("c/s/sub");
  world.StartIn("c");
}

// The names of a host folder that begin with a dot: what a replacement
// might leave behind.
std::vector<std::string> HiddenNames(const std::string& dir) {
  std::vector<std::string> hidden;
  for (const std::string& n : HostNames(dir))
    if (n[0] == '.') hidden.push_back(n);
  return hidden;
}

class DosFiles : public ::testing::Test {
 protected:
  testsupport::TempDrives world{kDrives};
  void SetUp() override { Populate(world); }
};

TEST_F(DosFiles, AFileHeldAgainstWritersCannotBeWrittenUnderAnyName) {
  int held = -1;
  ASSERT_EQ(Into(held, dos::OpenFile("C:\\S\\DING.WAV", dos::kRead | dos::kShareDenyWrite)), 0);
  EXPECT_TRUE(dos::IsHeldAgainstWriters(world.Host("c/s/Ding.wav")));
  EXPECT_TRUE(dos::IsHeldAgainstWriters(world.Host("c/s/hard.wav")));
  const char* names[] = {"C:\\S\\DING.WAV", "c:\\s\\ding.wav",          "C:\\S\\HARD.WAV",
                         "C:\\S\\SOFT.WAV", "C:\\S\\SUB\\..\\DING.WAV", "s\\ding.wav"};
  for (const char* name : names) {
    int fd = -1;
    EXPECT_EQ(Into(fd, dos::CreateFile(name)), dos::kAccessDenied) << name;
    EXPECT_EQ(fd, -1) << name;
    EXPECT_EQ(Into(fd, dos::CreateReplacement(name)), dos::kAccessDenied) << name;
    EXPECT_EQ(Into(fd, dos::OpenFile(name, dos::kWrite)), dos::kAccessDenied) << name;
    EXPECT_EQ(Into(fd, dos::OpenFile(name, dos::kReadWrite)), dos::kAccessDenied) << name;
    EXPECT_EQ(dos::DeleteEntry(name), dos::kAccessDenied) << name;
  }
  // Readers are welcome.
  int reader = -1;
  ASSERT_EQ(Into(reader, dos::OpenFile("C:\\S\\HARD.WAV", dos::kRead)), 0);
  EXPECT_EQ(ReadFd(reader), "original");
  EXPECT_EQ(dos::CloseFile(reader), 0);
  EXPECT_EQ(world.ReadFile("c/s/Ding.wav"), "original");

  ASSERT_EQ(dos::CloseFile(held), 0);
  EXPECT_FALSE(dos::IsHeldAgainstWriters(world.Host("c/s/Ding.wav")));
  int fd = -1;
  ASSERT_EQ(Into(fd, dos::CreateFile("C:\\S\\SOFT.WAV")), 0);
  WriteFd(fd, "new");
  EXPECT_EQ(dos::CloseFile(fd), 0);
  EXPECT_EQ(world.ReadFile("c/s/Ding.wav"), "new");
}

TEST_F(DosFiles, ALongNamedFileHeldAgainstWritersIsRefusedUnderItsAlias) {
  const std::string alias = dostest::DosNameOf(world.Host("c/s"), "My Drum Loop.wav");
  world.MakeDir("c/t");
  ASSERT_EQ(symlink(world.Host("c/s/My Drum Loop.wav").c_str(), world.Host("c/t/link.wav").c_str()),
            0);
  int held = -1, fd = -1;
  ASSERT_EQ(Into(held, dos::OpenFile("C:\\T\\LINK.WAV", dos::kRead | dos::kShareDenyWrite)), 0);
  EXPECT_EQ(Into(fd, dos::CreateFile("C:\\S\\" + alias)), dos::kAccessDenied);
  EXPECT_EQ(Into(fd, dos::CreateFile("c:\\t\\..\\s\\" + dostest::Lower(alias))),
            dos::kAccessDenied);
  EXPECT_EQ(dos::RenameEntry("C:\\S\\" + alias, "C:\\S\\LOOP.WAV"), dos::kAccessDenied);
  ASSERT_EQ(dos::CloseFile(held), 0);
  EXPECT_EQ(world.ReadFile("c/s/My Drum Loop.wav"), "loop");
}

TEST_F(DosFiles, AFileOpenForWritingCannotBeHeldAgainstWriters) {
  int writer = -1, fd = -1;
  ASSERT_EQ(Into(writer, dos::OpenFile("C:\\S\\DING.WAV", dos::kWrite)), 0);
  EXPECT_EQ(Into(fd, dos::OpenFile("C:\\S\\HARD.WAV", dos::kRead | dos::kShareDenyWrite)),
            dos::kAccessDenied);
  ASSERT_EQ(dos::CloseFile(writer), 0);
  ASSERT_EQ(Into(fd, dos::OpenFile("C:\\S\\HARD.WAV", dos::kRead | dos::kShareDenyWrite)), 0);
  EXPECT_EQ(dos::CloseFile(fd), 0);
}

TEST_F(DosFiles, CreateRefusesReadOnlyFilesAndDirectories) {
  dostest::MakeReadOnly(world.WriteFile("c/s/ro.wav", "keep"));
  int fd = -1;
  EXPECT_EQ(Into(fd, dos::CreateFile("C:\\S\\RO.WAV")), dos::kAccessDenied);
  EXPECT_EQ(Into(fd, dos::CreateReplacement("C:\\S\\RO.WAV")), dos::kAccessDenied);
  EXPECT_EQ(Into(fd, dos::OpenFile("C:\\S\\RO.WAV", dos::kWrite)), dos::kAccessDenied);
  EXPECT_EQ(Into(fd, dos::CreateFile("C:\\S\\SUB")), dos::kAccessDenied);
  EXPECT_EQ(Into(fd, dos::OpenFile("C:\\S\\SUB", dos::kRead)), dos::kAccessDenied);
  EXPECT_EQ(world.ReadFile("c/s/ro.wav"), "keep");
  EXPECT_EQ(Into(fd, dos::OpenFile("C:\\S\\MISSING.WAV", dos::kRead)), dos::kFileNotFound);
  EXPECT_EQ(Into(fd, dos::CreateFile("C:\\NODIR\\X.WAV")), dos::kPathNotFound);
}

TEST_F(DosFiles, CreateTruncatesOrMakesTheNameAsGiven) {
  int fd = -1;
  ASSERT_EQ(Into(fd, dos::CreateFile("c:\\s\\DING.WAV")), 0);
  WriteFd(fd, "x");
  ASSERT_EQ(dos::CloseFile(fd), 0);
  EXPECT_EQ(world.ReadFile("c/s/Ding.wav"), "x");
  ASSERT_EQ(Into(fd, dos::CreateFile("c:\\s\\New.wav")), 0);
  ASSERT_EQ(dos::CloseFile(fd), 0);
  EXPECT_TRUE(world.Exists("c/s/New.wav"));
  // An alias handed out brings its long name along into another directory.
  const std::string alias = dostest::DosNameOf(world.Host("c/s"), "My Drum Loop.wav");
  world.MakeDir("c/t");
  ASSERT_EQ(Into(fd, dos::CreateFile("C:\\T\\" + alias)), 0);
  ASSERT_EQ(dos::CloseFile(fd), 0);
  EXPECT_EQ(HostNames(world.Host("c/t")), std::vector<std::string>{"My Drum Loop.wav"});
}

// Runs `test` with replacements made as unnamed files and, as where the file
// system has none, as hidden siblings; each in a world of its own.
void ForEachReplacementKind(
    const std::function<void(const testsupport::TempDrives& world, bool named)>& test) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "hidden sibling" : "unnamed file");
    testsupport::TempDrives world{kDrives};
    Populate(world);
    dos::testing::ForceNamedReplacements(named);
    test(world, named);
    dos::testing::ForceNamedReplacements(false);
  }
}

TEST(DosReplacements, AReplacementTakesTheTargetsPlaceOnlyWhenCommitted) {
  ForEachReplacementKind([](const testsupport::TempDrives& world, bool named) {
    chmod(world.Host("c/s/Ding.wav").c_str(), 0640);
    const auto before = HostNames(world.Host("c/s"));
    int fd = -1;
    ASSERT_EQ(Into(fd, dos::CreateReplacement("C:\\S\\DING.WAV")), 0);
    WriteFd(fd, "replacement");
    EXPECT_EQ(world.ReadFile("c/s/Ding.wav"), "original");
    auto names = HostNames(world.Host("c/s"));
    auto temp = std::find_if(names.begin(), names.end(),
                             [](const std::string& n) { return n.rfind(".Ding.wav.", 0) == 0; });
    if (named)
      ASSERT_NE(temp, names.end()) << "a hidden sibling holds the data";
    else
      EXPECT_EQ(names, before) << "the data has no name yet";
    ASSERT_EQ(dos::CommitReplacement(fd), 0);
    EXPECT_EQ(world.ReadFile("c/s/Ding.wav"), "replacement");
    EXPECT_EQ(HostNames(world.Host("c/s")), before);
    struct stat st;
    ASSERT_EQ(stat(world.Host("c/s/Ding.wav").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the target keeps its permissions";

    ASSERT_EQ(Into(fd, dos::CreateReplacement("C:\\S\\DING.WAV")), 0);
    WriteFd(fd, "abandoned");
    ASSERT_EQ(dos::AbandonReplacement(fd), 0);
    EXPECT_EQ(world.ReadFile("c/s/Ding.wav"), "replacement");
    EXPECT_EQ(HostNames(world.Host("c/s")), before);

    // A new target appears only on commit, under the name given.
    ASSERT_EQ(Into(fd, dos::CreateReplacement("C:\\S\\Fresh.WAV")), 0);
    WriteFd(fd, "fresh");
    EXPECT_FALSE(world.Exists("c/s/Fresh.WAV"));
    ASSERT_EQ(dos::CommitReplacement(fd), 0);
    EXPECT_EQ(world.ReadFile("c/s/Fresh.WAV"), "fresh");

    // Closed without a commit, a replacement leaves the target as it was.
    ASSERT_EQ(Into(fd, dos::CreateReplacement("C:\\S\\DING.WAV")), 0);
    WriteFd(fd, "dropped");
    ASSERT_EQ(dos::CloseFile(fd), 0);
    EXPECT_EQ(world.ReadFile("c/s/Ding.wav"), "replacement");
    names = HostNames(world.Host("c/s"));
    EXPECT_EQ(std::count(names.begin(), names.end(), "Fresh.WAV"), 1);
    names.erase(std::find(names.begin(), names.end(), "Fresh.WAV"));
    EXPECT_EQ(names, before);
  });
}

// A name that uses all of a host name can still be replaced and made.
TEST(DosReplacements, TheLongestHostNamesAreReplacedAndMade) {
  ForEachReplacementKind([](const testsupport::TempDrives& world, bool named) {
    const std::string longest(255, 'x');
    world.WriteFile("c/s/" + longest, "old");
    const std::string alias = dostest::DosNameOf(world.Host("c/s"), longest);
    const auto before = HostNames(world.Host("c/s"));
    int fd = -1;
    ASSERT_EQ(Into(fd, dos::CreateReplacement("C:\\S\\" + alias)), 0);
    WriteFd(fd, "new");
    ASSERT_EQ(dos::CommitReplacement(fd), 0);
    EXPECT_EQ(world.ReadFile("c/s/" + longest), "new");
    EXPECT_EQ(HostNames(world.Host("c/s")), before);

    world.MakeDir("c/t");
    ASSERT_EQ(Into(fd, dos::CreateReplacement("C:\\T\\" + alias)), 0);
    WriteFd(fd, "made");
    ASSERT_EQ(dos::CommitReplacement(fd), 0);
    EXPECT_EQ(HostNames(world.Host("c/t")), std::vector<std::string>{longest});
  });
}

// A file that appears under the new name while the replacement is written
// is kept, and the commit fails.
TEST(DosReplacements, ANewNameTakenMeanwhileIsKept) {
  ForEachReplacementKind([](const testsupport::TempDrives& world, bool named) {
    int fd = -1;
    ASSERT_EQ(Into(fd, dos::CreateReplacement("C:\\S\\Fresh.WAV")), 0);
    WriteFd(fd, "late");
    world.WriteFile("c/s/Fresh.WAV", "first");
    EXPECT_EQ(dos::CommitReplacement(fd), dos::kAccessDenied);
    EXPECT_EQ(world.ReadFile("c/s/Fresh.WAV"), "first");
    EXPECT_EQ(HiddenNames(world.Host("c/s")), std::vector<std::string>{});
  });
}

TEST(DosReplacements, AReplacementIsRefusedAtCommitWhenTheTargetIsHeldMeanwhile) {
  ForEachReplacementKind([](const testsupport::TempDrives& world, bool named) {
    int fd = -1, held = -1;
    ASSERT_EQ(Into(fd, dos::CreateReplacement("C:\\S\\DING.WAV")), 0);
    WriteFd(fd, "late");
    ASSERT_EQ(Into(held, dos::OpenFile("C:\\S\\HARD.WAV", dos::kRead | dos::kShareDenyWrite)), 0);
    EXPECT_EQ(dos::CommitReplacement(fd), dos::kAccessDenied);
    ASSERT_EQ(dos::CloseFile(held), 0);
    EXPECT_EQ(world.ReadFile("c/s/Ding.wav"), "original");
    EXPECT_EQ(HiddenNames(world.Host("c/s")), std::vector<std::string>{});
  });
}

TEST_F(DosFiles, RenameNeverReplacesAndNeverCrossesDrives) {
  world.WriteFile("c/s/other.wav", "other");
  const struct {
    const char* label;
    const char* from;
    const char* to;
    int rc;
  } refused[] = {
      {"onto an existing file", "C:\\S\\DING.WAV", "C:\\S\\OTHER.WAV", dos::kAccessDenied},
      {"onto an existing file in another case", "C:\\S\\OTHER.WAV", "c:\\s\\ding.wav",
       dos::kAccessDenied},
      {"onto a directory", "C:\\S\\DING.WAV", "C:\\S\\SUB", dos::kAccessDenied},
      {"across drives", "C:\\S\\DING.WAV", "D:\\DING.WAV", dos::kNotSameDevice},
      {"missing source", "C:\\S\\NONE.WAV", "C:\\S\\X.WAV", dos::kFileNotFound},
      {"missing target directory", "C:\\S\\DING.WAV", "C:\\NODIR\\X.WAV", dos::kPathNotFound},
      {"invalid target name", "C:\\S\\DING.WAV", "C:\\S\\A B.WAV", dos::kPathNotFound},
  };
  for (const auto& c : refused) EXPECT_EQ(dos::RenameEntry(c.from, c.to), c.rc) << c.label;
  EXPECT_EQ(world.ReadFile("c/s/Ding.wav"), "original");
  EXPECT_EQ(world.ReadFile("c/s/other.wav"), "other");

  ASSERT_EQ(dos::RenameEntry("C:\\S\\OTHER.WAV", "C:\\S\\SUB\\Moved.Wav"), 0);
  EXPECT_EQ(world.ReadFile("c/s/sub/Moved.Wav"), "other");
  EXPECT_FALSE(world.Exists("c/s/other.wav"));
  // The same entry in another case takes the new case.
  ASSERT_EQ(dos::RenameEntry("C:\\S\\SUB\\MOVED.WAV", "C:\\S\\SUB\\moved.wav"), 0);
  EXPECT_EQ(HostNames(world.Host("c/s/sub")), std::vector<std::string>{"moved.wav"});
  // Renaming an entry to its own alias changes nothing.
  const std::string own = dostest::DosNameOf(world.Host("c/s"), "My Drum Loop.wav");
  ASSERT_EQ(dos::RenameEntry("C:\\S\\" + own, "c:\\s\\" + dostest::Lower(own)), 0);
  EXPECT_EQ(world.ReadFile("c/s/My Drum Loop.wav"), "loop");
  // An alias target keeps the long name.
  const std::string alias = dostest::DosNameOf(world.Host("c/s"), "My Drum Loop.wav");
  ASSERT_EQ(dos::RenameEntry("C:\\S\\" + alias, "C:\\S\\SUB\\" + alias), 0);
  EXPECT_EQ(world.ReadFile("c/s/sub/My Drum Loop.wav"), "loop");
}

TEST_F(DosFiles, DeleteRefusesReadOnlyFilesAndDirectories) {
  dostest::MakeReadOnly(world.WriteFile("c/s/ro.wav", "keep"));
  EXPECT_EQ(dos::DeleteEntry("C:\\S\\RO.WAV"), dos::kAccessDenied);
  EXPECT_EQ(dos::DeleteEntry("C:\\S\\SUB"), dos::kAccessDenied);
  EXPECT_EQ(dos::DeleteEntry("C:\\S\\NONE.WAV"), dos::kFileNotFound);
  EXPECT_EQ(dos::DeleteEntry("C:\\NODIR\\NONE.WAV"), dos::kPathNotFound);
  EXPECT_EQ(dos::DeleteEntry("C:\\"), dos::kAccessDenied);
  EXPECT_TRUE(world.Exists("c/s/ro.wav"));
  EXPECT_TRUE(world.Exists("c/s/sub"));
  ASSERT_EQ(dos::DeleteEntry("c:\\s\\ding.wav"), 0);
  EXPECT_FALSE(world.Exists("c/s/Ding.wav"));
  EXPECT_EQ(world.ReadFile("c/s/hard.wav"), "original") << "a hard link keeps the data";
  // Deleting a symbolic link removes the link, not what it points at.
  ASSERT_EQ(dos::DeleteEntry("C:\\S\\SOFT.WAV"), 0);
  EXPECT_FALSE(world.Exists("c/s/soft.wav"));
  EXPECT_TRUE(world.Exists("c/s/hard.wav"));
}

TEST(DosErrorText, NamesTheKnownCodesAndNumbersTheRest) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {2, "File not found"},      {3, "Invalid filename"},
      {4, "Too many open files"}, {5, "File access denied"},
      {15, "Invalid drive"},      {100, "Read beyond end of file"},
      {101, "Disk full"},         {106, "Invalid numeric input"},
      {17, "I/O error 17"},       {21, "I/O error 21"},
      {0, "I/O error 0"},         {-1, "I/O error -1"},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::ErrorText(c.code), c.text) << c.code;
}

}  // namespace
