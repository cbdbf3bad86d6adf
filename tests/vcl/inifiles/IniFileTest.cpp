// TIniFile over real files in a throw-away drive table (C:\WINDOWS is the
// Windows directory).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>

#include "platform/vcl/IniFiles.h"
#include "platform/vcl/SysUtils.h"
#include "tests/support/TempDrives.h"

namespace {

constexpr const char* kIniHost = "c/windows/marlune.ini";

class IniFileTest : public ::testing::Test {
 protected:
  IniFileTest() { drives_.MakeDir("c/windows"); }
  testsupport::TempDrives drives_{"", "C:\\WINDOWS"};
};

TEST_F(IniFileTest, WriteCreatesTheFileAndReadGetsTheValueBack) {
  TIniFile("marlune.ini").WriteString("Defaults", "DefDir", "d:\\waves");
  EXPECT_EQ(drives_.ReadFile(kIniHost), "[Defaults]\r\nDefDir=d:\\waves\r\n");
  EXPECT_EQ(TIniFile("marlune.ini").ReadString("Defaults", "DefDir", "Error"), "d:\\waves");
}

TEST_F(IniFileTest, ReadGivesTheWholeValue) {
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

// Cases are shown by their name.
void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class IniFileRefusedTest : public IniFileTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(IniFileRefusedTest, WriteRaisesAndLeavesTheFile) {
  const RefusedCase& c = GetParam();
  const std::string old = "; mine\r\n[Defaults]\r\nDefDir=c:\\old\r\n";
  drives_.WriteFile(kIniHost, old);
  if (c.hostFileToLock) chmod(drives_.Host(c.hostFileToLock).c_str(), 0444);
  if (c.hostDirToLock) chmod(drives_.Host(c.hostDirToLock).c_str(), 0555);
  TIniFile ini(c.fileName);
  try {
    ini.WriteString("Defaults", "DefDir", "c:\\new");
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), std::string("Unable to write to ") + c.fileName);
  }
  EXPECT_EQ(drives_.ReadFile(kIniHost), old);
}

const RefusedCase kRefused[] = {
    {"ReadOnlyFile", "marlune.ini", nullptr, kIniHost},
    {"ReadOnlyDirectory", "marlune.ini", "c/windows", nullptr},
    {"MissingDirectoryNamedAsPassed", "c:\\nowhere\\marlune.ini", nullptr, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Table, IniFileRefusedTest, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
