// The keyboard as the user meets it: where the focus is when a window opens,
// where Tab takes it from there (the real focus chain, by real key presses),
// and the access keys of labels and buttons.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <map>

#include "forms/About1.h"
#include "forms/Fchngdlg.h"
#include "forms/Sound1.h"
#include "forms/Sound2.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/forms/look/LookFixture.h"

namespace looktest {
namespace {

std::string NameOf(TControl* c) {
  return c ? c->Name() : "(nothing)";
}

// From the first control, Tab visits the chain in order and then comes back
// to the first; Shift+Tab walks it backwards.
void CheckTabWalk(TForm* form, const std::vector<TControl*>& chain) {
  SCOPED_TRACE(form->Name());
  Activate(form);
  chain.front()->SetFocus();
  QApplication::processEvents();
  std::vector<std::string> forward{NameOf(FocusedControl(form))};
  for (size_t i = 0; i < chain.size(); ++i) {
    PressKey(form, Qt::Key_Tab);
    forward.push_back(NameOf(FocusedControl(form)));
  }
  std::vector<std::string> expected;
  for (TControl* c : chain) expected.push_back(c->Name());
  expected.push_back(chain.front()->Name());
  EXPECT_EQ(forward, expected);

  std::vector<std::string> backward{NameOf(FocusedControl(form))};
  for (size_t i = 0; i < chain.size(); ++i) {
    PressKey(form, Qt::Key_Backtab, Qt::ShiftModifier);
    backward.push_back(NameOf(FocusedControl(form)));
  }
  std::vector<std::string> reversed{chain.front()->Name()};
  for (size_t i = chain.size(); i-- > 0;) reversed.push_back(chain[i]->Name());
  EXPECT_EQ(backward, reversed);
}

class KeyboardTest : public LookTest {};

TEST_F(KeyboardTest, MainWindowFocusAndTabOrder) {
  CreateWindows();
  TfrmSound* f = frmSound;
  Activate(f);
  EXPECT_EQ(NameOf(FocusedControl(f)), "filMain") << "the focus when the window opens";
  CheckTabWalk(f, {f->drvMain, f->dirMain, f->filMain, f->cmdPlay, f->cmdCopy, f->cmdMove,
                   f->cmdRename, f->cmdDelete, f->cmdClose});
}

TEST_F(KeyboardTest, DestinationDialogFocusAndTabOrderInEachMode) {
  CreateWindows();
  struct Mode {
    const char* name;
    std::function<void()> opener;
    bool action;  // the action button, else the store button, is the last stop
  };
  const Mode modes[] = {
      {"copy", [] { frmSound->cmdCopyClick(frmSound->cmdCopy); }, true},
      {"configure", [] { frmSound->mnuConfigPathClick(nullptr); }, false},
  };
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    WhileShown(mode.opener, [&](TForm*) {
      TfrmCopy* d = frmCopy;
      Activate(d);
      EXPECT_EQ(NameOf(FocusedControl(d)), "dirCopy");
      // The directory list comes first, although it sits below the drive
      // selector; the hidden one of the two stacked buttons is skipped.
      CheckTabWalk(d, {d->dirCopy, d->drvCopy, d->cmdCancel, mode.action ? d->cmdCopy : d->cmdOK});
    });
  }
}

TEST_F(KeyboardTest, RenameDialogFocusAndTabOrder) {
  CreateWindows();
  WhileShown([] { frmSound->cmdRenameClick(frmSound->cmdRename); },
             [](TForm*) {
               TfrmRename* d = frmRename;
               Activate(d);
               EXPECT_EQ(NameOf(FocusedControl(d)), "txtDestName");
               CheckTabWalk(d, {d->txtDestName, d->cmdOk, d->cmdCancel, d->txtOriFile});
             });
}

TEST_F(KeyboardTest, AboutBoxFocusStaysOnOk) {
  CreateWindows();
  WhileShown([] { frmSound->mnuHelpAboutClick(nullptr); },
             [](TForm*) {
               Activate(AboutBox);
               EXPECT_EQ(NameOf(FocusedControl(AboutBox)), "OKButton");
               PressKey(AboutBox, Qt::Key_Tab);
               EXPECT_EQ(NameOf(FocusedControl(AboutBox)), "OKButton") << "the only stop";
               EXPECT_TRUE(qobject_cast<QPushButton*>(AboutBox->OKButton->Widget())->isDefault());
             });
}

// Each button's access key is the letter after '&' in its caption, and the
// window's key map holds it (Alt and the letter).
TEST_F(KeyboardTest, ButtonsCarryTheirAccessKeys) {
  CreateWindows();
  struct Key {
    TBitBtn* button;
    char letter;  // 0: no access key
  };
  const std::vector<Key> keys = {
      {frmSound->cmdPlay, 'P'},
      {frmSound->cmdCopy, 'P'},
      {frmSound->cmdMove, 'M'},
      // Close shows "&Close", but Alt+C belongs to the Configure menu.
      {frmSound->cmdRename, 'R'},
      {frmSound->cmdDelete, 'D'},
      {frmSound->cmdClose, 0},
      {frmCopy->cmdOK, 'O'},
      {frmCopy->cmdCancel, 0},
      {frmRename->cmdOk, 'O'},
      {frmRename->cmdCancel, 'C'},
      {AboutBox->OKButton, 0},
  };
  for (const Key& k : keys) {
    auto* b = qobject_cast<QPushButton*>(k.button->Widget());
    const QKeySequence expected =
        k.letter ? QKeySequence(Qt::ALT | Qt::Key(Qt::Key_A + (k.letter - 'A'))) : QKeySequence();
    EXPECT_EQ(b->shortcut(), expected) << k.button->Owner()->Name() << "." << k.button->Name();
  }
}

// Within one window each access key leads to one place, except where the
// captions as written share a letter: Play and Copy both take P, Close and
// the Configure menu both take C. Those two stay as written; any other clash
// is a fault.
TEST_F(KeyboardTest, AccessKeysClashOnlyWhereTheCaptionsShareALetter) {
  CreateWindows();
  auto keyOf = [](const QString& text) {
    const QKeySequence k = QKeySequence::mnemonic(text);
    return k.isEmpty() ? QString() : k.toString();
  };
  auto clashes = [&](TForm* form) {
    std::map<std::string, std::vector<std::string>> holders;
    for (TControl* c : AllControls(form)) {
      QString text;
      if (auto* b = qobject_cast<QPushButton*>(c->Widget())) text = b->text();
      if (auto* l = qobject_cast<QLabel*>(c->Widget()); l && l->buddy()) text = l->text();
      const QString key = keyOf(text);
      if (!key.isEmpty()) holders[key.toStdString()].push_back(c->Name());
    }
    if (auto* bar = form->Widget()->findChild<QMenuBar*>())
      for (QAction* a : bar->actions())
        if (const QString key = keyOf(a->text()); !key.isEmpty())
          holders[key.toStdString()].push_back(a->text().toStdString());
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& [key, names] : holders)
      if (names.size() > 1) out[key] = names;
    return out;
  };
  using Clashes = std::map<std::string, std::vector<std::string>>;
  EXPECT_EQ(clashes(frmSound),
            (Clashes{{"Alt+C", {"cmdClose", "&Configure"}}, {"Alt+P", {"cmdPlay", "cmdCopy"}}}));
  EXPECT_EQ(clashes(frmCopy), Clashes{});
  EXPECT_EQ(clashes(frmRename), Clashes{});
  EXPECT_EQ(clashes(AboutBox), Clashes{});
}

// The main window's Alt+M presses Move for real: the destination dialog
// opens in move mode. (Alt+P names both Play and Copy, exactly as their
// captions are written; Qt then moves the focus between the two instead of
// pressing one. Alt+C, shared by Close and the Configure menu, opens the
// menu.)
TEST_F(KeyboardTest, AccessKeyPressesItsButton) {
  CreateWindows();
  std::string opened;
  vcl::testing::SetModalHook([&](TForm* form) {
    opened = form->Caption();
    form->SetModalResult(mrCancel);
  });
  PressKey(frmSound, Qt::Key_M, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, kWaitMs)) << "Alt+M pressed nothing";
  EXPECT_EQ(opened, "Move files");

  opened.clear();
  PressKey(frmSound, Qt::Key_R, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, kWaitMs)) << "Alt+R pressed nothing";
  EXPECT_EQ(opened, "Rename file");
}

// In the rename dialog the labels' access keys go to their fields, and the
// buttons' keys press them.
TEST_F(KeyboardTest, RenameDialogAccessKeys) {
  CreateWindows();
  EXPECT_EQ(qobject_cast<QLabel*>(frmRename->lblFrom->Widget())->buddy(),
            frmRename->txtOriFile->Widget());
  EXPECT_EQ(qobject_cast<QLabel*>(frmRename->lblTo->Widget())->buddy(),
            frmRename->txtDestName->Widget());
  WhileShown([] { frmSound->cmdRenameClick(frmSound->cmdRename); },
             [](TForm*) {
               TfrmRename* d = frmRename;
               PressKey(d, Qt::Key_F, Qt::AltModifier);
               EXPECT_EQ(NameOf(FocusedControl(d)), "txtOriFile") << "Alt+F";
               PressKey(d, Qt::Key_T, Qt::AltModifier);
               EXPECT_EQ(NameOf(FocusedControl(d)), "txtDestName") << "Alt+T";
               EXPECT_EQ(d->ModalResult(), mrNone);
               PressKey(d, Qt::Key_C, Qt::AltModifier);
               EXPECT_TRUE(QTest::qWaitFor([&] { return d->ModalResult() != mrNone; }, kWaitMs))
                   << "Alt+C pressed nothing";
               EXPECT_EQ(d->ModalResult(), mrCancel);
             });
  EXPECT_TRUE(drives->Exists("c/sounds/chimes.wav"));
  EXPECT_TRUE(drives->Exists("c/sounds/ding.wav"));
}

// The labels show their access key only where they have a field to go to;
// elsewhere an '&' would show as written.
TEST_F(KeyboardTest, LabelsWithoutFieldHaveNoAccessKey) {
  CreateWindows();
  for (TLabel* l :
       std::vector<TLabel*>{frmSound->lblNumWavs, frmSound->lblInfo, AboutBox->ProductName,
                            AboutBox->Version, AboutBox->Copyright, AboutBox->Comments}) {
    EXPECT_EQ(qobject_cast<QLabel*>(l->Widget())->buddy(), nullptr) << l->Name();
    EXPECT_EQ(l->Caption().find('&'), std::string::npos) << l->Name();
  }
  // The destination dialog's label names the drive selector for a screen
  // reader, but has no access key to it.
  EXPECT_EQ(qobject_cast<QLabel*>(frmCopy->lblInfo->Widget())->buddy(), frmCopy->drvCopy->Widget());
  EXPECT_EQ(frmCopy->lblInfo->Caption().find('&'), std::string::npos);
}

}  // namespace
}  // namespace looktest
