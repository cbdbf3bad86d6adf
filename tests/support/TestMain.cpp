// main() of the tests without windows. Sound goes to SDL's silent dummy
// driver unless a test asks for another, so no test plays through speakers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/diagnostics/Diagnostics.h"

int main(int argc, char** argv) {
  // The name the program gives itself, which heads the warnings the tests
  // check.
  diagnostics::SetProgramName("belvane");
  ::testing::InitGoogleTest(&argc, argv);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return RUN_ALL_TESTS();
}
