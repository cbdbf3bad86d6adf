// Ownership, bounds, fonts, enabled and visible state, the tab chain and
// accessible names of the base control.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "WidgetTestSupport.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

using namespace widgets_test;

namespace {

class Recorded : public TComponent {
 public:
  Recorded(TComponent* owner, std::vector<std::string>* log, std::string name)
      : TComponent(owner), log_(log) {
    SetName(std::move(name));
  }
  ~Recorded() override { log_->push_back(Name()); }

 private:
  std::vector<std::string>* log_;
};

TEST(WidgetsOwnership, OwnerDestroysOwnedNewestFirstAndForgetsOnesDeletedEarly) {
  std::vector<std::string> log;
  auto* owner = new Recorded(nullptr, &log, "owner");
  auto* a = new Recorded(owner, &log, "a");
  new Recorded(a, &log, "a1");
  auto* b = new Recorded(owner, &log, "b");
  new Recorded(owner, &log, "c");
  delete b;  // gone before its owner: must not be destroyed twice
  ASSERT_EQ(owner->Components().size(), 2u);
  delete owner;
  // Each logs as its own destructor starts, before what it owns goes.
  EXPECT_EQ(log, (std::vector<std::string>{"b", "owner", "c", "a", "a1"}));
}

TEST(WidgetsOwnership, WindowWithNestedControlsTearsDownCleanly) {
  // Controls inside a panel, all owned by the window: their widgets live
  // inside the window's widgets, which must not be freed twice.
  auto* form = new TForm(nullptr);
  auto* panel = new TPanel(form, form);
  new TEdit(form, panel);
  new TBitBtn(form, panel);
  form->Show();
  delete form;  // ASan or a crash would show a fault here
  SUCCEED();
}

TEST(WidgetsBounds, ControlsSitAtExactPixelsInsideTheClientArea) {
  TForm form(nullptr);
  form.SetClientSize(209, 217);
  auto* panel = new TPanel(&form, &form);
  panel->SetBounds(5, 6, 150, 80);
  auto* edit = new TEdit(&form, panel);
  edit->SetBounds(3, 4, 100, 21);
  auto* button = new TBitBtn(&form, &form);
  button->SetBounds(24, 136, 161, 33);
  form.Show();
  QTest::qWait(0);

  struct Case {
    TControl* control;
    QRect expected;
  } cases[] = {{panel, {5, 6, 150, 80}}, {edit, {3, 4, 100, 21}}, {button, {24, 136, 161, 33}}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.control->Widget()->geometry(), c.expected);
    EXPECT_EQ(QRect(c.control->Left(), c.control->Top(), c.control->Width(), c.control->Height()),
              c.expected);
  }
  // The edit sits inside the panel: its place on the window is offset by it.
  EXPECT_EQ(edit->Widget()->mapTo(form.Widget(), QPoint(0, 0)) -
                panel->Widget()->mapTo(form.Widget(), QPoint(0, 0)),
            QPoint(3, 4));
}

TEST(WidgetsFonts, PeriodFacesMapToTheInstalledSansAtThePixelHeight) {
  TForm form(nullptr);
  auto* label = new TLabel(&form, &form);
  struct Case {
    TFont font;
    int pixels;
  } cases[] = {{{"MS Sans Serif", -13, true, 0x800000}, 13},
               {{"System", 16, false, clBlack}, 16},
               {{"MS Sans Serif", -11, false, 0x0000FF}, 11}};
  for (const auto& c : cases) {
    label->SetFont(c.font);
    const QFont f = label->Widget()->font();
    EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("Liberation Sans")) << c.font.Name;
    EXPECT_EQ(f.pixelSize(), c.pixels);
    EXPECT_EQ(f.bold(), c.font.Bold);
    EXPECT_EQ(label->Widget()->palette().color(QPalette::WindowText).rgb() & 0xFFFFFF,
              c.font.Color);
  }
}

TEST(WidgetsState, EnabledAndVisibleAreTheControlsOwnFlags) {
  TForm form(nullptr);
  auto* panel = new TPanel(&form, &form);
  auto* edit = new TEdit(&form, panel);
  EXPECT_TRUE(edit->Visible());  // hidden window, but the control is visible
  panel->SetEnabled(false);
  EXPECT_TRUE(edit->Enabled());  // its own flag, though its panel is off
  EXPECT_FALSE(edit->Widget()->isEnabled());
  edit->SetVisible(false);
  form.Show();
  EXPECT_FALSE(edit->Visible());
  EXPECT_FALSE(edit->Widget()->isVisible());
  edit->SetVisible(true);
  EXPECT_TRUE(edit->Widget()->isVisible());
}

// The focusable controls in the order Tab visits them, from `first`.
std::vector<QWidget*> FocusChain(QWidget* first, const std::vector<QWidget*>& known) {
  std::vector<QWidget*> out;
  QWidget* w = first;
  do {
    if ((w->focusPolicy() & Qt::TabFocus) &&
        std::find(known.begin(), known.end(), w) != known.end())
      out.push_back(w);
    w = w->nextInFocusChain();
  } while (w && w != first && out.size() <= known.size());
  return out;
}

TEST(WidgetsTabOrder, ChainFollowsTabOrdersContainersFirstDepthFirst) {
  TForm form(nullptr);
  form.SetClientSize(300, 200);
  // Created in an order unlike the tab order, to show the order wins.
  auto* pnlCmd = new TPanel(&form, &form);
  pnlCmd->SetBounds(0, 100, 300, 100);
  auto* cmdDelete = new TBitBtn(&form, pnlCmd);
  auto* cmdPlay = new TBitBtn(&form, pnlCmd);
  auto* pnlPath = new TPanel(&form, &form);
  pnlPath->SetBounds(0, 0, 300, 100);
  auto* filMain = new TEdit(&form, pnlPath);
  auto* drvMain = new TEdit(&form, pnlPath);
  auto* dirMain = new TEdit(&form, pnlPath);
  auto* skipped = new TEdit(&form, pnlPath);
  skipped->SetTabStop(false);
  skipped->SetTabOrder(3);
  pnlCmd->SetTabOrder(1);
  pnlPath->SetTabOrder(0);
  drvMain->SetTabOrder(0);
  dirMain->SetTabOrder(1);
  filMain->SetTabOrder(2);
  cmdPlay->SetTabOrder(0);
  cmdDelete->SetTabOrder(1);

  const std::vector<QWidget*> expected = {drvMain->Widget(), dirMain->Widget(), filMain->Widget(),
                                          cmdPlay->Widget(), cmdDelete->Widget()};
  std::vector<QWidget*> known = expected;
  known.push_back(skipped->Widget());
  EXPECT_EQ(FocusChain(drvMain->Widget(), known), expected);

  // And the real Tab key walks it, wrapping round.
  form.SetActiveControl(drvMain);
  ASSERT_TRUE(ShowActive(form));
  ASSERT_TRUE(QTest::qWaitFor([&] { return drvMain->Focused(); }));
  for (size_t i = 1; i <= expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), expected[i % expected.size()]) << "step " << i;
  }
}

TEST(WidgetsAccessibility, NamesComeFromCaptionsLabelsOrRoles) {
  TForm form(nullptr);
  auto* panel = new TPanel(&form, &form);
  auto* image = new TImage(&form, &form);
  auto* plainEdit = new TEdit(&form, &form);
  auto* namedEdit = new TEdit(&form, &form);
  auto* label = new TLabel(&form, &form);
  label->SetCaption("&To:");
  label->SetFocusControl(namedEdit);
  auto* button = new TBitBtn(&form, &form);
  button->SetKind(TBitBtnKind::bkClose);
  auto* plainLabel = new TLabel(&form, &form);
  plainLabel->SetCaption("Files: 3");
  // Spaces that lay a caption out are no part of its name.
  auto* padded = new TBitBtn(&form, &form);
  padded->SetCaption(" &Delete ");
  // Each stored line end (LF CR, CR LF, LF) is one line break.
  auto* lines = new TLabel(&form, &form);
  lines->SetCaption("one\n\rtwo\r\nthree\nfour");

  struct Case {
    TControl* control;
    const char* name;
    QAccessible::Role role;
  } cases[] = {
      // A panel only groups: a reader has nothing to speak for it.
      {panel, "", QAccessible::Grouping},
      {image, "Image", QAccessible::StaticText},  // no picture yet
      {plainEdit, "Edit", QAccessible::EditableText},
      {namedEdit, "To:", QAccessible::EditableText},
      {label, "To:", QAccessible::StaticText},
      {button, "Close", QAccessible::Button},
      {plainLabel, "Files: 3", QAccessible::StaticText},
      {padded, "Delete", QAccessible::Button},
      {lines, "one\ntwo\nthree\nfour", QAccessible::StaticText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.control->Widget()->accessibleName().toStdString(), c.name);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.control->Widget());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), c.name);
    EXPECT_EQ(iface->role(), c.role);
  }

  // Kept up to date when captions change.
  label->SetCaption("&New name:");
  button->SetCaption("&Done");
  EXPECT_EQ(namedEdit->Widget()->accessibleName(), QStringLiteral("New name:"));
  EXPECT_EQ(label->Widget()->accessibleName(), QStringLiteral("New name:"));
  EXPECT_EQ(button->Widget()->accessibleName(), QStringLiteral("Done"));
}

// A window is a frame to a screen reader, a dialog a dialog, each named by
// its caption; the role follows a border style set after the window exists.
TEST(WidgetsAccessibility, WindowsAreFramesAndDialogs) {
  TForm window(nullptr);
  window.SetCaption("Belvane");
  TForm dialog(nullptr);
  dialog.SetCaption("Copy files");
  QAccessibleInterface* dialogIface = QAccessible::queryAccessibleInterface(dialog.Widget());
  ASSERT_NE(dialogIface, nullptr);
  EXPECT_EQ(dialogIface->role(), QAccessible::Window);
  dialog.SetBorderStyle(TFormBorderStyle::bsDialog);
  QAccessibleInterface* windowIface = QAccessible::queryAccessibleInterface(window.Widget());
  ASSERT_NE(windowIface, nullptr);
  EXPECT_EQ(windowIface->role(), QAccessible::Window);
  EXPECT_EQ(windowIface->text(QAccessible::Name).toStdString(), "Belvane");
  EXPECT_EQ(dialogIface->role(), QAccessible::Dialog);
  EXPECT_EQ(dialogIface->text(QAccessible::Name).toStdString(), "Copy files");
}

}  // namespace
