#include "tests/forms/look/LookFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include "forms/About1.h"
#include "forms/Fchngdlg.h"
#include "forms/Sound1.h"
#include "forms/Sound2.h"
#include "platform/vcl/Dialogs.h"

namespace looktest {

void LookTest::SetUp() {
  Application->SetTitle("Belvane version 1.5");
  drives = std::make_unique<testsupport::TempDrives>("", "C:\\WINDOWS");
  drives->MakeDir("c/windows");
  drives->WriteFile("c/sounds/chimes.wav", "RIFF");
  drives->WriteFile("c/sounds/ding.wav", "RIFF");
  // No box may stop a look test; those that come up are answered No or OK.
  vcl::testing::SetMessagePresenter([](const vcl::testing::ShownMessage& shown) {
    return shown.buttons.size() == 1 ? mrOk : mrNo;
  });
}

void LookTest::CreateWindows() {
  drives->StartIn("c/sounds");
  Application->CreateForm(frmSound);
  Application->CreateForm(frmCopy);
  Application->CreateForm(AboutBox);
  Application->CreateForm(frmRename);
  frmSound->Show();
  QApplication::processEvents();
}

void LookTest::TearDown() {
  vcl::testing::SetModalHook(nullptr);
  delete frmRename;
  frmRename = nullptr;
  delete AboutBox;
  AboutBox = nullptr;
  delete frmCopy;
  frmCopy = nullptr;
  delete frmSound;
  frmSound = nullptr;
  vcl::testing::SetMessagePresenter(nullptr);
  drives.reset();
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
  vcl::testing::SetModalHook(nullptr);
  ASSERT_TRUE(shown) << "no dialog was shown modally";
}

QWidget* ContainerOf(TControl* container) {
  for (TControl* c : container->Controls())
    if (c->Widget()) return c->Widget()->parentWidget();
  return container->Widget();
}

namespace {
void Collect(TControl* container, std::vector<TControl*>& out) {
  for (TControl* c : container->Controls()) {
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
    if (w && (w == focus || w->isAncestorOf(focus))) found = c;  // the deepest wins
  }
  return found;
}

bool WaitUntil(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 10000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace looktest
