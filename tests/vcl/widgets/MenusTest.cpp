// The main menu: the bar's menus and items, access keys, commands run through
// the dispatch boundary.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "WidgetTestSupport.h"
#include "platform/sysutils/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

using namespace widgets_test;

namespace {

// The form comes first because the items below take its address while they are being initialised.
// The order of these fields isn't the order in the menu, which comes from the Add calls.
struct MenuForm {
  TForm form{nullptr};
  TMainMenu* menu = new TMainMenu(&form);
  TMenuItem* file = new TMenuItem(&form);
  TMenuItem* exit = new TMenuItem(&form);
  TMenuItem* setup = new TMenuItem(&form);
  TMenuItem* help = new TMenuItem(&form);
  TMenuItem* about = new TMenuItem(&form);
  MenuForm() {
    file->SetCaption("&File");
    setup->SetCaption("&Setup");
    exit->SetCaption("E&xit");
    help->SetCaption("&Help");
    about->SetCaption("&About");
    // Setup goes in before Exit, and the test of the bar expects the items in just this order.
    file->Add(setup);
    file->Add(exit);
    help->Add(about);
    menu->Add(file);
    menu->Add(help);
    form.SetClientSize(200, 100);
    form.SetMenu(menu);
  }
};

TEST(WidgetsMenu, BarHoldsOneMenuPerTopItemWithTheirItems) {
  MenuForm f;
  // The bar is looked up among the widget's children, so the test sees what SetMenu really built.
  auto* bar = f.form.Widget()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->actions().size(), 2);
  EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("&File"));
  EXPECT_EQ(bar->actions()[1]->text(), QStringLiteral("&Help"));
  ASSERT_NE(f.file->SubMenu(), nullptr);
  const auto items = f.file->SubMenu()->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), QStringLiteral("&Setup"));
  EXPECT_EQ(items[1]->text(), QStringLiteral("E&xit"));
  // The underlined letter comes from the ampersand in the text alone; no separate shortcut may be
  // set on the action.
  EXPECT_TRUE(items[1]->shortcut().isEmpty());
}

TEST(WidgetsMenu, ItemsRunTheirCommandsAndReportFailures) {
  RecordingPresenter presenter;
  MenuForm f;
  int exits = 0, abouts = 0;
  f.exit->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, f.exit);
    ++exits;
  };
  f.about->OnClick = [&](TObject*) {
    // Counted before the throw, so the count shows that the handler ran even though it failed.
    ++abouts;
    throw Exception("About box failed");
  };
  // Triggering the action is the way a user's choice arrives, and Click is the way from code. Both
  // must run the handler, which gives two exits.
  f.exit->Action()->trigger();
  f.exit->Click();
  f.about->Action()->trigger();
  EXPECT_EQ(exits, 2);
  EXPECT_EQ(abouts, 1);
  ASSERT_EQ(presenter.shown.size(), 1u);
  EXPECT_EQ(presenter.shown[0].text, "About box failed.");

  // The menu is already built here, so later changes to an item have to reach its existing action.
  f.setup->SetEnabled(false);
  EXPECT_FALSE(f.setup->Action()->isEnabled());
  f.setup->SetCaption("&Configure");
  EXPECT_EQ(f.setup->Action()->text(), QStringLiteral("&Configure"));
}

TEST(WidgetsMenu, TheAccessKeyOpensTheMenu) {
  MenuForm f;
  ASSERT_TRUE(ShowActive(f.form));
  QTest::keyClick(f.form.Widget(), Qt::Key_F, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.file->SubMenu()->isVisible(); }));
  // Closes the popup again, so that it isn't still open when the form is destroyed.
  QTest::keyClick(f.file->SubMenu(), Qt::Key_Escape);
}

}  // namespace
