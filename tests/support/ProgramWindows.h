// The world of a window test: drives mapped to temporary folders, the
// program's windows created as the program creates them, message boxes
// answered from a script and recorded, the sound service replaced by a
// recorder, and modal showings driven from inside.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "tests/support/FileTimes.h"
#include "tests/support/RecordingSoundSink.h"
#include "tests/support/TempDrives.h"
#include "tests/support/WidgetInput.h"

namespace testsupport {

class ProgramWindowsTest : public ::testing::Test {
 protected:
  // The built-in regional formats whatever the host's locale says, the
  // program's title and its rule for the places it opens, and the sound
  // recorder.
  ProgramWindowsTest();
  // Destroys the windows and restores the real boxes and sound. A test may
  // call it to end one world and make the next with MakeDrives().
  void TearDown() override;

  // Maps the drives (drive c at {root}/c unless `drivesIni` says otherwise)
  // with the Windows directory at C:\WINDOWS, and installs the scripted
  // boxes and the sound recorder. Files are written between this and
  // CreateWindows().
  void MakeDrives(const std::string& drivesIni = "");

  // A main-window test may leave the three dialogs out, to show that the
  // main window needs none of them until a command opens one.
  enum class Dialogs { created, leftOut };
  // Makes a folder under the root the start directory, creates the windows
  // in the program's order and shows the main window.
  void CreateWindows(const std::string& startIn = "c/sounds", Dialogs dialogs = Dialogs::created);

  // Shows one dialog through `trigger` (an opener of the main window) and
  // runs `act` inside it once it is up. A dialog that is still open when
  // `act` returns is ended with the cancel result, and that is recorded.
  void RunModal(const std::function<void()>& trigger, const std::function<void(TForm*)>& act);
  TForm* shownForm = nullptr;  // the form whose modal loop ran
  bool leftOpen = false;       // act returned with the dialog still open

  // The answers given to boxes in order; when none is left, OK boxes get OK
  // and question boxes get No.
  std::deque<TModalResult> answers;
  std::vector<vcl::MessageRequest> messages;
  std::vector<std::string> ErrorReports() const;
  std::vector<std::string> MessageTexts() const;  // boxes other than error reports

  // The main window's file list: the index of a listed name (or -1), a
  // selection made as the click handler sees it, and a real mouse click.
  int IndexInMain(const std::string& item) const;
  void SelectInMain(const std::string& item);
  void ClickInMain(const std::string& item);

  // What the main window shows.
  std::string InfoFirstLine() const;
  std::string InfoLastLine() const;
  // Play, Copy, Move, Rename and Delete, in that order.
  std::vector<bool> FileCommandsEnabled() const;

  // The marlune.ini bytes, or "<missing>".
  std::string IniBytes() const;

  std::unique_ptr<TempDrives> drives;
  std::shared_ptr<RecordingSoundSink> sound;
};

const std::vector<bool> kAllEnabled(5, true);
const std::vector<bool> kAllDisabled(5, false);

}  // namespace testsupport
