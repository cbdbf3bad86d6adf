// The rename dialog, opened through the main window's Rename button.
#include <QApplication>
#include <QWidget>

#include "forms/Fchngdlg.h"
#include "forms/Sound1.h"
#include "tests/forms/dialogs/DialogsFixture.h"

namespace dialogstest {
namespace {

using vcl::MessageRequest;

const std::string kDing = "RIFF....WAVE ding";
const std::string kZap = "RIFF....WAVE zap";

class DialogsRenameTest : public DialogsTest {
 protected:
  // C:\SOUNDS with ding.wav and zap.wav, C:\KEEP empty; ding.wav selected.
  void SetUpWorld(const std::string& drivesIni = "") {
    MakeDrives(drivesIni);
    drives->WriteFile("c/sounds/ding.wav", kDing);
    drives->WriteFile("c/sounds/zap.wav", kZap);
    drives->MakeDir("c/keep");
    CreateWindows("c/sounds");
    SelectInMain("ding.wav");
    messages.clear();
  }
  // Opens the dialog, types the new name into the focused field and presses
  // Enter, as a user does.
  void RenameTo(const std::string& newName) {
    RunModal([] { frmSound->cmdRename->Click(); },
             [&](TForm* form) {
               EXPECT_EQ(FocusedControl(form), frmRename->txtDestName);
               EXPECT_EQ(frmRename->txtDestName->Text(), "");
               TypeText(frmRename->txtDestName, newName);
               EXPECT_EQ(frmRename->txtDestName->Text(), newName);
               PressKey(frmRename, Qt::Key_Return, frmRename->txtDestName);
             });
    EXPECT_EQ(shownForm, frmRename);
    EXPECT_FALSE(leftOpen) << "the dialog did not close";
  }
};

TEST_F(DialogsRenameTest, RenameReportsTheExpandedOldNameAndRefreshesTheMainWindow) {
  SetUpWorld();
  std::string shownOriginal;
  RunModal([] { frmSound->cmdRename->Click(); },
           [&](TForm*) { shownOriginal = frmRename->txtOriFile->Text(); });
  EXPECT_EQ(shownOriginal, "ding.wav");

  RenameTo("BELL.WAV");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "C:\\SOUNDS\\DING.WAV renamed to BELL.WAV");
  EXPECT_EQ(messages[0].caption, "Information");
  EXPECT_EQ(messages[0].icon, MessageRequest::Icon::Information);
  EXPECT_EQ(messages[0].buttons, std::vector<std::string>{"&OK"});
  EXPECT_FALSE(drives->Exists("c/sounds/ding.wav"));
  EXPECT_EQ(drives->ReadFile("c/sounds/BELL.WAV"), kDing);
  EXPECT_EQ(frmSound->filMain->Items(), (std::vector<std::string>{"bell.wav", "zap.wav"}));
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 2");
  EXPECT_EQ(frmSound->filMain->ItemIndex(), 0);
  EXPECT_EQ(InfoFirstLine(), "Filename: bell.wav");
}

TEST_F(DialogsRenameTest, SuccessfulRenamesChangeTheListAsTheNewNameSays) {
  struct Case {
    const char* newName;
    const char* hostAfter;  // where the file is afterwards
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      // Not matching *.wav: the file leaves the list.
      {"ding.txt", "c/sounds/ding.txt", {"zap.wav"}},
      // Another directory of the same drive: the file moves there.
      {"..\\keep\\ding.wav", "c/keep/ding.wav", {"zap.wav"}},
      {"c:\\keep\\ding.wav", "c/keep/ding.wav", {"zap.wav"}},
      // The new name keeps the case it was typed in on disk.
      {"alarm.wav", "c/sounds/alarm.wav", {"alarm.wav", "zap.wav"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newName);
    SetUpWorld();
    RenameTo(c.newName);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{
                                  std::string("C:\\SOUNDS\\DING.WAV renamed to ") + c.newName});
    EXPECT_FALSE(drives->Exists("c/sounds/ding.wav"));
    EXPECT_EQ(drives->ReadFile(c.hostAfter), kDing);
    EXPECT_EQ(frmSound->filMain->Items(), c.listed);
    EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: " + std::to_string(c.listed.size()));
    EXPECT_EQ(frmSound->filMain->ItemIndex(), 0);
    EXPECT_EQ(InfoFirstLine(), "Filename: " + c.listed[0]);
    TearDown();
    messages.clear();
  }
}

// Every refused rename tells the user, changes nothing on disk, leaves the
// main list as it was, and the dialog closes all the same. zap.wav, the
// second file, is renamed, so a refresh would show by selecting ding.wav.
TEST_F(DialogsRenameTest, RefusedRenamesSayFileNotRenamedAndChangeNothing) {
  const char* const newNames[] = {
      "",               // nothing typed
      "ding.wav",       // exists
      "DING.WAV",       // exists, in another case
      "..\\keep",       // an existing directory
      "d:\\zap.wav",    // another drive
      "nodir\\zap.wav"  // a directory that does not exist
  };
  for (const char* newName : newNames) {
    SCOPED_TRACE(std::string("new name '") + newName + "'");
    SetUpWorld("c=fixed,{root}/c\nd=fixed,{root}/d\n");
    drives->MakeDir("d");
    SelectInMain("zap.wav");
    RenameTo(newName);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "File not renamed!");
    EXPECT_EQ(messages[0].caption, "Information");
    EXPECT_EQ(messages[0].buttons, std::vector<std::string>{"&OK"});
    EXPECT_EQ(drives->ReadFile("c/sounds/ding.wav"), kDing);
    EXPECT_EQ(drives->ReadFile("c/sounds/zap.wav"), kZap);
    EXPECT_FALSE(drives->Exists("d/zap.wav"));
    EXPECT_TRUE(drives->Exists("c/keep"));
    EXPECT_FALSE(drives->Exists("c/keep/zap.wav"));
    EXPECT_EQ(frmSound->filMain->ItemIndex(), 1) << "the main window was refreshed";
    EXPECT_EQ(InfoFirstLine(), "Filename: zap.wav");
    TearDown();
    messages.clear();
  }
}

// Right after a start without a stored directory nothing is selected: the
// old name is empty and names the listed directory itself, which must never
// be renamed.
TEST_F(DialogsRenameTest, WithNoFileSelectedNothingIsRenamed) {
  MakeDrives();
  drives->WriteFile("c/sounds/ding.wav", kDing);
  CreateWindows("c/sounds");
  ASSERT_EQ(frmSound->filMain->FileName(), "");
  messages.clear();
  // A name beside the directory: the directory itself could be moved there.
  RenameTo("..\\moved");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"File not renamed!"});
  EXPECT_EQ(drives->ReadFile("c/sounds/ding.wav"), kDing);
  EXPECT_FALSE(drives->Exists("c/moved"));
  EXPECT_TRUE(drives->Exists("c/sounds/ding.wav"));
  EXPECT_EQ(frmSound->filMain->Directory(), "C:\\SOUNDS");
}

TEST_F(DialogsRenameTest, CancelAndEscapeChangeNothing) {
  for (bool byEscape : {false, true}) {
    SCOPED_TRACE(byEscape ? "Escape" : "Cancel button");
    SetUpWorld();
    TModalResult result = mrNone;
    RunModal([] { frmSound->cmdRename->Click(); },
             [&](TForm*) {
               TypeText(frmRename->txtDestName, "bell.wav");
               if (byEscape)
                 PressKey(frmRename, Qt::Key_Escape, frmRename->txtDestName);
               else
                 frmRename->cmdCancel->Click();
               result = frmRename->ModalResult();
             });
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(drives->ReadFile("c/sounds/ding.wav"), kDing);
    EXPECT_FALSE(drives->Exists("c/sounds/bell.wav"));
    TearDown();
    messages.clear();
  }
}

TEST_F(DialogsRenameTest, AccessKeysFocusTheirFieldsAndTheOriginalNameIsReadOnly) {
  SetUpWorld();
  RunModal([] { frmSound->cmdRename->Click(); },
           [&](TForm* form) {
             PressKey(form, Qt::Key_F, nullptr, Qt::AltModifier);
             EXPECT_EQ(FocusedControl(form), frmRename->txtOriFile);
             TypeText(frmRename->txtOriFile, "x");
             EXPECT_EQ(frmRename->txtOriFile->Text(), "ding.wav");
             PressKey(form, Qt::Key_T, nullptr, Qt::AltModifier);
             EXPECT_EQ(FocusedControl(form), frmRename->txtDestName);
           });
  EXPECT_TRUE(leftOpen);
  EXPECT_TRUE(messages.empty());
}

TEST_F(DialogsRenameTest, FormHasItsFixedLayout) {
  SetUpWorld();
  EXPECT_EQ(frmRename->Caption(), "Rename file");
  EXPECT_EQ(frmRename->ClientWidth(), 427);
  EXPECT_EQ(frmRename->ClientHeight(), 99);
  EXPECT_EQ(frmRename->BorderStyle(), TFormBorderStyle::bsDialog);
  EXPECT_TRUE(frmRename->BorderIcons().SystemMenu);
  EXPECT_FALSE(frmRename->BorderIcons().Minimize);
  EXPECT_FALSE(frmRename->BorderIcons().Maximize);
  EXPECT_EQ(frmRename->Font().Name, "System");
  EXPECT_EQ(frmRename->lblFrom->Caption(), "&From:");
  EXPECT_EQ(frmRename->lblTo->Caption(), "&To:");
  EXPECT_EQ(frmRename->lblFrom->FocusControl(), frmRename->txtOriFile);
  EXPECT_EQ(frmRename->lblTo->FocusControl(), frmRename->txtDestName);
  EXPECT_TRUE(frmRename->txtOriFile->ReadOnly());
  EXPECT_FALSE(frmRename->txtDestName->ReadOnly());
  EXPECT_EQ(frmRename->cmdOk->Caption(), "&Ok");
  EXPECT_EQ(frmRename->cmdOk->Kind(), TBitBtnKind::bkOK);
  EXPECT_EQ(frmRename->cmdOk->ModalResult(), mrOk);
  EXPECT_EQ(frmRename->cmdCancel->Caption(), "&Cancel");
  EXPECT_EQ(frmRename->cmdCancel->Kind(), TBitBtnKind::bkCancel);
  struct Box {
    TControl* control;
    int left, top, width, height, tabOrder;
  };
  const Box boxes[] = {
      {frmRename->txtOriFile, 56, 16, 257, 24, 3},
      {frmRename->txtDestName, 56, 48, 257, 24, 0},
      {frmRename->cmdOk, 328, 16, 89, 33, 1},
      {frmRename->cmdCancel, 328, 56, 89, 33, 2},
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.control->Name());
    EXPECT_EQ(b.control->Widget()->geometry(), QRect(b.left, b.top, b.width, b.height));
    EXPECT_EQ(b.control->Font().Name, "MS Sans Serif");
    EXPECT_EQ(b.control->Font().Height, -13);
    if (b.tabOrder >= 0) {
      EXPECT_EQ(b.control->TabOrder(), b.tabOrder);
    }
  }
  // The labels sit at their places and show their whole texts.
  for (TLabel* label : {frmRename->lblFrom, frmRename->lblTo}) {
    SCOPED_TRACE(label->Name());
    EXPECT_EQ(label->Widget()->pos(), QPoint(8, label == frmRename->lblFrom ? 16 : 48));
    EXPECT_GE(label->Widget()->width(), label->Widget()->sizeHint().width());
    EXPECT_EQ(label->Font().Name, "MS Sans Serif");
    EXPECT_EQ(label->Font().Height, -13);
  }
  for (TBitBtn* button : {frmRename->cmdOk, frmRename->cmdCancel})
    EXPECT_EQ(button->Style(), TButtonStyle::bsNew);
}

}  // namespace
}  // namespace dialogstest
