#include "tests/forms/dialogs/DialogsFixture.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "forms/About1.h"
#include "forms/Fchngdlg.h"
#include "forms/Sound1.h"
#include "forms/Sound2.h"

namespace dialogstest {

void DialogsTest::MakeDrives(const std::string& drivesIni) {
  drives = std::make_unique<testsupport::TempDrives>(drivesIni, "C:\\WINDOWS");
  drives->MakeDir("c/windows");
  // Queued answers are used up front first. With none left, a one-button box gets mrOk and a box
  // with more gets mrNo, so an unexpected question is declined.
  vcl::testing::SetMessagePresenter([this](const vcl::testing::ShownMessage& shown) {
    messages.push_back(shown);
    if (!answers.empty()) {
      TModalResult answer = answers.front();
      answers.pop_front();
      return answer;
    }
    return shown.buttons.size() == 1 ? mrOk : mrNo;
  });
}

void DialogsTest::CreateWindows(const std::string& startIn) {
  drives->StartIn(startIn);
  Application->CreateForm(frmSound);
  Application->CreateForm(frmCopy);
  Application->CreateForm(AboutBox);
  Application->CreateForm(frmRename);
  frmSound->Show();
  QApplication::processEvents();
}

// Tests that loop over cases call this themselves before the framework does, so each global is
// nulled to make a second delete harmless. The collected messages are not cleared here.
void DialogsTest::TearDown() {
  vcl::testing::SetModalHook(nullptr);
  // Reverse order of creation, as the application destroys them.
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

void DialogsTest::SelectInMain(const std::string& item) {
  const auto& items = frmSound->filMain->Items();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == item) {
      frmSound->filMain->SetItemIndex(static_cast<int>(i));
      frmSound->filMainClick(frmSound->filMain);
      return;
    }
  ADD_FAILURE() << "not in the main list: " << item;
}

// The hook is set before the trigger, and act runs while the dialog is open. If act leaves
// ModalResult at mrNone, leftOpen records it and mrCancel ends the loop.
void DialogsTest::RunModal(const std::function<void()>& trigger,
                           const std::function<void(TForm*)>& act) {
  shownForm = nullptr;
  leftOpen = false;
  vcl::testing::SetModalHook([this, act](TForm* form) {
    shownForm = form;
    act(form);
    // Never leave a modal loop running after the test is done with it.
    if (form->ModalResult() == mrNone) {
      leftOpen = true;
      form->SetModalResult(mrCancel);
    }
  });
  trigger();
  vcl::testing::SetModalHook(nullptr);
  // A failed ASSERT returns from this function only; the calling test carries on.
  ASSERT_NE(shownForm, nullptr) << "no dialog was shown modally";
}

std::vector<std::string> DialogsTest::ErrorReports() const {
  std::vector<std::string> out;
  for (const auto& m : messages)
    if (m.isErrorReport) out.push_back(m.text);
  return out;
}

std::vector<std::string> DialogsTest::MessageTexts() const {
  std::vector<std::string> out;
  for (const auto& m : messages)
    if (!m.isErrorReport) out.push_back(m.text);
  return out;
}

std::string DialogsTest::IniBytes() const {
  if (!drives->Exists("c/windows/marlune.ini")) return "<missing>";
  return drives->ReadFile("c/windows/marlune.ini");
}

std::string DialogsTest::MainInfoFirstLine() const {
  const std::string info = frmSound->lblInfo->Caption();
  // Without a newline, find gives npos and substr returns the whole caption.
  return info.substr(0, info.find('\n'));
}

std::vector<bool> DialogsTest::FileCommandsEnabled() const {
  return {frmSound->cmdPlay->Enabled(), frmSound->cmdCopy->Enabled(), frmSound->cmdMove->Enabled(),
          frmSound->cmdRename->Enabled(), frmSound->cmdDelete->Enabled()};
}

void PressKey(TForm* form, int qtKey, TControl* target, int modifiers) {
  QWidget* window = form->Widget();
  if (!window->isActiveWindow()) {
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 10000)) << "the window never became active";
  }
  // With no target the key goes to the window's focused widget, as Alt+F needs, or to the window
  // itself if nothing has focus.
  QWidget* widget = target ? target->Widget() : window->focusWidget();
  if (widget == nullptr) widget = window;
  QTest::keyClick(widget, static_cast<Qt::Key>(qtKey),
                  static_cast<Qt::KeyboardModifiers>(modifiers));
  QApplication::processEvents();
}

void TypeText(TControl* target, const std::string& text) {
  QTest::keyClicks(target->Widget(), QString::fromStdString(text));
  QApplication::processEvents();
}

TControl* FocusedControl(TForm* form) {
  for (TComponent* component : form->Components())
    if (auto* control = dynamic_cast<TControl*>(component); control && control->Focused())
      return control;
  return nullptr;
}

}  // namespace dialogstest
