// The About box, opened through the main window's Help, About command.
#include <QApplication>
#include <QWidget>

#include "forms/About1.h"
#include "forms/Sound1.h"
#include "tests/forms/dialogs/DialogsFixture.h"

namespace dialogstest {
namespace {

// Opens the About box through the main window's menu command and checks its texts, focus, ways of
// closing and layout. The fixture builds a drive with one sound file and creates the windows on
// it. RunModal then takes the opening function and a callback that looks at the box or operates it
// while it is up. What holds only during that time is copied into locals and compared after
// RunModal returns, while the layout test reads the form without opening it.
class DialogsAboutTest : public DialogsTest {
 protected:
  // The drives come first because the windows are created on a folder in them. Clearing the
  // messages last keeps anything reported at start-up out of the tests' own checks.
  void SetUp() override {
    MakeDrives();
    drives->WriteFile("c/sounds/ding.wav", "RIFF....WAVE");
    CreateWindows("c/sounds");
    messages.clear();
  }
  static void OpenAbout() { frmSound->mnuHelpAbout->Click(); }
};

TEST_F(DialogsAboutTest, OpensModallyWithItsTextsAndTheFocusOnOk) {
  // Focus, enabled state and the active modal widget change once the box closes, so the callback
  // records them here.
  TControl* focused = nullptr;
  bool mainEnabled = false;
  QWidget* modal = nullptr;
  RunModal(OpenAbout, [&](TForm* form) {
    focused = FocusedControl(form);
    mainEnabled = frmSound->Widget()->isEnabled();
    modal = QApplication::activeModalWidget();
    EXPECT_TRUE(form->Visible());
  });
  EXPECT_EQ(shownForm, AboutBox);
  EXPECT_EQ(focused, AboutBox->OKButton);
  // The main window keeps its look; the box is modal over it.
  EXPECT_TRUE(mainEnabled);
  EXPECT_EQ(modal, AboutBox->Widget());
  EXPECT_EQ(AboutBox->Caption(), "About");
  EXPECT_EQ(AboutBox->ProductName->Caption(), "Belvane");
  EXPECT_EQ(AboutBox->Version->Caption(), "Version 1.5");
  EXPECT_FALSE(AboutBox->Copyright->Caption().empty());
  EXPECT_EQ(AboutBox->Comments->Caption(),
            "Please send any comments to me at my internet address: belvane@example.org.");
  EXPECT_EQ(AboutBox->OKButton->Caption(), "OK");
  EXPECT_TRUE(messages.empty());
}

TEST_F(DialogsAboutTest, OkButtonAndEnterCloseIt) {
  // The second pass opens the same box again, so it also shows that closing by the button leaves
  // it usable.
  for (bool byEnter : {false, true}) {
    SCOPED_TRACE(byEnter ? "Enter" : "OK button");
    TModalResult result = mrNone;
    RunModal(OpenAbout, [&](TForm*) {
      if (byEnter)
        PressKey(AboutBox, Qt::Key_Return);
      else
        AboutBox->OKButton->Click();
      // Read inside the callback, straight after the click or key press, while the modal run is
      // still in progress.
      result = AboutBox->ModalResult();
    });
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(result, mrOk);
    EXPECT_FALSE(AboutBox->Visible());
    EXPECT_TRUE(frmSound->Widget()->isEnabled());
  }
}

TEST_F(DialogsAboutTest, FormHasItsFixedLayout) {
  EXPECT_EQ(AboutBox->ClientWidth(), 298);
  EXPECT_EQ(AboutBox->ClientHeight(), 213);
  EXPECT_EQ(AboutBox->BorderStyle(), TFormBorderStyle::bsDialog);
  EXPECT_TRUE(AboutBox->BorderIcons().SystemMenu);
  EXPECT_FALSE(AboutBox->BorderIcons().Minimize);
  EXPECT_FALSE(AboutBox->BorderIcons().Maximize);
  EXPECT_EQ(AboutBox->Font().Name, "System");
  EXPECT_EQ(AboutBox->Panel1->BevelInner(), TBevelCut::bvRaised);
  EXPECT_EQ(AboutBox->Panel1->BevelOuter(), TBevelCut::bvLowered);
  EXPECT_TRUE(AboutBox->ProgramIcon->Stretch());
  EXPECT_EQ(AboutBox->OKButton->Kind(), TBitBtnKind::bkOK);
  EXPECT_EQ(AboutBox->OKButton->Style(), TButtonStyle::bsNew);
  EXPECT_EQ(AboutBox->OKButton->TabOrder(), 1);
  EXPECT_EQ(AboutBox->ActiveControl(), AboutBox->OKButton);

  struct Box {
    TControl* control;
    TControl* parent;
    // A null parent means that the parent is not compared.
    int left, top, width, height;  // width 0: sized to its text
  };
  // Positions count from the parent, so the controls on Panel1 are placed inside the panel. The
  // panel ends at 8 + 161 = 169, and OKButton starts below it at 178 and ends at 205, within the
  // client height of 213.
  const Box boxes[] = {
      {AboutBox->Panel1, nullptr, 8, 8, 281, 161},
      {AboutBox->ProgramIcon, AboutBox->Panel1, 8, 8, 65, 57},
      {AboutBox->ProductName, AboutBox->Panel1, 88, 16, 0, 0},
      {AboutBox->Version, AboutBox->Panel1, 88, 40, 0, 0},
      {AboutBox->Copyright, AboutBox->Panel1, 8, 80, 200, 13},
      {AboutBox->Comments, AboutBox->Panel1, 8, 104, 265, 39},
      {AboutBox->OKButton, nullptr, 111, 178, 77, 27},
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.control->Name());
    if (b.parent) {
      EXPECT_EQ(b.control->Parent(), b.parent);
    }
    const QRect g = b.control->Widget()->geometry();
    EXPECT_EQ(g.topLeft(), QPoint(b.left, b.top));
    if (b.width > 0) {
      EXPECT_EQ(g.size(), QSize(b.width, b.height));
    } else {
      // The width depends on the font found on the machine, so a lower bound stands in for an
      // exact size.
      EXPECT_GE(g.width(), b.control->Widget()->sizeHint().width());  // its whole text
    }
  }
  // The casts give the braced list one element type; the loop could not deduce it from the
  // differing pointer types.
  for (TControl* c :
       {static_cast<TControl*>(AboutBox->ProductName), static_cast<TControl*>(AboutBox->Version),
        static_cast<TControl*>(AboutBox->Copyright), static_cast<TControl*>(AboutBox->Comments),
        static_cast<TControl*>(AboutBox->OKButton)}) {
    SCOPED_TRACE(c->Name());
    EXPECT_EQ(c->Font().Name, "MS Sans Serif");
    // A negative height measures the characters without the internal leading; -11 is 8 points at
    // 96 dots per inch.
    EXPECT_EQ(c->Font().Height, -11);
    EXPECT_TRUE(c->Font().Bold);
    EXPECT_EQ(c->Font().Color, clBlack);
  }
}

}  // namespace
}  // namespace dialogstest
