// Reading a settings file: only a regular file of a sensible size is read,
// and nothing that can stand at its name blocks, crashes or fills the memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/dos/SettingsFile.h"
#include "tests/support/SettingsFileKinds.h"
#include "tests/support/TempDrives.h"

namespace {

using State = dos::SettingsFile::State;
using testsupport::SettingsFileKind;

// What a warning says after the file's path.
std::string ExpectedProblem(SettingsFileKind kind) {
  switch (kind) {
    case SettingsFileKind::OverLimit:
      return "is larger than 1 MiB";
    case SettingsFileKind::Directory:
    case SettingsFileKind::Fifo:
    case SettingsFileKind::Socket:
    case SettingsFileKind::LinkToDevZero:
      return "is not a regular file";
    default:
      return "";
  }
}

TEST(DosSettingsFile, ReadsARegularFileAndRefusesEverythingElse) {
  const std::string text = "[Drives]\nc=fixed,/\n";
  for (const testsupport::SettingsFileCase& c : testsupport::kSettingsFileCases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDrives world;
    const std::string path = world.Host("settings.ini");
    testsupport::PlaceSettingsFile(c.kind, path, text, dos::kSettingsFileLimit);
    // A FIFO without a writer would block an open without O_NONBLOCK for
    // ever: this call returning at all is the check.
    const dos::SettingsFile file = dos::ReadSettingsFile(path);
    const State expected = c.kind == SettingsFileKind::Missing     ? State::Missing
                           : c.readable                            ? State::Read
                           : c.kind == SettingsFileKind::OverLimit ? State::TooLarge
                                                                   : State::NotRegular;
    EXPECT_EQ(file.state, expected);
    EXPECT_EQ(file.text, testsupport::ReadableText(c.kind, text, dos::kSettingsFileLimit));
    EXPECT_EQ(file.Problem(), ExpectedProblem(c.kind));
  }
}

// A file of /proc says it is empty and reads as more: the read stops at the
// limit whatever stat said, as it does for a file that grows while it is
// read, and a size that stat understated is read whole within the limit.
TEST(DosSettingsFile, TheLimitHoldsWhateverStatSaid) {
  const dos::SettingsFile whole = dos::ReadSettingsFile("/proc/self/status");
  ASSERT_EQ(whole.state, State::Read) << "/proc/self/status must be readable for this test";
  ASSERT_GT(whole.text.size(), 100u);
  EXPECT_NE(whole.text.find("Name:"), std::string::npos);

  const dos::SettingsFile cut = dos::ReadSettingsFile("/proc/self/status", 100);
  EXPECT_EQ(cut.state, State::TooLarge);
  EXPECT_EQ(cut.text, "");
  EXPECT_EQ(cut.Problem(), "is larger than 100 bytes");
}

// A file that grew after stat looked: the read stops one byte past the
// limit, where it knows the file is too large, and reads no further.
TEST(DosSettingsFile, AFileThatGrewIsReadNoFurtherThanTheLimit) {
  testsupport::TempDrives world;
  const std::string path = world.WriteFile("grown.ini", std::string(100000, ';'));
  const struct {
    size_t statSaid, limit;
    State state;
    off_t readTo;
  } rows[] = {
      {10, 1000, State::TooLarge, 1001},
      {0, 5000, State::TooLarge, 5001},
      {10, 100000, State::Read, 100000},
  };
  for (const auto& row : rows) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const dos::SettingsFile file = dos::ReadSettingsBytes(fd, row.statSaid, row.limit);
    EXPECT_EQ(file.state, row.state) << row.limit;
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), row.readTo) << row.limit;
    EXPECT_EQ(file.text.size(), row.state == State::Read ? 100000u : 0u);
    close(fd);
  }
}

TEST(DosSettingsFile, AnUnreadableFileSaysWhy) {
  testsupport::TempDrives world;
  // A link that points at itself cannot be opened, even by root.
  const std::string path = world.Host("settings.ini");
  ASSERT_EQ(symlink(path.c_str(), path.c_str()), 0);
  const dos::SettingsFile file = dos::ReadSettingsFile(path);
  EXPECT_EQ(file.state, State::Unreadable);
  EXPECT_EQ(file.Problem(), "could not be read: Too many levels of symbolic links");
}

}  // namespace
