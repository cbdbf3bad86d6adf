// The run-time's file routines over the DOS view of a temporary drive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "platform/dos/Dos.h"
#include "platform/dos/Search.h"
#include "platform/dos/TimeStamps.h"
#include "platform/sysutils/SysUtils.h"
#include "tests/support/InOutErrors.h"
#include "tests/support/TempDrives.h"

namespace {

using testsupport::TempDrives;

// c: and d: on two folders of one temporary tree.
class SysUtilsFiles : public ::testing::Test {
 protected:
  // Builds the tree that the tests share, then calls StartIn last, so that the DOS view is reset
  // once the folders exist and begins at C:\, the host folder c.
  SysUtilsFiles() : drives_("c=fixed,{root}/c\nd=fixed,{root}/d\n") {
    drives_.MakeDir("d");
    drives_.WriteFile("c/sounds/ding.wav", "ding");
    drives_.WriteFile("c/sounds/ro.wav", "ro");
    // Host mode 0444 is what the tests expect to see as faReadOnly.
    chmod(drives_.Host("c/sounds/ro.wav").c_str(), 0444);
    drives_.WriteFile("c/sounds/.hidden.wav", "hidden");
    // A folder with a .wav name, so a check that went by the extension alone would take it for a
    // file.
    drives_.MakeDir("c/sounds/sub.wav");
    drives_.StartIn("c");
  }
  // The DOS name the view gives a host name in a directory.
  std::string AliasOf(const std::string& dosDir, const std::string& hostName) {
    // faAnyFile brings hidden entries and folders into the search too; the match is on the host
    // name, because the DOS name is what is being looked up.
    const dos::Result<std::vector<dos::Entry>> entries =
        dos::FindEntries(dosDir + "\\*.*", dos::faAnyFile);
    for (const auto& e : entries.value)
      if (e.hostName == hostName) return dosDir + "\\" + e.dosName;
    // This marks the test failed but lets it run on. Without it, the empty name returned would
    // satisfy checks such as EXPECT_FALSE(FileExists("")) and hide the missing alias.
    ADD_FAILURE() << "no alias for " << hostName;
    return "";
  }
  TempDrives drives_;
};

TEST(SysUtilsFileNames, ExtractFileNameTakesWhatFollowsTheLastSeparator) {
  struct Case {
    const char *path, *name;
  };
  // Both the backslash and the drive colon end the folder part, a path ending in a separator gives
  // an empty name, and the letters keep their case.
  for (Case c :
       {Case{"C:\\SOUNDS\\ding.wav", "ding.wav"}, Case{"C:ding.wav", "ding.wav"},
        Case{"ding.wav", "ding.wav"}, Case{"C:\\", ""}, Case{"C:\\A.B\\C", "C"}, Case{"", ""}})
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
}

TEST_F(SysUtilsFiles, ExpandFileNameUsesTheCurrentDirectory) {
  ChDir("C:\\SOUNDS");
  EXPECT_EQ(GetDir(), "C:\\SOUNDS");
  EXPECT_EQ(ExpandFileName("ding.wav"), "C:\\SOUNDS\\DING.WAV");
  // X.WAV does not exist, so expansion must not depend on finding the file.
  EXPECT_EQ(ExpandFileName("..\\x.wav"), "C:\\X.WAV");
  // A bare drive letter stands for that drive's current directory, still the root here since only
  // C: was changed.
  EXPECT_EQ(ExpandFileName("d:"), "D:\\");
}

TEST_F(SysUtilsFiles, ChDirRaisesTheIoError) {
  EXPECT_THAT([] { ChDir("C:\\NOWHERE"); }, testsupport::ThrowsInOutError(3, "Invalid filename"));
  EXPECT_EQ(GetDir(), "C:\\");  // unchanged
}

TEST_F(SysUtilsFiles, FileExistsSeesOrdinaryFilesOnly) {
  EXPECT_TRUE(FileExists("C:\\SOUNDS\\DING.WAV"));
  EXPECT_TRUE(FileExists("c:\\sounds\\ding.wav"));
  EXPECT_TRUE(FileExists("C:\\SOUNDS\\RO.WAV"));  // read-only is ordinary
  EXPECT_FALSE(FileExists(AliasOf("C:\\SOUNDS", ".hidden.wav")));
  EXPECT_FALSE(FileExists("C:\\SOUNDS\\SUB.WAV"));  // a directory
  EXPECT_FALSE(FileExists("C:\\SOUNDS\\MISSING.WAV"));
  EXPECT_FALSE(FileExists("C:\\SOUNDS\\*.WAV"));  // a pattern is no file
  EXPECT_FALSE(FileExists(""));
}

TEST_F(SysUtilsFiles, FileAgeIsTheDosStampOfAnOrdinaryFile) {
  struct tm local {};
  // tm_year counts from 1900 and tm_mon from 0, so this is 7 March 1996, 14:05:11 local time;
  // tm_isdst of -1 leaves daylight saving to mktime.
  local.tm_year = 96;
  local.tm_mon = 2;
  local.tm_mday = 7;
  local.tm_hour = 14;
  local.tm_min = 5;
  local.tm_sec = 11;
  local.tm_isdst = -1;
  const time_t t = mktime(&local);
  std::filesystem::last_write_time(
      drives_.Host("c/sounds/ding.wav"),
      std::filesystem::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(t)));
  EXPECT_EQ(FileAge("C:\\SOUNDS\\DING.WAV"), static_cast<int32_t>(dos::PackTime(t)));
  // DOS stamps hold seconds in steps of two: 11 is stored as 5 and read back as 10, hence the 10
  // in EncodeTime.
  EXPECT_DOUBLE_EQ(FileDateToDateTime(FileAge("C:\\SOUNDS\\DING.WAV")),
                   EncodeDate(1996, 3, 7) + EncodeTime(14, 5, 10, 0));
  EXPECT_EQ(FileAge(AliasOf("C:\\SOUNDS", ".hidden.wav")), -1);
  EXPECT_EQ(FileAge("C:\\SOUNDS\\SUB.WAV"), -1);
  EXPECT_EQ(FileAge("C:\\SOUNDS\\MISSING.WAV"), -1);
}

TEST_F(SysUtilsFiles, FileGetAttr) {
  // The mask drops other attribute bits, so this checks that read-only is set and directory is
  // clear.
  EXPECT_EQ(FileGetAttr("C:\\SOUNDS\\RO.WAV") & (dos::faReadOnly | dos::faDirectory),
            dos::faReadOnly);
  EXPECT_EQ(FileGetAttr("C:\\SOUNDS\\SUB.WAV") & dos::faDirectory, dos::faDirectory);
  EXPECT_LT(FileGetAttr("C:\\SOUNDS\\MISSING.WAV"), 0);
}

TEST_F(SysUtilsFiles, RenameFile) {
  EXPECT_TRUE(RenameFile("C:\\SOUNDS\\DING.WAV", "C:\\SOUNDS\\bell.wav"));
  EXPECT_EQ(drives_.ReadFile("c/sounds/bell.wav"), "ding");
  EXPECT_FALSE(drives_.Exists("c/sounds/ding.wav"));

  // Never over an existing file, never across drives, never a directory.
  EXPECT_FALSE(RenameFile("C:\\SOUNDS\\BELL.WAV", "C:\\SOUNDS\\RO.WAV"));
  // A plain POSIX rename would silently replace the target, so both files' contents are checked.
  EXPECT_EQ(drives_.ReadFile("c/sounds/bell.wav"), "ding");
  EXPECT_EQ(drives_.ReadFile("c/sounds/ro.wav"), "ro");
  EXPECT_FALSE(RenameFile("C:\\SOUNDS\\BELL.WAV", "D:\\BELL.WAV"));
  EXPECT_FALSE(RenameFile("C:\\SOUNDS\\MISSING.WAV", "C:\\SOUNDS\\X.WAV"));
  EXPECT_FALSE(RenameFile("C:\\SOUNDS\\BELL.WAV", ""));
  ChDir("C:\\SOUNDS");
  // An empty old name is the current directory itself.
  EXPECT_FALSE(RenameFile("", "C:\\SOUNDS\\MOVED"));
  // Still reachable under its old path, so the current directory was not moved.
  EXPECT_TRUE(drives_.Exists("c/sounds/sub.wav"));
  EXPECT_FALSE(drives_.Exists("c/sounds/MOVED"));
  // A bare new name stays in the current directory.
  EXPECT_TRUE(RenameFile("BELL.WAV", "gong.wav"));
  EXPECT_EQ(drives_.ReadFile("c/sounds/gong.wav"), "ding");
}

TEST_F(SysUtilsFiles, DeleteFile) {
  EXPECT_TRUE(DeleteFile("C:\\SOUNDS\\DING.WAV"));
  EXPECT_FALSE(drives_.Exists("c/sounds/ding.wav"));
  EXPECT_FALSE(DeleteFile("C:\\SOUNDS\\DING.WAV"));
  // On the host, deletion depends on the folder's permissions, not the file's mode, so the refusal
  // has to come from the routine honouring the read-only attribute.
  EXPECT_FALSE(DeleteFile("C:\\SOUNDS\\RO.WAV"));
  EXPECT_TRUE(drives_.Exists("c/sounds/ro.wav"));
}

}  // namespace
