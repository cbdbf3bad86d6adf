// File size, time stamp, attribute test and the Windows directory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fileops/FileOps.h"
#include "tests/support/DosNames.h"
#include "tests/support/FileTimes.h"
#include "tests/support/TempDrives.h"

namespace {

using ::testing::StrEq;
using ::testing::Throws;
using ::testing::ThrowsMessage;
using testsupport::AliasOf;
using testsupport::SetFileTime;
using testsupport::TempDrives;

// Runs the file queries of FileOps against a small made-up drive C: and checks sizes, stamps,
// attribute bits and the Windows directory. The fixture writes host files in lower case, and the
// tests ask for them by DOS paths, so the mapping of names is exercised along with the queries.
// Each test gets a fresh fixture, which lets one test change a time stamp or delete a file without
// disturbing the next. The two tests on the Windows directory build their own TempDrives instead,
// because that directory is given at construction.
class FileOpsQueries : public ::testing::Test {
 protected:
  // The length of each text is the size a query must report: 0, 5, 3 and 1 bytes. Changing a text
  // here means changing the expected numbers below.
  FileOpsQueries() {
    drives_.WriteFile("c/sounds/empty.wav", "");
    drives_.WriteFile("c/sounds/ding.wav", "12345");
    drives_.WriteFile("c/sounds/.hidden.wav", "hid");
    drives_.WriteFile("c/sounds/ro.wav", "r");
    chmod(drives_.Host("c/sounds/ro.wav").c_str(), 0444);
    drives_.MakeDir("c/sounds/sub");
    // A dangling link is neither file nor directory: a system entry.
    EXPECT_EQ(0, symlink("nowhere", drives_.Host("c/sounds/dangle.wav").c_str()));
  }
  TempDrives drives_;
};

// A missing file gives -1, so an empty file with its 0 stays distinguishable from no file at all.
TEST_F(FileOpsQueries, FileSizeOf) {
  EXPECT_EQ(FileOps::FileSizeOf("C:\\SOUNDS\\EMPTY.WAV"), 0);
  EXPECT_EQ(FileOps::FileSizeOf("c:\\sounds\\ding.wav"), 5);
  EXPECT_EQ(FileOps::FileSizeOf("C:\\SOUNDS\\MISSING.WAV"), -1);
  EXPECT_EQ(FileOps::FileSizeOf("C:\\NODIR\\DING.WAV"), -1);
  // Hidden and system entries are found too.
  EXPECT_EQ(FileOps::FileSizeOf(AliasOf("C:\\SOUNDS", ".hidden.wav")), 3);
  // The size of the dangling link itself is left open; the point is that the entry counts as
  // found.
  EXPECT_NE(FileOps::FileSizeOf("C:\\SOUNDS\\DANGLE.WAV"), -1);
  // A relative name is taken from the current directory.
  ChDir("C:\\SOUNDS");
  EXPECT_EQ(FileOps::FileSizeOf("ding.wav"), 5);
  ChDir("C:\\SOUNDS\\SUB");
  // SUB holds no ding.wav, so -1 shows that the lookup does not fall back to the parent directory.
  EXPECT_EQ(FileOps::FileSizeOf("ding.wav"), -1);
  EXPECT_EQ(FileOps::FileSizeOf("..\\ding.wav"), 5);
}

TEST_F(FileOpsQueries, FileStampOf) {
  SetFileTime(drives_.Host("c/sounds/ding.wav"), 1996, 3, 7, 14, 5, 10);
  EXPECT_DOUBLE_EQ(FileOps::FileStampOf("C:\\SOUNDS\\DING.WAV"),
                   EncodeDate(1996, 3, 7) + EncodeTime(14, 5, 10, 0));
  // DOS keeps even seconds.
  SetFileTime(drives_.Host("c/sounds/ro.wav"), 1996, 3, 7, 14, 5, 11);
  // Seconds are stored halved and rounded down: 11 / 2 gives 5, read back as 10.
  EXPECT_DOUBLE_EQ(FileOps::FileStampOf("C:\\SOUNDS\\RO.WAV"),
                   EncodeDate(1996, 3, 7) + EncodeTime(14, 5, 10, 0));

  // The dot file is asked for through its DOS alias, the same way the size query reaches it.
  const std::string hidden = AliasOf("C:\\SOUNDS", ".hidden.wav");
  // Missing, hidden, system and directory entries all fail with one message, so a caller cannot
  // tell these cases apart by the exception.
  for (const std::string& name :
       {std::string("C:\\SOUNDS\\MISSING.WAV"), hidden, std::string("C:\\SOUNDS\\DANGLE.WAV"),
        std::string("C:\\SOUNDS\\SUB")})
    EXPECT_THAT([&] { FileOps::FileStampOf(name); },
                ThrowsMessage<EConvertError>(StrEq("Invalid argument to date encode")))
        << name;

  // A file that vanished after it was listed.
  unlink(drives_.Host("c/sounds/ding.wav").c_str());
  // The same name gave a stamp at the start, so the failure comes from the deletion and shows that
  // no earlier answer is reused.
  EXPECT_THAT([] { FileOps::FileStampOf("C:\\SOUNDS\\DING.WAV"); },
              ThrowsMessage<EConvertError>(StrEq("Invalid argument to date encode")));
}

// The one lookup that describes a file answers as the two queries do, for
// every kind of entry: a hidden or system file has a size and no stamp.
TEST_F(FileOpsQueries, FileFactsOfAnswersAsTheSizeAndStampQueries) {
  SetFileTime(drives_.Host("c/sounds/ding.wav"), 1996, 3, 7, 14, 5, 10);
  ChDir("C:\\SOUNDS");
  const std::string names[] = {
      "C:\\SOUNDS\\DING.WAV",
      "ding.wav",
      "C:\\SOUNDS\\EMPTY.WAV",
      "C:\\SOUNDS\\RO.WAV",
      AliasOf("C:\\SOUNDS", ".hidden.wav"),
      "C:\\SOUNDS\\DANGLE.WAV",
      "C:\\SOUNDS\\SUB",
      "C:\\SOUNDS\\MISSING.WAV",
      "C:\\NODIR\\DING.WAV",
      "C:\\SOUNDS\\*.WAV",
      "",
  };
  // The expected values come from the two separate queries, so a name can be added to the list
  // without working out its answer.
  for (const std::string& name : names) {
    const FileOps::FileFacts facts = FileOps::FileFactsOf(name);
    EXPECT_EQ(facts.size, FileOps::FileSizeOf(name)) << name;
    // Value() turns the matcher into a plain bool, so a throw selects the branch below instead of
    // failing the test.
    const bool stamped =
        !::testing::Value([&] { FileOps::FileStampOf(name); }, Throws<EConvertError>());
    if (stamped) {
      EXPECT_DOUBLE_EQ(facts.Stamp(), FileOps::FileStampOf(name)) << name;
    } else {
      // FileFactsOf has already returned for this name; a missing stamp is raised when Stamp() is
      // asked, not by the lookup.
      EXPECT_THROW(facts.Stamp(), EConvertError) << name;
    }
  }
  // Fixed values as well, since the loop would also pass if both sides were wrong in the same way.
  EXPECT_EQ(FileOps::FileFactsOf(AliasOf("C:\\SOUNDS", ".hidden.wav")).size, 3);
  EXPECT_EQ(FileOps::FileFactsOf("C:\\SOUNDS\\DING.WAV").dosStamp, FileAge("C:\\SOUNDS\\DING.WAV"));
}

TEST_F(FileOpsQueries, HasAttributes) {
  struct Case {
    const char* name;
    uint16_t attr;
    bool has;
  };
  const Case cases[] = {
      {"C:\\SOUNDS\\SUB", 0x10, true},
      {"C:\\SOUNDS", 0x10, true},
      {"C:\\", 0x10, true},
      {"C:\\SOUNDS\\DING.WAV", 0x10, false},
      {"C:\\SOUNDS\\RO.WAV", 0x01, true},
      {"C:\\SOUNDS\\DING.WAV", 0x01, false},
      {"C:\\SOUNDS\\RO.WAV", 0x11, false},  // every bit asked for must be set
      {"C:\\SOUNDS\\MISSING.WAV", 0x10, false},
      {"C:\\SOUNDS\\MISSING.WAV", 0x01, false},
      {"C:\\NODIR\\X", 0x00, false},  // no entry, no attributes at all
  };
  // RO.WAV with 0x11 shows the rule: it has 0x01 but not 0x10, so a test for any common bit would
  // wrongly answer true.
  for (const Case& c : cases)
    EXPECT_EQ(FileOps::HasAttributes(c.name, c.attr), c.has) << c.name << " " << c.attr;
}

TEST(FileOpsWindowsDir, GivesTheConfiguredDirectory) {
  TempDrives drives("c=fixed,{root}/c\n", "C:\\WINDOWS");
  EXPECT_EQ(FileOps::GetWindowsDir(), "C:\\WINDOWS");
}

TEST(FileOpsWindowsDir, ALongDirectoryIsNotCut) {
  std::string dir = "C:";
  for (int i = 0; i < 20; ++i) dir += "\\LEVEL" + std::to_string(10 + i);  // 20 x 8 + 2
  // The loop yields 162 characters; the assertion stops the test if an edit makes the path too
  // short to prove anything.
  ASSERT_GT(dir.size(), 144u);
  TempDrives drives("c=fixed,{root}/c\n", dir);
  EXPECT_EQ(FileOps::GetWindowsDir(), dir);
}

}  // namespace
