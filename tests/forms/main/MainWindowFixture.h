// The main-window tests run in the shared world of the program's windows.
#pragma once

#include "tests/support/ProgramWindows.h"

namespace mainwindowtest {

using namespace testsupport;
using MainWindowTest = ProgramWindowsTest;

}  // namespace mainwindowtest
