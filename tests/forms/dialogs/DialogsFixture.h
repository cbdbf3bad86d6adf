// The dialog tests run in the shared world of the program's windows, with
// all four windows created, as the program creates them.
#pragma once

#include "tests/support/ProgramWindows.h"

namespace dialogstest {

using namespace testsupport;
using DialogsTest = ProgramWindowsTest;

}  // namespace dialogstest
