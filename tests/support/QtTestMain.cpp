// main() of the widget tests: one application object on the offscreen
// platform for every test of the binary.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/vcl/Forms.h"

int main(int argc, char** argv) {
  // The name the program gives itself, which heads the warnings the tests
  // check.
  diagnostics::SetProgramName("belvane");
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Sound goes to SDL's silent dummy driver unless a test asks for another.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Application->Initialize();
  return RUN_ALL_TESTS();
}
