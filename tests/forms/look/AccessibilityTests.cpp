// What an accessibility tool reads from each window: every control has a
// name (its caption without the access-key marker, a field the name of the
// label that points at it, and otherwise the kind of control) and a role.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QTest>
#include <QWidget>
#include <algorithm>

#include "forms/About1.h"
#include "forms/Fchngdlg.h"
#include "forms/Sound1.h"
#include "forms/Sound2.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/forms/look/LookFixture.h"

namespace looktest {
namespace {

// Panels are plain groupings with nothing to speak.
struct NameRow {
  TControl* control;
  std::string name;
  QAccessible::Role role;
};

std::string AccessibleName(QWidget* w) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  return iface ? iface->text(QAccessible::Name).toStdString() : "(no interface)";
}

// Every control of the window is in the table, with its name and role.
void CheckNames(TForm* form, const std::string& title, const std::vector<NameRow>& rows) {
  SCOPED_TRACE(form->Name());
  EXPECT_EQ(AccessibleName(form->Widget()), title);
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form->Widget());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), form == frmSound ? QAccessible::Window : QAccessible::Dialog);
  for (TControl* control : AllControls(form)) {
    const NameRow* row = nullptr;
    for (const NameRow& r : rows)
      if (r.control == control) row = &r;
    if (row == nullptr) {
      ADD_FAILURE() << control->Name() << " is not in the table";
      continue;
    }
    QWidget* w = control->Widget();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(iface, nullptr) << control->Name();
    const std::string name = iface->text(QAccessible::Name).toStdString();
    EXPECT_EQ(iface->role(), row->role) << control->Name();
    if (row->role == QAccessible::ComboBox) {
      // Qt on Linux reads a combo box's shown text as its name and leaves
      // the widget's own name to the label relation; both are there.
      EXPECT_EQ(w->accessibleName().toStdString(), row->name) << control->Name();
      auto* combo = qobject_cast<QComboBox*>(w);
      ASSERT_NE(combo, nullptr) << control->Name();
      EXPECT_EQ(name, combo->currentText().toStdString()) << control->Name();
      EXPECT_FALSE(name.empty()) << control->Name();
      // Its own name comes from the one label that points at it.
      std::vector<std::string> labels;
      for (const auto& [label, relation] : iface->relations(QAccessible::Label))
        labels.push_back(label->text(QAccessible::Name).toStdString());
      EXPECT_EQ(labels, std::vector<std::string>{row->name}) << control->Name();
      continue;
    }
    // Spaces around a caption (" &Delete") are not spoken.
    EXPECT_EQ(name, row->name) << control->Name();
    EXPECT_EQ(w->accessibleName().toStdString(), name) << control->Name();
  }
}

class AccessibilityTest : public LookTest {};

// The items of a list that have the focused state, as a reader sees them.
std::vector<std::string> FocusedItems(TControl* list) {
  std::vector<std::string> out;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list->Widget());
  for (int i = 0; iface && i < iface->childCount(); ++i) {
    QAccessibleInterface* item = iface->child(i);
    if (item && item->state().focused) out.push_back(item->text(QAccessible::Name).toStdString());
  }
  return out;
}

// Only the item that has the keyboard is focused: the current entry of a
// list the focus has left is not, and comes back when the focus does.
TEST_F(AccessibilityTest, OnlyTheItemWithTheFocusIsFocused) {
  CreateWindows();
  TfrmSound* m = frmSound;
  Activate(m);
  m->filMain->SetFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return m->filMain->Focused(); }, kWaitMs));
  PressKey(m, Qt::Key_Down);
  PressKey(m, Qt::Key_Down);
  ASSERT_EQ(m->filMain->ItemIndex(), 1);
  EXPECT_EQ(FocusedItems(m->filMain), std::vector<std::string>{"ding.wav"});
  EXPECT_EQ(FocusedItems(m->dirMain), std::vector<std::string>{});

  m->dirMain->SetFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return m->dirMain->Focused(); }, kWaitMs));
  EXPECT_EQ(FocusedItems(m->filMain), std::vector<std::string>{});
  EXPECT_EQ(FocusedItems(m->dirMain), std::vector<std::string>{"sounds"});
  // The selection stays where it was.
  EXPECT_EQ(m->filMain->ItemIndex(), 1);
  EXPECT_EQ(m->dirMain->ItemIndex(), 1);

  // Back in the file list, the keyboard goes on from the same entry.
  m->filMain->SetFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return m->filMain->Focused(); }, kWaitMs));
  EXPECT_EQ(FocusedItems(m->filMain), std::vector<std::string>{"ding.wav"});
  EXPECT_EQ(FocusedItems(m->dirMain), std::vector<std::string>{});
  PressKey(m, Qt::Key_Up);
  EXPECT_EQ(m->filMain->ItemIndex(), 0);

  // A dialog over the window takes the focus out of both lists.
  WhileShown([] { frmSound->cmdCopyClick(frmSound->cmdCopy); },
             [&](TForm*) {
               EXPECT_EQ(FocusedItems(m->filMain), std::vector<std::string>{});
               EXPECT_EQ(FocusedItems(m->dirMain), std::vector<std::string>{});
             });
}

TEST_F(AccessibilityTest, MainWindow) {
  CreateWindows();
  TfrmSound* m = frmSound;
  const std::vector<NameRow> rows = {
      {m->pnlPath, "", QAccessible::Grouping},
      {m->drvMain, "Drive", QAccessible::ComboBox},
      {m->dirMain, "Directories", QAccessible::List},
      {m->filMain, "Files", QAccessible::List},
      // The two labels the program fills in are statuses.
      {m->lblNumWavs, "Total wav's: 2", QAccessible::StatusBar},
      {m->pnlCmd, "", QAccessible::Grouping},
      {m->cmdPlay, "Play", QAccessible::Button},
      {m->cmdCopy, "Copy", QAccessible::Button},
      {m->cmdMove, "Move", QAccessible::Button},
      {m->cmdRename, "Rename", QAccessible::Button},
      {m->cmdDelete, "Delete", QAccessible::Button},
      {m->cmdClose, "Close", QAccessible::Button},
      // Empty until a file is pointed at: then it reads the file's facts.
      {m->lblInfo, "", QAccessible::StatusBar},
  };
  CheckNames(m, "Belvane", rows);

  // The name follows the text.
  m->filMain->SetItemIndex(1);
  m->filMainClick(m->filMain);
  const std::string facts = AccessibleName(m->lblInfo->Widget());
  EXPECT_EQ(facts.rfind("Filename: ding.wav", 0), 0u) << facts;
  // Its three lines are read as three lines.
  EXPECT_EQ(std::count(facts.begin(), facts.end(), '\n'), 2) << facts;
  EXPECT_EQ(facts.find('\r'), std::string::npos) << facts;

  // The menu bar's menus read their captions without '&'.
  QMenuBar* bar = m->Widget()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QAccessibleInterface* barIface = QAccessible::queryAccessibleInterface(bar);
  ASSERT_NE(barIface, nullptr);
  std::vector<std::string> menus;
  for (int i = 0; i < barIface->childCount(); ++i)
    menus.push_back(barIface->child(i)->text(QAccessible::Name).toStdString());
  EXPECT_EQ(menus, (std::vector<std::string>{"File", "Configure", "Help"}));
}

TEST_F(AccessibilityTest, DestinationDialog) {
  CreateWindows();
  WhileShown(
      [] { frmSound->cmdCopyClick(frmSound->cmdCopy); },
      [](TForm*) {
        TfrmCopy* d = frmCopy;
        CheckNames(d, "Copy files",
                   {
                       {d->lblInfo, "Select the destination:", QAccessible::StaticText},
                       // Named by the label above it.
                       {d->drvCopy, "Select the destination:", QAccessible::ComboBox},
                       {d->dirCopy, "Directories", QAccessible::List},
                       {d->cmdCopy, "Copy", QAccessible::Button},
                       {d->cmdOK, "Ok", QAccessible::Button},
                       {d->cmdCancel, "Cancel", QAccessible::Button},
                   });
        // The label and the selector point at each other.
        QAccessibleInterface* label = QAccessible::queryAccessibleInterface(d->lblInfo->Widget());
        QAccessibleInterface* drive = QAccessible::queryAccessibleInterface(d->drvCopy->Widget());
        ASSERT_TRUE(label && drive);
        const auto labelled = label->relations(QAccessible::Labelled);
        ASSERT_EQ(labelled.size(), 1);
        EXPECT_EQ(labelled.front().first->object(), d->drvCopy->Widget());
        const auto labels = drive->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front().first->object(), d->lblInfo->Widget());
      });
  // The action button's name follows the caption the opener sets.
  WhileShown([] { frmSound->cmdMoveClick(frmSound->cmdMove); },
             [](TForm*) {
               EXPECT_EQ(AccessibleName(frmCopy->cmdCopy->Widget()), "Move");
               EXPECT_EQ(AccessibleName(frmCopy->Widget()), "Move files");
             });
}

TEST_F(AccessibilityTest, RenameDialog) {
  CreateWindows();
  WhileShown([] { frmSound->cmdRenameClick(frmSound->cmdRename); },
             [](TForm*) {
               TfrmRename* d = frmRename;
               CheckNames(d, "Rename file",
                          {
                              {d->lblFrom, "From:", QAccessible::StaticText},
                              {d->lblTo, "To:", QAccessible::StaticText},
                              // A field is named by the label whose access key leads to it.
                              {d->txtOriFile, "From:", QAccessible::EditableText},
                              {d->txtDestName, "To:", QAccessible::EditableText},
                              {d->cmdOk, "Ok", QAccessible::Button},
                              {d->cmdCancel, "Cancel", QAccessible::Button},
                          });
             });
}

TEST_F(AccessibilityTest, AboutBox) {
  CreateWindows();
  WhileShown(
      [] { frmSound->mnuHelpAboutClick(nullptr); },
      [](TForm*) {
        TAboutBox* d = AboutBox;
        CheckNames(
            d, "About",
            {
                {d->Panel1, "", QAccessible::Grouping},
                {d->ProgramIcon, "Image", QAccessible::Graphic},
                {d->ProductName, "Belvane", QAccessible::StaticText},
                {d->Version, "Version 1.5", QAccessible::StaticText},
                {d->Copyright, "\xC2\xA9 1996 The Belvane developers", QAccessible::StaticText},
                {d->Comments,
                 "Please send any comments to me at my internet address: belvane@example.org.",
                 QAccessible::StaticText},
                {d->OKButton, "OK", QAccessible::Button},
            });
      });
}

// A control that goes away takes its accessibility interface with it: a
// screen reader that asks again gets nothing instead of a dangling widget.
TEST(AccessibilityCleanup, DestroyedControlsLeaveNoInterfaceBehind) {
  auto* form = new TForm(nullptr);
  auto* panel = new TPanel(form, form);
  auto* label = new TLabel(form, panel);
  label->SetCaption("&Here");
  std::vector<QAccessible::Id> ids;
  for (QWidget* w : {form->Widget(), panel->Widget(), label->Widget()}) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(iface, nullptr);
    ids.push_back(QAccessible::uniqueId(iface));
  }
  EXPECT_EQ(QAccessible::accessibleInterface(ids[2])->text(QAccessible::Name).toStdString(),
            "Here");
  delete label;
  EXPECT_EQ(QAccessible::accessibleInterface(ids[2]), nullptr)
      << "the label's interface stayed: the control cut Qt's clean-up off its widget "
         "(a disconnect of every receiver of the widget's destroyed signal)";
  delete form;
  EXPECT_EQ(QAccessible::accessibleInterface(ids[1]), nullptr) << "the panel's interface stayed";
  EXPECT_EQ(QAccessible::accessibleInterface(ids[0]), nullptr) << "the window's interface stayed";
  // What stayed behind points at freed widgets: drop it, so that no later
  // test meets it.
  for (QAccessible::Id id : ids)
    if (QAccessible::accessibleInterface(id)) QAccessible::deleteAccessibleInterface(id);

  // Plain Qt does clean up, so the fault above is the platform's.
  auto* plain = new QLabel(QStringLiteral("plain"));
  const QAccessible::Id plainId =
      QAccessible::uniqueId(QAccessible::queryAccessibleInterface(plain));
  delete plain;
  EXPECT_EQ(QAccessible::accessibleInterface(plainId), nullptr);
}

}  // namespace
}  // namespace looktest
