// The world of a look test: the four windows created on a small drive as the
// program creates them, each shown the way the program shows it, and helpers
// that read what the user actually sees from the Qt widgets behind the
// controls.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "tests/support/TempDrives.h"

class QWidget;
class TControl;

namespace looktest {

class LookTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Drive c at {root}/c with two WAV files in c:\sounds, the start
  // directory; the four windows created in the program's order; the main
  // window shown.
  void CreateWindows();

  // Opens a dialog through the main window's opener `trigger` and runs
  // `inspect` while it is up; the dialog is cancelled afterwards if `inspect`
  // left it open.
  void WhileShown(const std::function<void()>& trigger, const std::function<void(TForm*)>& inspect);

  std::unique_ptr<testsupport::TempDrives> drives;
};

// The widget that holds a container's controls: a form's client area (below
// its menu bar), a panel itself.
QWidget* ContainerOf(TControl* container);
// Every control placed on a window, depth first in creation order.
std::vector<TControl*> AllControls(TForm* form);
// Makes a window the active one, as a click on it would.
void Activate(TForm* form);
// Presses a key on the widget that has the keyboard focus in `form`.
void PressKey(TForm* form, int qtKey, int modifiers = 0);
// The control of `form` whose widget (or a part of it) has the focus.
TControl* FocusedControl(TForm* form);
// Polls `done` while events run, up to a generous limit.
bool WaitUntil(const std::function<bool()>& done);

}  // namespace looktest
