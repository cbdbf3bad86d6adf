/*
 * Drives the windows through their Qt widgets and reads the focus back as controls. PressKey
 * activates the window, then sends the key to its focus widget; FocusedControl maps that same
 * widget back to a control by searching AllControls. WhileShown inspects a dialog from a modal
 * hook while `trigger` is still running.
 */
#include "tests/forms/look/LookFixture.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "forms/Sound1.h"
#include "platform/vcl/Dialogs.h"

namespace looktest {

void LookTest::SetUp() {
  MakeDrives();
  drives->WriteFile("c/sounds/chimes.wav", "RIFF");
  drives->WriteFile("c/sounds/ding.wav", "RIFF");
}

void LookTest::WhileShown(const std::function<void()>& trigger,
                          const std::function<void(TForm*)>& inspect) {
  bool shown = false;
  vcl::testing::SetModalHook([&](TForm* form) {
    shown = true;
    QApplication::processEvents();
    inspect(form);
    if (form->ModalResult() == mrNone) form->SetModalResult(mrCancel);
  });
  trigger();
  // The hook refers to this call's locals, so it must be gone before the return; the assertion
  // comes after it because a failure returns at once.
  vcl::testing::SetModalHook(nullptr);
  ASSERT_TRUE(shown) << "no dialog was shown modally";
}

QWidget* ContainerOf(TControl* container) {
  // Controls without a widget are passed over; if none has one, the container's own widget is the
  // answer.
  for (TControl* c : container->Controls())
    if (c->Widget()) return c->Widget()->parentWidget();
  return container->Widget();
}

namespace {
void Collect(TControl* container, std::vector<TControl*>& out) {
  for (TControl* c : container->Controls()) {
    // A parent goes in before its children; FocusedControl relies on this order.
    out.push_back(c);
    Collect(c, out);
  }
}
}  // namespace

std::vector<TControl*> AllControls(TForm* form) {
  std::vector<TControl*> out;
  Collect(form, out);
  return out;
}

void Activate(TForm* form) {
  QWidget* window = form->Widget();
  if (!window->isActiveWindow()) {
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 10000)) << "the window never became active";
  }
}

void PressKey(TForm* form, int qtKey, int modifiers) {
  Activate(form);
  QWidget* widget = form->Widget()->focusWidget();
  // With no focus widget in the window, the window itself gets the key.
  if (widget == nullptr) widget = form->Widget();
  QTest::keyClick(widget, static_cast<Qt::Key>(qtKey),
                  static_cast<Qt::KeyboardModifiers>(modifiers));
  QApplication::processEvents();
}

TControl* FocusedControl(TForm* form) {
  QWidget* focus = form->Widget()->focusWidget();
  if (focus == nullptr) return nullptr;
  TControl* found = nullptr;
  for (TControl* c : AllControls(form)) {
    QWidget* w = c->Widget();
    // For a focused button on a panel both match, and the button, listed later, replaces the
    // panel.
    if (w && (w == focus || w->isAncestorOf(focus))) found = c;  // the deepest wins
  }
  return found;
}

}  // namespace looktest
