/*
 * Builds the world in which the program's windows run under test and takes it down again. The
 * constructor sets what holds for the whole process, MakeDrives must come next because
 * CreateWindows uses the drives, and TearDown undoes both. Messages do not wait for a user: a
 * presenter records each one and answers from a queue that the test fills. Modal dialogs are
 * driven from a hook that RunModal installs for one trigger, and the remaining helpers read or
 * select in the main window.
 */
#include "tests/support/ProgramWindows.h"

#include <QApplication>

#include "app/PlaceRule.h"
#include "forms/About1.h"
#include "forms/Fchngdlg.h"
#include "forms/Sound1.h"
#include "forms/Sound2.h"
#include "platform/sysutils/SysUtils.h"

namespace testsupport {

ProgramWindowsTest::ProgramWindowsTest() : sound(std::make_shared<RecordingSoundSink>()) {
  // Fixed settings keep dates and numbers in the windows' texts independent of the machine's
  // locale.
  sysutils::testing::SetRegionalSettings(FormatSettings{});
  Application->SetTitle("Belvane version 1.5");
  vcl::SetPlaceRule(app::PlaceOfHostPath);
  sound::testing::SetSoundSink(sound);
}

void ProgramWindowsTest::MakeDrives(const std::string& drivesIni) {
  drives = std::make_unique<TempDrives>(drivesIni, "C:\\WINDOWS");
  drives->MakeDir("c/windows");
  // Installed again here because a test that ends one world with TearDown()
  // starts the next one with this call.
  sound::testing::SetSoundSink(sound);
  // The presenter holds a pointer to this fixture, so TearDown has to uninstall it before the
  // fixture dies.
  vcl::testing::SetMessagePresenter([this](const vcl::MessageRequest& shown) {
    messages.push_back(shown);
    if (!answers.empty()) {
      const TModalResult answer = answers.front();
      answers.pop_front();
      return answer;
    }
    // With the queue empty, a lone button is taken as OK and a real question is declined. With
    // only mrYes queued, the first question gets Yes and a second one No.
    return shown.buttons.size() == 1 ? mrOk : mrNo;
  });
}

void ProgramWindowsTest::CreateWindows(const std::string& startIn, Dialogs dialogs) {
  drives->StartIn(startIn);
  Application->CreateForm(frmSound);
  if (dialogs == Dialogs::created) {
    Application->CreateForm(frmCopy);
    Application->CreateForm(AboutBox);
    Application->CreateForm(frmRename);
  }
  frmSound->Show();
  // Handles the events that Show has queued before the test looks at the window.
  QApplication::processEvents();
}

void ProgramWindowsTest::TearDown() {
  vcl::testing::SetModalHook(nullptr);
  // Reverse order of creation, as the application destroys them.
  delete frmRename;
  // Each pointer is cleared so that a second TearDown, after a test has called it itself, deletes
  // nothing twice.
  frmRename = nullptr;
  delete AboutBox;
  AboutBox = nullptr;
  delete frmCopy;
  frmCopy = nullptr;
  delete frmSound;
  frmSound = nullptr;
  vcl::testing::SetMessagePresenter(nullptr);
  sound::testing::SetSoundSink(nullptr);
  // Last, so the drives are still there while the windows are destroyed.
  drives.reset();
}

void ProgramWindowsTest::RunModal(const std::function<void()>& trigger,
                                  const std::function<void(TForm*)>& act) {
  shownForm = nullptr;
  leftOpen = false;
  vcl::testing::SetModalHook([this, act](TForm* form) {
    shownForm = form;
    act(form);
    // Never leave a modal loop running after the test is done with it.
    if (form->ModalResult() == mrNone) {
      // Tells the test that act did not close the dialog itself.
      leftOpen = true;
      form->SetModalResult(mrCancel);
    }
  });
  // The hook runs inside this call. If it runs for several dialogs, shownForm keeps the last one.
  trigger();
  vcl::testing::SetModalHook(nullptr);
  ASSERT_NE(shownForm, nullptr) << "no dialog was shown modally";
}

std::vector<std::string> ProgramWindowsTest::ErrorReports() const {
  std::vector<std::string> out;
  for (const auto& m : messages)
    if (m.isErrorReport) out.push_back(m.text);
  return out;
}

std::vector<std::string> ProgramWindowsTest::MessageTexts() const {
  std::vector<std::string> out;
  for (const auto& m : messages)
    if (!m.isErrorReport) out.push_back(m.text);
  return out;
}

int ProgramWindowsTest::IndexInMain(const std::string& item) const {
  const auto& items = frmSound->filMain->Items();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == item) return static_cast<int>(i);
  return -1;
}

void ProgramWindowsTest::SelectInMain(const std::string& item) {
  const int index = IndexInMain(item);
  if (index < 0) {
    ADD_FAILURE() << "not in the main list: " << item;
    return;
  }
  frmSound->filMain->SetItemIndex(index);
  // Setting the index is followed by a direct call of the handler, without a mouse event;
  // ClickInMain goes through ClickItem instead.
  frmSound->filMainClick(frmSound->filMain);
}

void ProgramWindowsTest::ClickInMain(const std::string& item) {
  const int index = IndexInMain(item);
  ASSERT_GE(index, 0) << "not in the main list: " << item;
  ClickItem(frmSound->filMain, index);
}

std::string ProgramWindowsTest::InfoFirstLine() const {
  const std::string info = frmSound->lblInfo->Caption();
  return info.substr(0, info.find('\n'));
}

std::string ProgramWindowsTest::InfoLastLine() const {
  const std::string info = frmSound->lblInfo->Caption();
  // For a caption "A\n\rB" the first line is "A" and this gives "B"; without a carriage return the
  // whole caption comes back.
  const size_t at = info.rfind('\r');
  return at == std::string::npos ? info : info.substr(at + 1);
}

std::vector<bool> ProgramWindowsTest::FileCommandsEnabled() const {
  // The order is play, copy, move, rename, delete, and expected lists must follow it.
  return {frmSound->cmdPlay->Enabled(), frmSound->cmdCopy->Enabled(), frmSound->cmdMove->Enabled(),
          frmSound->cmdRename->Enabled(), frmSound->cmdDelete->Enabled()};
}

std::string ProgramWindowsTest::IniBytes() const {
  // The marker keeps a file that was never written apart from an empty one.
  if (!drives->Exists("c/windows/marlune.ini")) return "<missing>";
  return drives->ReadFile("c/windows/marlune.ini");
}

}  // namespace testsupport
