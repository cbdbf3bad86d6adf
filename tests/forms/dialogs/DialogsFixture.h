// The world of a dialog test: drives mapped to temporary folders, the four
// windows created as the program creates them, message boxes answered from a
// script and recorded, and modal showings driven from inside.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TempDrives.h"

class TControl;

namespace dialogstest {

class DialogsTest : public ::testing::Test {
 protected:
  void TearDown() override;

  // Maps the drives (drive c at {root}/c unless `drivesIni` says otherwise),
  // with the Windows directory at C:\WINDOWS. Files are written between this
  // and CreateWindows().
  void MakeDrives(const std::string& drivesIni = "");
  // Makes a folder under the root the start directory and creates the four
  // windows in the program's order, then shows the main window.
  void CreateWindows(const std::string& startIn = "c/sounds");
  // Selects a file of the main list as a click would.
  void SelectInMain(const std::string& item);

  // Shows one dialog through `trigger` (an opener of the main window) and
  // runs `act` inside it once it is up. A dialog that is still open when
  // `act` returns is ended with the cancel result, and that is recorded.
  void RunModal(const std::function<void()>& trigger, const std::function<void(TForm*)>& act);
  TForm* shownForm = nullptr;  // the form whose modal loop ran
  bool leftOpen = false;       // act returned with the dialog still open

  // The answers given to boxes in order; when none is left, OK boxes get OK
  // and question boxes get No.
  std::deque<TModalResult> answers;
  std::vector<vcl::testing::ShownMessage> messages;
  std::vector<std::string> ErrorReports() const;
  std::vector<std::string> MessageTexts() const;  // boxes other than error reports

  // The marlune.ini bytes, or "<missing>".
  std::string IniBytes() const;
  std::string MainInfoFirstLine() const;
  std::vector<bool> FileCommandsEnabled() const;

  std::unique_ptr<testsupport::TempDrives> drives;
};

// Presses a key in a window, through the real key path, on `target` or else
// on the window's focused control. The window is made the active one first,
// as it is for a user typing into it.
void PressKey(TForm* form, int qtKey, TControl* target = nullptr, int modifiers = 0);
void TypeText(TControl* target, const std::string& text);
// The control of a window that holds the keyboard focus, or nullptr.
TControl* FocusedControl(TForm* form);

}  // namespace dialogstest
