// The world of a look test: the four windows created as the program creates
// them, each shown the way the program shows it, and helpers that read what
// the user actually sees from the Qt widgets behind the controls.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "tests/support/ProgramWindows.h"

class QWidget;
class TControl;

namespace looktest {

// The program's four windows on the shared test world (drive c with the
// Windows directory); every box that comes up is answered No or OK.
class LookTest : public testsupport::ProgramWindowsTest {
 protected:
  // Two WAV files in c:\sounds, which becomes the start directory.
  void SetUp() override;

  // Opens a dialog through the main window's opener `trigger` and runs
  // `inspect` while it is up; the dialog is cancelled afterwards if `inspect`
  // left it open.
  void WhileShown(const std::function<void()>& trigger, const std::function<void(TForm*)>& inspect);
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
// A generous limit, in ms, for a wait on the event loop (QTest::qWaitFor).
constexpr int kWaitMs = 10000;

}  // namespace looktest
