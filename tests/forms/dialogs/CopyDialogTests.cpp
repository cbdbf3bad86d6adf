// The destination dialog: copy, move and configure, opened through the main
// window's commands as a user opens it.
#include <sys/stat.h>

#include <QApplication>
#include <QWidget>

#include "forms/Sound1.h"
#include "forms/Sound2.h"
#include "tests/forms/dialogs/DialogsFixture.h"

namespace dialogstest {
namespace {

using vcl::MessageRequest;

// The two contents differ in text and length, so a target file read back as kDing can only hold
// the bytes of ding.wav and not those of its neighbour.
const std::string kDing = "RIFF....WAVE ding";
const std::string kBell = "RIFF....WAVE bell, a little longer";

// Each test follows one path: build the drives and windows, queue replies in answers, then let
// RunModal open the dialog through a main window command and run a lambda while it is showing.
// Checks on the open dialog, such as its modal result, belong inside the lambda. Checks on
// shownForm, leftOpen, messages, the disk and the main window come after RunModal returns. All
// windows are reached through the program's global form pointers, so state left on frmCopy carries
// over from one opening to the next within a test.
class DialogsCopyTest : public DialogsTest {
 protected:
  // C:\SOUNDS with bell.wav, ding.wav and zap.wav; C:\TARGET and C:\WAVES
  // empty; ding.wav selected in the main window.
  void SetUpWorld(const std::string& drivesIni = "") {
    MakeDrives(drivesIni);
    drives->WriteFile("c/sounds/bell.wav", kBell);
    drives->WriteFile("c/sounds/ding.wav", kDing);
    drives->WriteFile("c/sounds/zap.wav", "RIFF....WAVE zap");
    drives->MakeDir("c/target");
    drives->MakeDir("c/Waves");
    // The files have to exist before the windows do, so that the main window can list them and
    // SelectInMain finds ding.wav.
    CreateWindows("c/sounds");
    // In the sorted list ding.wav has index 1, between bell.wav at 0 and zap.wav at 2. A selection
    // that jumps back to index 0 therefore stands out.
    SelectInMain("ding.wav");
    // Drops whatever start-up and selection reported, so that a test counts only the messages of
    // its own steps.
    messages.clear();
  }
  // These are static and take no arguments, so their addresses fit the plain function pointers in
  // the case tables below as well as a direct call to RunModal.
  static void OpenCopy() { frmSound->cmdCopy->Click(); }
  static void OpenMove() { frmSound->cmdMove->Click(); }
  static void OpenConfigure() { frmSound->mnuConfigPath->Click(); }
};

TEST_F(DialogsCopyTest, CopyAnsweredNoStaysOpenAndYesCopiesWithoutRefreshingTheMainWindow) {
  SetUpWorld();
  // Replies are used up in order: the first click on the button gets No, the second gets Yes.
  answers = {mrNo, mrYes};
  RunModal(OpenCopy, [&](TForm*) {
    frmCopy->dirCopy->SetDirectory("c:\\target");
    frmCopy->cmdCopy->Click();
    EXPECT_FALSE(drives->Exists("c/target/ding.wav")) << "copied although answered No";
    // A modal result of mrNone keeps the modal loop running, so the same showing can take the
    // second click.
    EXPECT_EQ(frmCopy->ModalResult(), mrNone);
    EXPECT_TRUE(frmCopy->Visible());
    frmCopy->cmdCopy->Click();
  });
  EXPECT_EQ(shownForm, frmCopy);
  EXPECT_FALSE(leftOpen) << "the dialog did not close after the copy";
  EXPECT_FALSE(frmCopy->Visible());

  // This has to be an ASSERT: with no messages at all the loop below would run zero times and pass
  // without checking anything.
  ASSERT_EQ(messages.size(), 2u);
  for (const MessageRequest& m : messages) {
    // The source directory appears in the main list's upper case, while the target appears just as
    // it was set on the directory list.
    EXPECT_EQ(m.text, "Copy C:\\SOUNDS\\ding.wav to c:\\target?");
    EXPECT_EQ(m.caption, "Confirm");
    EXPECT_EQ(m.icon, MessageRequest::Icon::Question);
    EXPECT_EQ(m.buttons, (std::vector<std::string>{"&Yes", "&No"}));
  }
  EXPECT_EQ(drives->ReadFile("c/target/ding.wav"), kDing);
  // The source must survive, which is what sets a copy apart from a move.
  EXPECT_EQ(drives->ReadFile("c/sounds/ding.wav"), kDing);
  // A refresh would have selected the first file, bell.wav.
  EXPECT_EQ(frmSound->filMain->ItemIndex(), 1);
  EXPECT_EQ(InfoFirstLine(), "Filename: ding.wav");
}

TEST_F(DialogsCopyTest, MoveAnsweredNoStaysOpenAndYesMovesAndRefreshesTheMainWindow) {
  SetUpWorld();
  answers = {mrNo, mrYes};
  RunModal(OpenMove, [&](TForm*) {
    frmCopy->dirCopy->SetDirectory("c:\\target");
    frmCopy->cmdCopy->Click();
    EXPECT_TRUE(drives->Exists("c/sounds/ding.wav")) << "moved although answered No";
    EXPECT_EQ(frmCopy->ModalResult(), mrNone);
    frmCopy->cmdCopy->Click();
  });
  EXPECT_FALSE(leftOpen);
  EXPECT_FALSE(frmCopy->Visible());

  ASSERT_EQ(messages.size(), 2u);
  for (const MessageRequest& m : messages) {
    EXPECT_EQ(m.text, "Move C:\\SOUNDS\\ding.wav to c:\\target?");
    // The move question differs from the copy question in more than its verb: it uses the
    // Information caption and icon, where copying uses Confirm and the question icon.
    EXPECT_EQ(m.caption, "Information");
    EXPECT_EQ(m.icon, MessageRequest::Icon::Information);
    EXPECT_EQ(m.buttons, (std::vector<std::string>{"&Yes", "&No"}));
  }
  EXPECT_FALSE(drives->Exists("c/sounds/ding.wav"));
  EXPECT_EQ(drives->ReadFile("c/target/ding.wav"), kDing);
  // Unlike a copy, a move takes a file out of the listed directory, so the main window has to read
  // it again: three files become two and the selection falls to the first.
  EXPECT_EQ(frmSound->filMain->Items(), (std::vector<std::string>{"bell.wav", "zap.wav"}));
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 2");
  EXPECT_EQ(frmSound->filMain->ItemIndex(), 0);
  EXPECT_EQ(InfoFirstLine(), "Filename: bell.wav");
  EXPECT_EQ(FileCommandsEnabled(), std::vector<bool>(5, true));
}

// SetUpWorld is not used here because its bell.wav and zap.wav would keep the list from becoming
// empty.
TEST_F(DialogsCopyTest, MovingTheLastListedFileEmptiesTheMainWindow) {
  MakeDrives();
  drives->WriteFile("c/sounds/ding.wav", kDing);
  drives->MakeDir("c/target");
  CreateWindows("c/sounds");
  SelectInMain("ding.wav");
  answers = {mrYes};
  RunModal(OpenMove, [&](TForm*) {
    frmCopy->dirCopy->SetDirectory("c:\\target");
    frmCopy->cmdCopy->Click();
  });
  EXPECT_FALSE(leftOpen);
  EXPECT_EQ(drives->ReadFile("c/target/ding.wav"), kDing);
  EXPECT_EQ(frmSound->filMain->Count(), 0);
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 0");
  EXPECT_EQ(frmSound->lblInfo->Caption(), "");
  // With nothing left to act on, all five file commands must be off. The move test above expects
  // the same five to stay on while files remain.
  EXPECT_EQ(FileCommandsEnabled(), std::vector<bool>(5, false));
}

// A failure of the copy or move routine is reported by the error report; the
// dialog stays open for another choice and the main window keeps its list.
TEST_F(DialogsCopyTest, FailedCopyOrMoveKeepsTheDialogOpenAndTheMainWindowAsItWas) {
  // The field open is a bare function pointer, so one loop can drive both the copy and the move
  // command.
  struct Case {
    const char* name;
    void (*open)();
    const char* target;
    bool readOnlySource;
    const char* report;
  };
  // In the first two cases source and target are the same file, so creating the target must fail
  // before the source is touched. In the third the target is free and the source itself is what
  // prevents the move.
  const Case cases[] = {
      {"copy into its own directory", &DialogsCopyTest::OpenCopy, "c:\\sounds", false,
       "Cannot create file C:\\SOUNDS\\ding.wav."},
      {"move into its own directory", &DialogsCopyTest::OpenMove, "c:\\sounds", false,
       "Cannot create file C:\\SOUNDS\\ding.wav."},
      {"move of a read-only file", &DialogsCopyTest::OpenMove, "c:\\target", true,
       "Cannot move file C:\\SOUNDS\\ding.wav."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpWorld();
    // The file must exist before its mode can change, so this follows SetUpWorld. On POSIX,
    // renaming or deleting a file depends on the permissions of its directory, so mode 0444 does
    // not block the move by itself; the expected refusal rests on the program heeding the file's
    // read-only state.
    if (c.readOnlySource) chmod(drives->Host("c/sounds/ding.wav").c_str(), 0444);
    answers = {mrYes};
    RunModal(c.open, [&](TForm*) {
      frmCopy->dirCopy->SetDirectory(c.target);
      frmCopy->cmdCopy->Click();
      EXPECT_EQ(frmCopy->ModalResult(), mrNone);
      EXPECT_TRUE(frmCopy->Visible());
    });
    EXPECT_TRUE(leftOpen) << "the dialog closed after a failure";
    EXPECT_EQ(ErrorReports(), std::vector<std::string>{c.report});
    // In the first two cases this also proves that the file was not truncated by being opened as
    // its own target.
    EXPECT_EQ(drives->ReadFile("c/sounds/ding.wav"), kDing);
    // This matters for the read-only case: a move that copies first and then cannot remove the
    // source must not leave the copy behind.
    EXPECT_FALSE(drives->Exists("c/target/ding.wav"));
    EXPECT_EQ(frmSound->filMain->ItemIndex(), 1) << "the main window was refreshed";
    EXPECT_EQ(InfoFirstLine(), "Filename: ding.wav");
    // Each case needs a fresh world, so the fixture is taken down by hand. The test framework
    // calls TearDown once more after the body, so it has to bear being called twice in a row.
    TearDown();
    messages.clear();
  }
}

TEST_F(DialogsCopyTest, CopyToADriveRootAsksWithTheRootsBackslashAndCopiesThere) {
  SetUpWorld("a=floppy,{root}/a\nc=fixed,{root}/c\n");
  // The folder stands for the disk in drive a. Without it the drive is listed but not ready, as in
  // the next test.
  drives->MakeDir("a");
  answers = {mrYes};
  RunModal(OpenCopy, [&](TForm*) {
    // The user picks drive a in the selector; the list follows its handler.
    frmCopy->drvCopy->SetFocus();
    // Home moves the selector to its first entry, which is drive a because it comes before c. A
    // real key press is used so that the selector's change handler runs.
    PressKey(frmCopy, Qt::Key_Home, frmCopy->drvCopy);
    EXPECT_EQ(frmCopy->drvCopy->Drive(), 'a');
    EXPECT_EQ(frmCopy->dirCopy->Directory(), "a:\\");
    frmCopy->cmdCopy->Click();
  });
  EXPECT_FALSE(leftOpen);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Copy C:\\SOUNDS\\ding.wav to a:\\?"});
  EXPECT_EQ(drives->ReadFile("a/ding.wav"), kDing);
}

TEST_F(DialogsCopyTest, PickingADriveWithoutADiskIsReportedAndTheListStays) {
  SetUpWorld("a=floppy,{root}/a\nc=fixed,{root}/c\n");  // no folder a: no disk
  RunModal(OpenCopy, [&](TForm*) {
    frmCopy->drvCopy->SetFocus();
    PressKey(frmCopy, Qt::Key_Home, frmCopy->drvCopy);
    // The selector stays on the drive that was picked although the list could not follow it, so
    // the two controls disagree after the error.
    EXPECT_EQ(frmCopy->drvCopy->Drive(), 'a');
    EXPECT_EQ(frmCopy->dirCopy->Directory(), "c:\\sounds");
    EXPECT_TRUE(frmCopy->Visible());
  });
  // Drive not ready: the platform's text for an unnamed I/O error code.
  EXPECT_EQ(ErrorReports(), std::vector<std::string>{"I/O error 21."});
  // Error reports are not part of MessageTexts, so an empty result here means that no question or
  // notice was shown besides the report.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
}

TEST_F(DialogsCopyTest, ModesSetCaptionsAndShowExactlyOneActionButton) {
  SetUpWorld();
  struct Case {
    const char* name;
    void (*open)();
    const char* caption;
    bool copyVisible;
    const char* copyCaption;
  };
  // In this order: configure keeps the caption the move left.
  const Case cases[] = {
      {"copy", &DialogsCopyTest::OpenCopy, "Copy files", true, "&Copy"},
      {"move", &DialogsCopyTest::OpenMove, "Move files", true, "Mo&ve"},
      {"configure", &DialogsCopyTest::OpenConfigure, "Configure path", false, "Mo&ve"},
      {"copy again", &DialogsCopyTest::OpenCopy, "Copy files", true, "&Copy"},
  };
  // The world is built once, outside the loop, because the cases depend on the same form keeping
  // its state between openings.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunModal(c.open, [&](TForm*) {
      EXPECT_EQ(frmCopy->Caption(), c.caption);
      EXPECT_EQ(frmCopy->cmdCopy->Visible(), c.copyVisible);
      // The two action buttons must never show together, since they occupy the same rectangle.
      EXPECT_EQ(frmCopy->cmdOK->Visible(), !c.copyVisible);
      EXPECT_EQ(frmCopy->cmdCopy->Caption(), c.copyCaption);
      EXPECT_EQ(frmCopy->cmdOK->Caption(), "&Ok");
      EXPECT_EQ(frmCopy->cmdCancel->Caption(), "Cancel");
    });
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(DialogsCopyTest, ActionButtonWithAnotherCaptionDoesNothing) {
  SetUpWorld();
  RunModal(OpenCopy, [&](TForm*) {
    frmCopy->dirCopy->SetDirectory("c:\\target");
    // The button's handler chooses between copying and moving by the exact caption, access key
    // mark included. Changing a caption for display or translation therefore also changes what the
    // button does.
    frmCopy->cmdCopy->SetCaption("Copy");  // no access key: not the copy caption
    frmCopy->cmdCopy->Click();
  });
  EXPECT_TRUE(leftOpen);
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(drives->Exists("c/target/ding.wav"));
}

TEST_F(DialogsCopyTest, ConfigureStoresTheLowerCaseDirectoryAndTheNextShowingStartsThere) {
  SetUpWorld();
  RunModal(OpenConfigure, [&](TForm*) {
    // The directory is set in upper case so that the lower case expected in the settings file can
    // only come from the storing code.
    frmCopy->dirCopy->SetDirectory("C:\\WAVES");
    frmCopy->cmdOK->Click();
  });
  EXPECT_FALSE(leftOpen);
  EXPECT_TRUE(messages.empty());
  // The whole file is compared, so this pins the section, the key, the CRLF line ends and the
  // absence of any other entry.
  EXPECT_EQ(IniBytes(), "[Defaults]\r\nDefDir=c:\\waves\r\n");

  // Wherever the list was left, the stored default wins at the next showing.
  frmCopy->dirCopy->SetDirectory("c:\\target");
  std::string shownOn;
  // The lambda only reads the list, so the value is the directory the dialog opened on, before any
  // user action.
  RunModal(OpenCopy, [&](TForm*) { shownOn = frmCopy->dirCopy->Directory(); });
  EXPECT_EQ(shownOn, "c:\\waves");
}

TEST_F(DialogsCopyTest, ConfigureStoresADriveRootWithItsBackslash) {
  SetUpWorld();
  RunModal(OpenConfigure, [&](TForm*) {
    frmCopy->dirCopy->SetDirectory("c:\\");
    frmCopy->cmdOK->Click();
  });
  // The final backslash carries meaning: c: alone stands for the current directory of the drive,
  // not for its root.
  EXPECT_EQ(IniBytes(), "[Defaults]\r\nDefDir=c:\\\r\n");
}

TEST_F(DialogsCopyTest, CancelAndEscapeEndTheDialogWithoutAction) {
  struct Case {
    const char* name;
    void (*open)();
    bool byEscape;
  };
  const Case cases[] = {
      {"configure, Cancel button", &DialogsCopyTest::OpenConfigure, false},
      {"configure, Escape", &DialogsCopyTest::OpenConfigure, true},
      {"copy, Cancel button", &DialogsCopyTest::OpenCopy, false},
      {"move, Escape", &DialogsCopyTest::OpenMove, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpWorld();
    // Starting from mrNone makes a case fail if neither the button nor the key sets a result.
    TModalResult result = mrNone;
    RunModal(c.open, [&](TForm*) {
      frmCopy->dirCopy->SetDirectory("c:\\target");
      if (c.byEscape)
        PressKey(frmCopy, Qt::Key_Escape);
      else
        frmCopy->cmdCancel->Click();
      result = frmCopy->ModalResult();
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_FALSE(leftOpen);
    EXPECT_TRUE(messages.empty());
    // IniBytes gives this text when there is no settings file. Cancelling the configure mode must
    // not even create one, although another directory had been chosen.
    EXPECT_EQ(IniBytes(), "<missing>");
    EXPECT_FALSE(drives->Exists("c/target/ding.wav"));
    EXPECT_TRUE(drives->Exists("c/sounds/ding.wav"));
    TearDown();
    messages.clear();
  }
}

TEST_F(DialogsCopyTest, RefusedSettingsWriteIsReportedAndTheDialogStaysOpen) {
  // The world is built by hand because the blocking folder has to be in place before the windows
  // are created.
  MakeDrives();
  drives->WriteFile("c/sounds/ding.wav", kDing);
  // A folder where the settings file belongs: the write cannot replace it.
  drives->MakeDir("c/windows/marlune.ini");
  CreateWindows("c/sounds");
  messages.clear();
  RunModal(OpenConfigure, [&](TForm*) {
    // The directory is left unchanged, and OK still tries to write it. The failed write must leave
    // the modal result at mrNone so that the user can retry or cancel.
    frmCopy->cmdOK->Click();
    EXPECT_EQ(frmCopy->ModalResult(), mrNone);
    EXPECT_TRUE(frmCopy->Visible());
  });
  EXPECT_TRUE(leftOpen);
  EXPECT_EQ(ErrorReports(), std::vector<std::string>{"Unable to write to marlune.ini."});
}

TEST_F(DialogsCopyTest, StoredDirectoryThatCannotBeEnteredIsReportedAndTheDialogStillOpens) {
  MakeDrives();
  drives->WriteFile("c/sounds/ding.wav", kDing);
  // The folder c:\gone is never created, so the stored default is well formed but cannot be
  // entered.
  drives->WriteFile("c/windows/marlune.ini", "[Defaults]\r\nDefDir=c:\\gone\r\n");
  CreateWindows("c/sounds");
  messages.clear();  // the main window's own start-up read fails the same way
  std::string shownOn;
  RunModal(OpenCopy, [&](TForm*) { shownOn = frmCopy->dirCopy->Directory(); });
  EXPECT_EQ(ErrorReports(), std::vector<std::string>{"Invalid filename."});
  // The failed change leaves the list where it was, in the directory the windows were started in.
  EXPECT_EQ(shownOn, "c:\\sounds");
}

TEST_F(DialogsCopyTest, WithoutStoredDirectoryTheDialogOpensWhereItsListWasLeft) {
  SetUpWorld();
  // The list is moved while the dialog is closed. SetUpWorld writes no settings file, so no stored
  // default overrides this at the next showing.
  frmCopy->dirCopy->SetDirectory("c:\\target");
  std::string shownOn;
  RunModal(OpenMove, [&](TForm*) { shownOn = frmCopy->dirCopy->Directory(); });
  EXPECT_EQ(shownOn, "c:\\target");
  EXPECT_TRUE(messages.empty());
}

TEST_F(DialogsCopyTest, FocusReturnsToTheLastFocusedControlUnlessTheModeHidIt) {
  SetUpWorld();
  TControl* focused = nullptr;
  RunModal(OpenCopy, [&](TForm* form) {
    // The focus is read before the lambda moves it. Each of the three openings thus reports what
    // the dialog chose and then sets up the state for the next one.
    focused = FocusedControl(form);
    frmCopy->drvCopy->SetFocus();
  });
  EXPECT_EQ(focused, frmCopy->dirCopy) << "first opening";

  RunModal(OpenMove, [&](TForm* form) {
    focused = FocusedControl(form);
    // The focus is left on the copy button on purpose: configure mode hides it, which forces the
    // fallback to the directory list below.
    frmCopy->cmdCopy->SetFocus();
  });
  EXPECT_EQ(focused, frmCopy->drvCopy) << "the control that had the focus last";

  RunModal(OpenConfigure, [&](TForm* form) { focused = FocusedControl(form); });
  EXPECT_EQ(focused, frmCopy->dirCopy) << "the last one is hidden in configure mode";
}

TEST_F(DialogsCopyTest, ALateActivationOfTheClosedDialogLeavesItsFocusAlone) {
  // The window system may hand the keyboard back to the dialog after it has
  // closed (a box over it gave it back just before): the dialog still opens
  // on the control the user left it on.
  SetUpWorld();
  // The casts give both elements one type. A braced list of two different pointer types could not
  // be deduced for the loop.
  for (TControl* last :
       {static_cast<TControl*>(frmCopy->dirCopy), static_cast<TControl*>(frmCopy->drvCopy)}) {
    SCOPED_TRACE(last->Name());
    RunModal(OpenCopy, [&](TForm*) { last->SetFocus(); });
    // This imitates the late activation, and processEvents delivers the events it queues before
    // the dialog is opened again. Otherwise they could arrive during the next showing and blur the
    // result.
    QApplication::setActiveWindow(frmCopy->Widget());
    QApplication::processEvents();
    TControl* focused = nullptr;
    RunModal(OpenCopy, [&](TForm* form) { focused = FocusedControl(form); });
    EXPECT_EQ(focused, last);
  }
}

TEST_F(DialogsCopyTest, TabRunsListSelectorCancelThenTheVisibleActionButton) {
  SetUpWorld();
  struct Case {
    const char* name;
    void (*open)();
    bool configure;
  };
  const Case cases[] = {{"copy", &DialogsCopyTest::OpenCopy, false},
                        {"configure", &DialogsCopyTest::OpenConfigure, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TControl*> chain;
    RunModal(c.open, [&](TForm* form) {
      frmCopy->dirCopy->SetFocus();
      // The focus is recorded before each Tab, so five rounds give the four stops and then the
      // first one again, which proves that the chain wraps round.
      for (int i = 0; i < 5; ++i) {
        chain.push_back(FocusedControl(form));
        PressKey(form, Qt::Key_Tab);
      }
    });
    // Both buttons fill the same last place in the chain; the hidden one must be skipped. Casting
    // one branch is enough, as the other pointer then converts to the base type.
    TControl* action = c.configure ? static_cast<TControl*>(frmCopy->cmdOK) : frmCopy->cmdCopy;
    EXPECT_EQ(chain, (std::vector<TControl*>{frmCopy->dirCopy, frmCopy->drvCopy, frmCopy->cmdCancel,
                                             action, frmCopy->dirCopy}));
  }
}

TEST_F(DialogsCopyTest, FormHasItsFixedLayout) {
  SetUpWorld();
  EXPECT_EQ(frmCopy->ClientWidth(), 209);
  EXPECT_EQ(frmCopy->ClientHeight(), 217);
  EXPECT_EQ(frmCopy->BorderStyle(), TFormBorderStyle::bsDialog);
  // Without a system menu the title bar has no close box, so the user leaves through the buttons
  // or Escape.
  EXPECT_FALSE(frmCopy->BorderIcons().SystemMenu);
  EXPECT_FALSE(frmCopy->BorderIcons().Minimize);
  EXPECT_FALSE(frmCopy->BorderIcons().Maximize);
  EXPECT_EQ(frmCopy->lblInfo->Caption(), "Select the destination:");
  // In the VCL this kind also makes the button answer Escape and return mrCancel, which the cancel
  // test relies on.
  EXPECT_EQ(frmCopy->cmdCancel->Kind(), TBitBtnKind::bkCancel);
  struct Box {
    TControl* control;
    int left, top, width, height;
  };
  // The copy and OK buttons share one rectangle because each mode shows just one of them.
  const Box boxes[] = {
      {frmCopy->drvCopy, 23, 23, 162, 22},    {frmCopy->dirCopy, 24, 48, 161, 81},
      {frmCopy->cmdCopy, 24, 136, 161, 33},   {frmCopy->cmdOK, 24, 136, 161, 33},
      {frmCopy->cmdCancel, 24, 176, 161, 33},
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.control->Name());
    const QRect g = b.control->Widget()->geometry();
    EXPECT_EQ(g, QRect(b.left, b.top, b.width, b.height));
    EXPECT_EQ(b.control->Font().Name, "MS Sans Serif");
    // A negative height gives the character size in pixels without internal leading; at 96 dpi, 13
    // pixels are 13 * 72 / 96 = 9.75, or about 10 points.
    EXPECT_EQ(b.control->Font().Height, -13);
  }
  // The label sits at its place and shows its whole text in whatever face
  // stands in for the designed one.
  const QWidget* label = frmCopy->lblInfo->Widget();
  EXPECT_EQ(label->pos(), QPoint(22, 4));
  EXPECT_GE(label->width(), label->sizeHint().width());
  EXPECT_EQ(frmCopy->lblInfo->Font().Height, -13);
  for (TBitBtn* button : {frmCopy->cmdCopy, frmCopy->cmdOK, frmCopy->cmdCancel})
    EXPECT_EQ(button->Style(), TButtonStyle::bsNew);
  // Neither action button ends the dialog by itself.
  EXPECT_EQ(frmCopy->cmdCopy->ModalResult(), mrNone);
  EXPECT_EQ(frmCopy->cmdOK->ModalResult(), mrNone);
}

}  // namespace
}  // namespace dialogstest
