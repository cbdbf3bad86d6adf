// TIniFile over real files in a throw-away drive table (C:\WINDOWS is the
// Windows directory).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/sysutils/SysUtils.h"
#include "platform/vcl/IniFiles.h"
#include "tests/support/TempDrives.h"

namespace {

// The host's view of the file that TIniFile("marlune.ini") uses: a name without a path is looked
// for in the Windows directory.
constexpr const char* kIniHost = "c/windows/marlune.ini";

// A throw-away world: one for each test, and one for each row of a table.
struct IniFileWorld {
  IniFileWorld() { drives_.MakeDir("c/windows"); }
  testsupport::TempDrives drives_{"", "C:\\WINDOWS"};
};

// The world is a base class, so each test starts with an empty Windows folder of its own.
class IniFileTest : public ::testing::Test, protected IniFileWorld {};

TEST_F(IniFileTest, WriteCreatesTheFileAndReadGetsTheValueBack) {
  TIniFile("marlune.ini").WriteString("Defaults", "DefDir", "d:\\waves");
  EXPECT_EQ(drives_.ReadFile(kIniHost), "[Defaults]\r\nDefDir=d:\\waves\r\n");
  // A second object does the reading, so the value must come from the file and not from something
  // the writer kept.
  EXPECT_EQ(TIniFile("marlune.ini").ReadString("Defaults", "DefDir", "Error"), "d:\\waves");
}

TEST_F(IniFileTest, ReadGivesTheWholeValue) {
  // Grows by 9 characters from 2 until it reaches 300, which gives 308, more than a 256-byte
  // buffer would hold.
  std::string longPath = "c:";
  while (longPath.size() < 300) longPath += "\\abcdefgh";
  drives_.WriteFile(kIniHost, "[Defaults]\r\nDefDir=" + longPath + "\r\n");
  EXPECT_EQ(TIniFile("marlune.ini").ReadString("Defaults", "DefDir", ""), longPath);
}

TEST_F(IniFileTest, ReadOfSomethingThatIsNoFileGivesTheDefault) {
  const TIniFile ini("marlune.ini");
  EXPECT_EQ(ini.ReadString("Defaults", "DefDir", "Error"), "Error");  // no file at all
  drives_.MakeDir("c/windows/marlune.ini");
  EXPECT_EQ(ini.ReadString("Defaults", "DefDir", "Error"), "Error");
  // The folder has to go before a FIFO can take its name.
  rmdir(drives_.Host(kIniHost).c_str());
  // A FIFO would block a plain read for ever.
  ASSERT_EQ(mkfifo(drives_.Host(kIniHost).c_str(), 0644), 0);
  EXPECT_EQ(ini.ReadString("Defaults", "DefDir", "Error"), "Error");
}

struct RefusedCase {
  const char* name;
  const char* fileName;
  const char* hostDirToLock;  // made read-only (mode bits), or null
  const char* hostFileToLock;
};

const RefusedCase kRefused[] = {
    {"ReadOnlyFile", "marlune.ini", nullptr, kIniHost},
    {"ReadOnlyDirectory", "marlune.ini", "c/windows", nullptr},
    {"MissingDirectoryNamedAsPassed", "c:\\nowhere\\marlune.ini", nullptr, nullptr},
};

TEST(IniFileRefused, WriteRaisesAndLeavesTheFile) {
  for (const RefusedCase& c : kRefused) {
    SCOPED_TRACE(c.name);
    // Each row gets a new world, because the locks set below would otherwise carry over to the
    // next one.
    IniFileWorld w;
    const std::string old = "; mine\r\n[Defaults]\r\nDefDir=c:\\old\r\n";
    w.drives_.WriteFile(kIniHost, old);
    if (c.hostFileToLock) chmod(w.drives_.Host(c.hostFileToLock).c_str(), 0444);
    if (c.hostDirToLock) chmod(w.drives_.Host(c.hostDirToLock).c_str(), 0555);
    TIniFile ini(c.fileName);
    // The message names the file as the caller passed it, not the full path it resolves to.
    EXPECT_THAT([&] { ini.WriteString("Defaults", "DefDir", "c:\\new"); },
                ::testing::ThrowsMessage<Exception>(
                    ::testing::StrEq(std::string("Unable to write to ") + c.fileName)));
    // In the last row the write was aimed at another folder, so this also shows that it did not
    // fall back to the Windows directory.
    EXPECT_EQ(w.drives_.ReadFile(kIniHost), old);
  }
}

}  // namespace
