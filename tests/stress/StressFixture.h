// The world of a stress test: drives mapped to temporary folders, the four
// windows created as the program creates them, message boxes answered from a
// script and recorded, the sound service replaced by a recorder, and a
// byte-for-byte picture of the fixture tree to prove that an operation
// touched nothing but the file it named.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/win16/RecordingSoundSink.h"
#include "tests/support/TempDrives.h"

class QAbstractItemView;
class TControl;

namespace stresstest {

// Every entry under a host folder, by path relative to it, with what it is:
// "dir 0755", "file 0644 <bytes>", "link -> target". Symbolic links are
// recorded, never followed.
using TreePicture = std::map<std::string, std::string>;
TreePicture PictureOf(const std::string& hostDir);
// The entries that differ between two pictures, one line each, for a
// readable failure message ("" when equal).
std::string Differences(const TreePicture& before, const TreePicture& after);

class StressTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Drive c at {root}/c unless `drivesIni` says otherwise, the Windows
  // directory at C:\WINDOWS.
  void MakeDrives(const std::string& drivesIni = "");
  // Makes a folder under the root the start directory and creates the four
  // windows in the program's order, then shows the main window.
  void CreateWindows(const std::string& startIn);

  // Runs an opener of the main window and `act` inside the dialog it shows;
  // a dialog still open afterwards is ended with the cancel result.
  void RunModal(const std::function<void()>& trigger, const std::function<void(TForm*)>& act);
  bool dialogShown = false;
  bool leftOpen = false;

  // Copies or moves the file selected in the main window into a directory
  // through the destination dialog, answering its question with Yes.
  void CopyThroughDialog(const std::string& targetDir);
  void MoveThroughDialog(const std::string& targetDir);

  // The index of a listed name in the main window's file list, or -1.
  int IndexInMain(const std::string& item) const;
  // Clicks a listed name in the main window as the mouse does.
  void ClickInMain(const std::string& item);

  std::deque<TModalResult> answers;
  std::vector<vcl::testing::ShownMessage> messages;
  std::vector<std::string> ErrorReports() const;
  std::vector<std::string> MessageTexts() const;  // boxes other than error reports
  std::string InfoFirstLine() const;
  std::string InfoLastLine() const;

  std::unique_ptr<testsupport::TempDrives> drives;
  std::shared_ptr<win16::RecordingSoundSink> sound;
};

// The Qt view behind a list control.
QAbstractItemView* ItemView(TControl* control);
// Clicks, double-clicks a row of a list as the mouse does.
void ClickItem(TControl* list, int index);
void DoubleClickItem(TControl* list, int index);

// Writes `count` empty files named by `nameOf(i)` into a host folder, fast.
void WriteManyFiles(const std::string& hostDir, int count,
                    const std::function<std::string(int)>& nameOf);

}  // namespace stresstest
