// The world of a main-window test: drives mapped to temporary folders, the
// windows created as the program creates them, message boxes answered from a
// script and recorded, and the sound service replaced by a recorder.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Dialogs.h"
#include "platform/win16/RecordingSoundSink.h"
#include "tests/support/TempDrives.h"

class QAbstractItemView;
class QComboBox;
class TControl;

namespace mainwindowtest {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Maps the drives (drive c at {root}/c unless `drivesIni` says otherwise)
  // with the Windows directory at C:\WINDOWS. Files are written between this
  // and CreateMain().
  void MakeDrives(const std::string& drivesIni = "");
  // Makes a folder under the root the start directory, creates the main
  // window (and the three dialogs when asked) in the program's order and
  // shows the main window.
  void CreateMain(const std::string& startIn, bool withDialogs = false);

  // The answers given to boxes in order; when none is left, OK boxes get OK
  // and question boxes get No.
  std::deque<TModalResult> answers;
  std::vector<vcl::testing::ShownMessage> messages;
  std::vector<std::string> ErrorReports() const;
  std::vector<std::string> MessageTexts() const;  // boxes other than error reports

  std::vector<bool> FileCommandsEnabled() const;
  std::string InfoFirstLine() const;

  std::unique_ptr<testsupport::TempDrives> drives;
  std::shared_ptr<win16::RecordingSoundSink> sound;
};

const std::vector<bool> kAllEnabled(5, true);
const std::vector<bool> kAllDisabled(5, false);

// Sets a host file's modification time to a local date and time.
void SetFileTime(const std::string& hostPath, int year, int month, int day, int hour, int min,
                 int sec);

// The Qt views behind the file-system controls.
QAbstractItemView* ItemView(TControl* control);
QComboBox* ComboBox(TControl* control);
// Clicks, double-clicks an item of a list as the mouse does.
void ClickItem(TControl* list, int index);
void DoubleClickItem(TControl* list, int index);
// Presses a key on a control's widget through the real key path.
void PressKey(TControl* control, int qtKey);

}  // namespace mainwindowtest
