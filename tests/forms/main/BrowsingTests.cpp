// Browsing: the start directory, directory and drive changes, and a drive
// without a disk.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "forms/Sound1.h"
#include "tests/forms/main/MainWindowFixture.h"

namespace mainwindowtest {
namespace {

using vcl::MessageRequest;

class BrowsingTest : public MainWindowTest {
 protected:
  // C:\SOUNDS with three WAV files (and a text file the mask leaves out),
  // C:\EMPTY without any.
  void MakeWorld(const std::string& drivesIni = "") {
    MakeDrives(drivesIni);
    drives->WriteFile("c/sounds/zap.wav", "zzz");
    drives->WriteFile("c/sounds/Bell.wav", "bb");
    drives->WriteFile("c/sounds/ding.wav", "d");
    drives->WriteFile("c/sounds/notes.txt", "not a sound");
    drives->MakeDir("c/empty");
  }
};

TEST_F(BrowsingTest, StartInDirectoryWithFilesCountsThemAndSelectsNothing) {
  MakeWorld();
  CreateWindows("c/sounds", Dialogs::leftOut);
  EXPECT_EQ(frmSound->dirMain->Directory(), "c:\\sounds");
  EXPECT_EQ(frmSound->filMain->Items(),
            (std::vector<std::string>{"bell.wav", "ding.wav", "zap.wav"}));
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 3");
  EXPECT_EQ(frmSound->filMain->ItemIndex(), -1);
  EXPECT_EQ(frmSound->lblInfo->Caption(), "");
  EXPECT_EQ(FileCommandsEnabled(), kAllEnabled);
  EXPECT_EQ(frmSound->drvMain->Drive(), 'c');
  EXPECT_TRUE(messages.empty());
}

TEST_F(BrowsingTest, EmptyDirectoryDisablesTheFileCommandsOnly) {
  MakeWorld();
  CreateWindows("c/empty", Dialogs::leftOut);
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 0");
  EXPECT_EQ(frmSound->lblInfo->Caption(), "");
  EXPECT_EQ(FileCommandsEnabled(), kAllDisabled);
  EXPECT_TRUE(frmSound->cmdClose->Enabled());
  for (TMenuItem* item : {frmSound->mnuFileExit, frmSound->mnuConfigPath, frmSound->mnuHelpAbout})
    EXPECT_TRUE(item->Enabled()) << item->Caption();
}

// Each directory change re-lists, and with files selects and describes the
// first one; the file commands follow whether there is a file.
TEST_F(BrowsingTest, DirectoryChangesRelistAndDescribeTheFirstFile) {
  MakeWorld();
  CreateWindows("c/empty", Dialogs::leftOut);
  ASSERT_EQ(FileCommandsEnabled(), kAllDisabled);

  frmSound->dirMain->SetDirectory("c:\\sounds");
  EXPECT_EQ(frmSound->filMain->Directory(), "C:\\SOUNDS");
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 3");
  EXPECT_EQ(frmSound->filMain->ItemIndex(), 0);
  EXPECT_EQ(InfoFirstLine(), "Filename: bell.wav");
  EXPECT_EQ(FileCommandsEnabled(), kAllEnabled);

  frmSound->dirMain->SetDirectory("c:\\empty");
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 0");
  EXPECT_EQ(frmSound->lblInfo->Caption(), "");
  EXPECT_EQ(FileCommandsEnabled(), kAllDisabled);
  EXPECT_TRUE(messages.empty());
}

TEST_F(BrowsingTest, OpeningADirectoryEntryOfTheListFollowsIt) {
  MakeWorld();
  CreateWindows("c", Dialogs::leftOut);
  const auto texts = frmSound->dirMain->ItemTexts();
  int sounds = -1;
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i].find("sounds") != std::string::npos) sounds = static_cast<int>(i);
  ASSERT_GE(sounds, 0);
  frmSound->dirMain->OpenItem(sounds);
  EXPECT_EQ(frmSound->dirMain->Directory(), "c:\\sounds");
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 3");
  EXPECT_EQ(InfoFirstLine(), "Filename: bell.wav");
}

// A pick in the selector moves the list to that drive's current directory
// and the file list with it.
TEST_F(BrowsingTest, PickingAnotherDriveFollowsItsCurrentDirectory) {
  MakeWorld("c=fixed,{root}/c\nd=fixed,{root}/d,WAVES\n");
  drives->WriteFile("d/kick.wav", "k");
  drives->WriteFile("d/hat.wav", "h");
  CreateWindows("c/empty", Dialogs::leftOut);
  ASSERT_EQ(FileCommandsEnabled(), kAllDisabled);

  QComboBox* combo = ComboBox(frmSound->drvMain);
  ASSERT_NE(combo, nullptr);
  // From c: one step down is d: (drive letters in order).
  QTest::keyClick(combo, Qt::Key_Down);
  QApplication::processEvents();

  EXPECT_EQ(frmSound->drvMain->Drive(), 'd');
  EXPECT_EQ(frmSound->dirMain->Directory(), "d:\\");
  EXPECT_EQ(frmSound->filMain->Directory(), "D:\\");
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 2");
  EXPECT_EQ(InfoFirstLine(), "Filename: hat.wav");
  EXPECT_EQ(FileCommandsEnabled(), kAllEnabled);
  EXPECT_TRUE(messages.empty());
}

// A floppy drive without a disk: one box, and everything stays where it was,
// the selector included.
TEST_F(BrowsingTest, DriveWithoutDiskAsksForADiskAndKeepsEverything) {
  MakeWorld("a=floppy,{root}/no-disk\nc=fixed,{root}/c\n");
  CreateWindows("c/sounds", Dialogs::leftOut);
  ClickItem(frmSound->filMain, 1);
  ASSERT_EQ(InfoFirstLine(), "Filename: ding.wav");
  const std::string info = frmSound->lblInfo->Caption();
  messages.clear();

  QComboBox* combo = ComboBox(frmSound->drvMain);
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->currentIndex(), 1);
  QTest::keyClick(combo, Qt::Key_Up);  // onto a:
  QApplication::processEvents();

  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Please insert a disk.");
  EXPECT_EQ(messages[0].caption, "Information");
  EXPECT_EQ(messages[0].icon, MessageRequest::Icon::Information);
  EXPECT_EQ(messages[0].buttons, std::vector<std::string>{"&OK"});
  EXPECT_FALSE(messages[0].isErrorReport);

  EXPECT_EQ(frmSound->drvMain->Drive(), 'c');
  EXPECT_EQ(combo->currentIndex(), 1) << "the selector still shows the drive it could not enter";
  EXPECT_EQ(frmSound->dirMain->Directory(), "c:\\sounds");
  EXPECT_EQ(frmSound->filMain->Directory(), "C:\\SOUNDS");
  EXPECT_EQ(frmSound->filMain->Count(), 3);
  EXPECT_EQ(frmSound->filMain->ItemIndex(), 1);
  EXPECT_EQ(frmSound->lblInfo->Caption(), info);
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 3");

  // The selector works on afterwards: the same pick asks again.
  messages.clear();
  QTest::keyClick(combo, Qt::Key_Up);
  QApplication::processEvents();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Please insert a disk."});
  EXPECT_TRUE(ErrorReports().empty());
}

// Clicking and moving the selection by keyboard describe the file pointed at.
TEST_F(BrowsingTest, ClickAndArrowKeysDescribeTheFilePointedAt) {
  MakeWorld();
  CreateWindows("c/sounds", Dialogs::leftOut);
  ClickItem(frmSound->filMain, 2);
  EXPECT_EQ(InfoFirstLine(), "Filename: zap.wav");
  QTest::keyClick(ItemView(frmSound->filMain), Qt::Key_Up);
  QApplication::processEvents();
  EXPECT_EQ(frmSound->filMain->ItemIndex(), 1);
  EXPECT_EQ(InfoFirstLine(), "Filename: ding.wav");
}

}  // namespace
}  // namespace mainwindowtest
