// Start-up on a folder or file named on the command line, and start-up
// without a settings folder.
#include <stdlib.h>

#include "forms/Sound1.h"
#include "forms/Sound2.h"
#include "tests/forms/main/MainWindowFixture.h"

namespace mainwindowtest {
namespace {

const char kStoredIni[] = "[Defaults]\r\nDefDir=c:\\waves\r\n";

class StartPlaceTest : public MainWindowTest {
 protected:
  // C:\START (where the program starts), C:\WAVES (the stored default, two
  // files) and C:\LOOPS (three files, one with a long name).
  void MakeWorld() {
    MakeDrives();
    drives->MakeDir("c/start");
    drives->WriteFile("c/waves/kick.wav", "k");
    drives->WriteFile("c/waves/hat.wav", "h");
    drives->WriteFile("c/loops/beat.wav", "b");
    drives->WriteFile("c/loops/Long Drum Loop.wav", "l");
    drives->WriteFile("c/loops/zap.wav", "z");
    drives->WriteFile("c/windows/marlune.ini", kStoredIni);
  }
  void TearDown() override {
    Application->SetStartPath("");
    MainWindowTest::TearDown();
  }
};

TEST_F(StartPlaceTest, FolderTakesTheStoredDirectorysPlaceForThisRun) {
  MakeWorld();
  Application->SetStartPath(drives->Host("c/loops"));
  CreateWindows("c/start", Dialogs::leftOut);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Application->StartProblem(), "");
  EXPECT_EQ(frmSound->dirMain->Directory(), "c:\\loops");
  const std::vector<std::string>& items = frmSound->filMain->Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], "beat.wav");
  EXPECT_EQ(items[2], "zap.wav");
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 3");
  EXPECT_EQ(InfoFirstLine(), "Filename: beat.wav");
  EXPECT_EQ(FileCommandsEnabled(), kAllEnabled);
  EXPECT_EQ(IniBytes(), kStoredIni);
}

TEST_F(StartPlaceTest, FileOpensOnItsFolderWithItSelected) {
  const struct {
    const char* label;
    const char* file;
    const char* startIn;
    const char* directory;
    const char* count;
    int index;
  } cases[] = {
      {"another folder", "c/loops/zap.wav", "c/start", "c:\\loops", "3", 2},
      {"a long host name", "c/loops/Long Drum Loop.wav", "c/start", "c:\\loops", "3", 1},
      {"the start folder itself", "c/loops/zap.wav", "c/loops", "c:\\loops", "3", 2},
      // The root itself, not the drive's current folder (c:\start here).
      {"a drive's root", "c/top.wav", "c/start", "c:\\", "1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    MakeWorld();
    drives->WriteFile("c/top.wav", "t");
    Application->SetStartPath(drives->Host(c.file));
    CreateWindows(c.startIn, Dialogs::leftOut);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(frmSound->dirMain->Directory(), c.directory);
    EXPECT_EQ(frmSound->lblNumWavs->Caption(), std::string("Total wav's: ") + c.count);
    EXPECT_EQ(frmSound->filMain->ItemIndex(), c.index);
    ASSERT_LT(c.index, static_cast<int>(frmSound->filMain->Items().size()));
    EXPECT_EQ(InfoFirstLine(), "Filename: " + frmSound->filMain->Items()[c.index]);
    EXPECT_EQ(FileCommandsEnabled(), kAllEnabled);
    TearDown();
  }
}

// Each is told (Run shows it over the main window), and the start goes on
// as if nothing had been named: on the stored directory.
TEST_F(StartPlaceTest, PathThatCannotBeOpenedIsToldAndTheUsualStartFollows) {
  const struct {
    const char* label;
    std::string (*path)(const TempDrives& d);
    const char* reason;
  } cases[] = {
      {"missing", [](const TempDrives& d) { return d.Host("c/gone"); },
       "there is no such folder or file"},
      {"outside every drive", [](const TempDrives& d) { return d.MakeDir("outside"); },
       "it lies outside every drive of"},
      {"neither folder nor .wav",
       [](const TempDrives& d) { return d.WriteFile("c/loops/notes.txt", "n"); },
       "it is neither a folder nor a .wav file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    MakeWorld();
    const std::string path = c.path(*drives);
    Application->SetStartPath(path);
    CreateWindows("c/start", Dialogs::leftOut);
    const std::string problem = Application->StartProblem();
    EXPECT_EQ(problem.rfind("Cannot open " + path + ": " + c.reason, 0), 0u) << problem;
    EXPECT_EQ(problem.back(), '.');
    EXPECT_EQ(frmSound->dirMain->Directory(), "c:\\waves");
    EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 2");
    TearDown();
  }
}

// A read-only home or a full disk: the window opens all the same, and only
// saving the default directory fails, with the program's own message.
TEST_F(StartPlaceTest, WithoutASettingsFolderTheWindowOpensAndSavingTheDefaultFails) {
  MakeDrives();
  drives->WriteFile("c/sounds/ding.wav", "d");
  drives->WriteFile("plain", "x");
  setenv("XDG_CONFIG_HOME", drives->Host("plain/config").c_str(), 1);
  CreateWindows("c/sounds");
  EXPECT_TRUE(frmSound->Visible());
  EXPECT_TRUE(ErrorReports().empty());
  EXPECT_EQ(frmSound->filMain->Items(), std::vector<std::string>{"ding.wav"});
  RunModal([] { frmSound->mnuConfigPath->Click(); },
           [&](TForm*) {
             frmCopy->cmdOK->Click();
             EXPECT_TRUE(frmCopy->Visible());
           });
  EXPECT_TRUE(leftOpen);
  EXPECT_EQ(ErrorReports(), std::vector<std::string>{"Unable to write to marlune.ini."});
  EXPECT_FALSE(drives->Exists("plain/config"));
}

}  // namespace
}  // namespace mainwindowtest
