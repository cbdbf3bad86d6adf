/*
 * Builds and clears away the world a main-window test runs in, and drives its controls with
 * simulated mouse and keys. SetUp fixes the global settings, MakeDrives adds the temporary drives
 * and catches message boxes, and CreateMain then opens the forms on those drives, so it needs
 * MakeDrives first. Messages shown on the way collect in one list, which the query methods filter.
 * TearDown undoes the global hooks and frees the forms before the drives.
 */
#include "tests/forms/main/MainWindowFixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>

#include "forms/About1.h"
#include "forms/Fchngdlg.h"
#include "forms/Sound1.h"
#include "forms/Sound2.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"

namespace mainwindowtest {

void MainWindowTest::SetUp() {
  // The built-in regional formats, whatever the host's locale says.
  SetRegionalSettings(FormatSettings{});
  Application->SetTitle("Belvane version 1.5");
  sound = std::make_shared<win16::RecordingSoundSink>();
  win16::SetSoundSink(sound);
}

void MainWindowTest::MakeDrives(const std::string& drivesIni) {
  drives = std::make_unique<testsupport::TempDrives>(drivesIni, "C:\\WINDOWS");
  drives->MakeDir("c/windows");
  vcl::testing::SetMessagePresenter([this](const vcl::testing::ShownMessage& shown) {
    messages.push_back(shown);
    if (!answers.empty()) {
      TModalResult answer = answers.front();
      answers.pop_front();
      return answer;
    }
    // With no queued answer left, a box with a single button is answered OK and a box with a
    // choice is answered No.
    return shown.buttons.size() == 1 ? mrOk : mrNo;
  });
}

void MainWindowTest::CreateMain(const std::string& startIn, bool withDialogs) {
  // The starting folder is set before the form is built, since the form's start-up already lists a
  // directory.
  drives->StartIn(startIn);
  Application->CreateForm(frmSound);
  if (withDialogs) {
    Application->CreateForm(frmCopy);
    Application->CreateForm(AboutBox);
    Application->CreateForm(frmRename);
  }
  frmSound->Show();
  QApplication::processEvents();
}

// Some tests call this themselves between two worlds, and the framework calls it again at the end.
// Setting each form pointer to null makes the second delete harmless. The collected messages are
// not cleared here.
void MainWindowTest::TearDown() {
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
  win16::SetSoundSink(nullptr);
  drives.reset();
}

std::vector<std::string> MainWindowTest::ErrorReports() const {
  std::vector<std::string> out;
  for (const auto& m : messages)
    if (m.isErrorReport) out.push_back(m.text);
  return out;
}

std::vector<std::string> MainWindowTest::MessageTexts() const {
  std::vector<std::string> out;
  for (const auto& m : messages)
    if (!m.isErrorReport) out.push_back(m.text);
  return out;
}

std::vector<bool> MainWindowTest::FileCommandsEnabled() const {
  return {frmSound->cmdPlay->Enabled(), frmSound->cmdCopy->Enabled(), frmSound->cmdMove->Enabled(),
          frmSound->cmdRename->Enabled(), frmSound->cmdDelete->Enabled()};
}

std::string MainWindowTest::InfoFirstLine() const {
  const std::string info = frmSound->lblInfo->Caption();
  // The label's lines are parted by "\n\r", so the cut is at the first '\n'; a caption without one
  // is returned whole.
  return info.substr(0, info.find('\n'));
}

// The time is the host's local time and the month counts from 1: March 1996 becomes tm_year 96 and
// tm_mon 2.
void SetFileTime(const std::string& hostPath, int year, int month, int day, int hour, int min,
                 int sec) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = min;
  local.tm_sec = sec;
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  local.tm_isdst = -1;
  const timespec when{std::mktime(&local), 0};
  const timespec times[2] = {when, when};
  ASSERT_EQ(utimensat(AT_FDCWD, hostPath.c_str(), times, 0), 0) << hostPath;
}

QAbstractItemView* ItemView(TControl* control) {
  QWidget* widget = control->Widget();
  if (auto* view = qobject_cast<QAbstractItemView*>(widget)) return view;
  return widget->findChild<QAbstractItemView*>();
}

QComboBox* ComboBox(TControl* control) {
  QWidget* widget = control->Widget();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo;
  return widget->findChild<QComboBox*>();
}

namespace {
QPoint ItemCentre(QAbstractItemView* view, int index) {
  const QModelIndex item = view->model()->index(index, 0, view->rootIndex());
  // visualRect gives viewport coordinates, so the item is scrolled into view first; otherwise the
  // click could land outside the viewport.
  view->scrollTo(item);
  return view->visualRect(item).center();
}
}  // namespace

void ClickItem(TControl* list, int index) {
  QAbstractItemView* view = ItemView(list);
  ASSERT_NE(view, nullptr);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, ItemCentre(view, index));
  QApplication::processEvents();
}

void DoubleClickItem(TControl* list, int index) {
  QAbstractItemView* view = ItemView(list);
  ASSERT_NE(view, nullptr);
  // A real double-click: a press and release, then the second press that
  // the system reports as a double-click.
  const QPoint at = ItemCentre(view, index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  QApplication::processEvents();
}

void PressKey(TControl* control, int qtKey) {
  // The key goes to the control's own widget, whether or not it has the focus.
  QTest::keyClick(control->Widget(), static_cast<Qt::Key>(qtKey));
  QApplication::processEvents();
}

}  // namespace mainwindowtest
