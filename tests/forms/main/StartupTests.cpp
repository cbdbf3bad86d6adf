// Start-up with the settings file in the Windows directory.
#include <unistd.h>

#include "forms/Sound1.h"
#include "tests/forms/main/MainWindowFixture.h"

namespace mainwindowtest {
namespace {

class StartupTest : public MainWindowTest {
 protected:
  // C:\START (where the program starts, no WAV files) and C:\WAVES with two.
  void MakeWorld() {
    MakeDrives();
    drives->MakeDir("c/start");
    drives->WriteFile("c/waves/kick.wav", "k");
    drives->WriteFile("c/waves/hat.wav", "h");
  }
  void WriteIni(const std::string& bytes, const std::string& hostName = "marlune.ini") {
    drives->WriteFile("c/windows/" + hostName, bytes);
  }
};

TEST_F(StartupTest, StoredDirectoryOpensWithItsFilesDescribed) {
  MakeWorld();
  WriteIni("[Defaults]\r\nDefDir=c:\\waves\r\n");
  CreateWindows("c/start", Dialogs::leftOut);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(frmSound->dirMain->Directory(), "c:\\waves");
  EXPECT_EQ(frmSound->filMain->Directory(), "C:\\WAVES");
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 2");
  EXPECT_EQ(frmSound->filMain->ItemIndex(), 0);
  EXPECT_EQ(InfoFirstLine(), "Filename: hat.wav");
  EXPECT_EQ(FileCommandsEnabled(), kAllEnabled);
  EXPECT_EQ(frmSound->drvMain->Drive(), 'c');
}

TEST_F(StartupTest, StoredDirectoryOnAnotherDriveMovesTheSelectorThere) {
  MakeDrives("c=fixed,{root}/c\nd=fixed,{root}/d\n");
  drives->MakeDir("c/start");
  drives->WriteFile("d/waves/kick.wav", "k");
  WriteIni("[Defaults]\r\nDefDir=d:\\waves\r\n");
  CreateWindows("c/start", Dialogs::leftOut);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(frmSound->dirMain->Directory(), "d:\\waves");
  EXPECT_EQ(frmSound->drvMain->Drive(), 'd');
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 1");
}

// Without the key the stored directory is "Error", which does not exist:
// the error report, and the rest of the start-up step skipped, so the count
// stays empty and the commands enabled although nothing is listed.
TEST_F(StartupTest, FileWithoutTheKeyReportsInvalidFilenameAndSkipsTheCount) {
  MakeWorld();
  WriteIni("[Defaults]\r\nOther=1\r\n");
  CreateWindows("c/start", Dialogs::leftOut);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].isErrorReport);
  EXPECT_EQ(messages[0].text, "Invalid filename.");
  EXPECT_EQ(messages[0].caption, "Belvane version 1.5");
  EXPECT_EQ(frmSound->dirMain->Directory(), "c:\\start");
  EXPECT_EQ(frmSound->filMain->Count(), 0);
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "");
  EXPECT_EQ(FileCommandsEnabled(), kAllEnabled);
  EXPECT_TRUE(frmSound->Visible());
}

TEST_F(StartupTest, StoredDirectoryThatVanishedIsReportedAndTheStartDirectoryKept) {
  MakeWorld();
  drives->WriteFile("c/start/beep.wav", "b");
  WriteIni("[Defaults]\r\nDefDir=c:\\gone\r\n");
  CreateWindows("c/start", Dialogs::leftOut);
  EXPECT_EQ(ErrorReports().size(), 1u);
  EXPECT_EQ(frmSound->dirMain->Directory(), "c:\\start");
  EXPECT_EQ(frmSound->filMain->Items(), std::vector<std::string>{"beep.wav"});
  EXPECT_EQ(frmSound->lblInfo->Caption(), "");
}

// Only an ordinary file is a settings file: a hidden one, or a link that
// leads nowhere, is passed over without a word.
struct NotASettingsFile {
  const char* name;
  void (*make)(const testsupport::TempDrives& drives);
};

const NotASettingsFile kNotSettingsFiles[] = {
    {"Hidden",
     [](const testsupport::TempDrives& d) {
       d.WriteFile("c/windows/.marlune.ini", "[Defaults]\r\nDefDir=c:\\waves\r\n");
     }},
    {"DanglingLink",
     [](const testsupport::TempDrives& d) {
       ASSERT_EQ(
           symlink(d.Host("c/windows/gone.ini").c_str(), d.Host("c/windows/marlune.ini").c_str()),
           0);
     }},
};

TEST_F(StartupTest, NoSettingsFileStartsOnTheStartDirectoryWithoutAWord) {
  for (const NotASettingsFile& c : kNotSettingsFiles) {
    SCOPED_TRACE(c.name);
    // A world of its own for each kind: end the last one first.
    TearDown();
    messages.clear();
    MakeWorld();
    c.make(*drives);
    CreateWindows("c/start", Dialogs::leftOut);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(frmSound->dirMain->Directory(), "c:\\start");
    EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 0");
    EXPECT_EQ(FileCommandsEnabled(), kAllDisabled);
  }
}

}  // namespace
}  // namespace mainwindowtest
