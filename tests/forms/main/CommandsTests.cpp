// The commands: play, delete, the dialog openers, and closing the window.
#include <sys/stat.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

#include "forms/About1.h"
#include "forms/Fchngdlg.h"
#include "forms/Sound1.h"
#include "forms/Sound2.h"
#include "platform/vcl/Forms.h"
#include "tests/forms/main/MainWindowFixture.h"

namespace mainwindowtest {
namespace {

using vcl::MessageRequest;

class CommandsTest : public MainWindowTest {
 protected:
  // C:\SOUNDS with five WAV files.
  void MakeWorld(bool withDialogs = false) {
    MakeDrives();
    for (const char* name : {"bell", "ding", "gong", "horn", "zap"})
      drives->WriteFile(std::string("c/sounds/") + name + ".wav", name);
    drives->MakeDir("c/empty");
    CreateWindows("c/sounds", withDialogs ? Dialogs::created : Dialogs::leftOut);
  }
};

// --- Play -------------------------------------------------------------------

TEST_F(CommandsTest, PlayPassesTheSelectedFileAndAsyncAlone) {
  MakeWorld();
  ClickItem(frmSound->filMain, 1);
  frmSound->cmdPlay->Click();
  ASSERT_EQ(sound->calls.size(), 1u);
  EXPECT_EQ(sound->calls[0].name, "C:\\SOUNDS\\ding.wav");
  EXPECT_EQ(sound->calls[0].flags, 1u);
  EXPECT_TRUE(messages.empty()) << "the service's answer is not reported";
}

// Right after the start nothing is selected: the service gets the empty name.
TEST_F(CommandsTest, PlayWithNothingSelectedCallsTheServiceWithTheEmptyName) {
  MakeWorld();
  sound->result = false;
  frmSound->cmdPlay->Click();
  ASSERT_EQ(sound->calls.size(), 1u);
  EXPECT_EQ(sound->calls[0].name, "");
  EXPECT_TRUE(messages.empty());
}

TEST_F(CommandsTest, PlayOnAnEmptyListCallsNoService) {
  MakeWorld();
  frmSound->dirMain->SetDirectory("c:\\empty");
  ASSERT_EQ(frmSound->filMain->Count(), 0);
  frmSound->cmdPlayClick(frmSound->cmdPlay);
  DoubleClickItem(frmSound->filMain, 0);
  EXPECT_TRUE(sound->calls.empty());
}

TEST_F(CommandsTest, DoubleClickDescribesThenPlaysTheFile) {
  MakeWorld();
  DoubleClickItem(frmSound->filMain, 3);
  EXPECT_EQ(InfoFirstLine(), "Filename: horn.wav");
  ASSERT_EQ(sound->calls.size(), 1u);
  EXPECT_EQ(sound->calls[0].name, "C:\\SOUNDS\\horn.wav");
  EXPECT_EQ(sound->calls[0].flags, 1u);
}

// --- Delete -----------------------------------------------------------------

TEST_F(CommandsTest, DeleteAsksAboutTheFullPathAndNoKeepsEverything) {
  MakeWorld();
  ClickItem(frmSound->filMain, 1);
  const std::string info = frmSound->lblInfo->Caption();
  answers = {mrNo};
  frmSound->cmdDelete->Click();

  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Delete C:\\SOUNDS\\ding.wav?");
  EXPECT_EQ(messages[0].caption, "Confirm");
  EXPECT_EQ(messages[0].icon, MessageRequest::Icon::Question);
  EXPECT_EQ(messages[0].buttons, (std::vector<std::string>{"&Yes", "&No"}));
  EXPECT_TRUE(drives->Exists("c/sounds/ding.wav"));
  EXPECT_EQ(frmSound->filMain->ItemIndex(), 1);
  EXPECT_EQ(frmSound->lblInfo->Caption(), info);
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 5");
}

// Yes deletes and refreshes: the count drops and the first file is selected
// and described, whichever was selected before.
TEST_F(CommandsTest, DeleteAnsweredYesRemovesTheFileAndRefreshes) {
  MakeWorld();
  ClickItem(frmSound->filMain, 3);
  answers = {mrYes};
  frmSound->cmdDelete->Click();

  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Delete C:\\SOUNDS\\horn.wav?"});
  EXPECT_FALSE(drives->Exists("c/sounds/horn.wav"));
  EXPECT_EQ(frmSound->filMain->Items(),
            (std::vector<std::string>{"bell.wav", "ding.wav", "gong.wav", "zap.wav"}));
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 4");
  EXPECT_EQ(frmSound->filMain->ItemIndex(), 0);
  EXPECT_EQ(InfoFirstLine(), "Filename: bell.wav");
  EXPECT_EQ(FileCommandsEnabled(), kAllEnabled);
}

// A refused delete says so and re-reads nothing: a file added on the host
// meanwhile stays unlisted.
TEST_F(CommandsTest, DeleteOfAReadOnlyFileIsRefusedAndNothingIsReread) {
  MakeWorld();
  ASSERT_EQ(chmod(drives->Host("c/sounds/gong.wav").c_str(), 0444), 0);
  ClickItem(frmSound->filMain, 2);
  const std::string info = frmSound->lblInfo->Caption();
  drives->WriteFile("c/sounds/new.wav", "n");
  answers = {mrYes};
  frmSound->cmdDelete->Click();

  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].text, "There was a problem.  The file was not deleted");
  EXPECT_EQ(messages[1].caption, "Information");
  EXPECT_EQ(messages[1].icon, MessageRequest::Icon::Information);
  EXPECT_EQ(messages[1].buttons, std::vector<std::string>{"&OK"});
  EXPECT_TRUE(drives->Exists("c/sounds/gong.wav"));
  EXPECT_EQ(frmSound->filMain->Count(), 5);
  EXPECT_EQ(frmSound->filMain->ItemIndex(), 2);
  EXPECT_EQ(frmSound->lblInfo->Caption(), info);
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 5");
}

// With nothing selected the question names no file; Yes deletes nothing and
// ends in the refusal, the directory itself untouched.
TEST_F(CommandsTest, DeleteWithNothingSelectedDeletesNothing) {
  MakeWorld();
  answers = {mrYes};
  frmSound->cmdDelete->Click();
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                "Delete ?", "There was a problem.  The file was not deleted"}));
  EXPECT_TRUE(drives->Exists("c/sounds"));
  EXPECT_EQ(frmSound->filMain->Count(), 5);
}

TEST_F(CommandsTest, DeletingTheOnlyFileEmptiesTheWindow) {
  MakeDrives();
  drives->WriteFile("c/sounds/ding.wav", "d");
  CreateWindows("c/sounds", Dialogs::leftOut);
  ClickItem(frmSound->filMain, 0);
  answers = {mrYes};
  frmSound->cmdDelete->Click();
  EXPECT_FALSE(drives->Exists("c/sounds/ding.wav"));
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 0");
  EXPECT_EQ(frmSound->lblInfo->Caption(), "");
  EXPECT_EQ(FileCommandsEnabled(), kAllDisabled);
}

// --- The dialog openers ------------------------------------------------------

struct OpenerCase {
  const char* name;
  void (*open)();
  const char* caption;
  bool okVisible;
  bool copyVisible;
  const char* copyCaption;
};

const OpenerCase kOpeners[] = {
    {"Copy", [] { frmSound->cmdCopy->Click(); }, "Copy files", false, true, "&Copy"},
    {"Move", [] { frmSound->cmdMove->Click(); }, "Move files", false, true, "Mo&ve"},
    {"Configure", [] { frmSound->mnuConfigPath->Click(); }, "Configure path", true, false, nullptr},
};

TEST_F(CommandsTest, OpenersPutTheDestinationDialogIntoItsMode) {
  MakeWorld(/*withDialogs=*/true);
  ClickItem(frmSound->filMain, 1);
  // Configure last and first again: it leaves the action button's caption
  // as the mode before it set it.
  for (const OpenerCase* c : {&kOpeners[0], &kOpeners[2], &kOpeners[1], &kOpeners[2]}) {
    SCOPED_TRACE(c->name);
    const std::string captionBefore = frmCopy->cmdCopy->Caption();
    TForm* shown = nullptr;
    vcl::testing::SetModalHook([&](TForm* form) {
      shown = form;
      EXPECT_EQ(form->Caption(), c->caption);
      EXPECT_EQ(frmCopy->cmdOK->Visible(), c->okVisible);
      EXPECT_EQ(frmCopy->cmdCopy->Visible(), c->copyVisible);
      EXPECT_EQ(frmCopy->cmdCopy->Caption(), c->copyCaption ? c->copyCaption : captionBefore);
      form->SetModalResult(mrCancel);
    });
    c->open();
    vcl::testing::SetModalHook(nullptr);
    EXPECT_EQ(shown, frmCopy);
  }
}

TEST_F(CommandsTest, RenameOpensWithTheSelectedNameAndAnEmptyNewName) {
  MakeWorld(/*withDialogs=*/true);
  ClickItem(frmSound->filMain, 4);
  frmRename->txtDestName->SetText("left over");
  TForm* shown = nullptr;
  vcl::testing::SetModalHook([&](TForm* form) {
    shown = form;
    EXPECT_EQ(frmRename->txtOriFile->Text(), "zap.wav");
    EXPECT_EQ(frmRename->txtDestName->Text(), "");
    EXPECT_EQ(frmRename->ActiveControl(), frmRename->txtDestName);
    form->SetModalResult(mrCancel);
  });
  frmSound->cmdRename->Click();
  vcl::testing::SetModalHook(nullptr);
  EXPECT_EQ(shown, frmRename);
  EXPECT_TRUE(drives->Exists("c/sounds/zap.wav"));
}

TEST_F(CommandsTest, HelpAboutShowsTheAboutBox) {
  MakeWorld(/*withDialogs=*/true);
  TForm* shown = nullptr;
  vcl::testing::SetModalHook([&](TForm* form) {
    shown = form;
    form->SetModalResult(mrOk);
  });
  frmSound->mnuHelpAbout->Click();
  vcl::testing::SetModalHook(nullptr);
  EXPECT_EQ(shown, AboutBox);
  EXPECT_TRUE(frmSound->Visible());
}

// --- Closing ------------------------------------------------------------------

// Each way of closing ends the application's loop with status 0 after the
// four windows are gone. The run happens in a child process, since ending the
// loop is final for an application object.
struct CloseCase {
  const char* name;
  void (*close)();
};

const CloseCase kCloses[] = {
    {"CloseButton", [] { frmSound->cmdClose->Click(); }},
    {"FileExit", [] { frmSound->mnuFileExit->Click(); }},
    {"CloseBox", [] { frmSound->Widget()->window()->close(); }},
};

TEST_F(CommandsTest, EveryWayOfClosingEndsTheLoopAndDestroysTheWindows) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const CloseCase& c : kCloses) {
    SCOPED_TRACE(c.name);
    auto run = [&] {
      MakeWorld(/*withDialogs=*/true);
      // Only a loop that never ends meets this: fail rather than hang.
      QTimer::singleShot(60000, [] { std::_Exit(5); });
      QTimer::singleShot(0, [&c] {
        if (!frmSound->Visible()) std::_Exit(3);
        c.close();
      });
      const int status = Application->Run();
      const int code = Application->Forms().empty() ? status : 4;
      // _Exit runs no destructors: the child's drives go by hand.
      drives.reset();
      std::_Exit(code);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace mainwindowtest
