// main() of the tests without windows. Sound goes to SDL's silent dummy
// driver unless a test asks for another, so no test plays through speakers.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return RUN_ALL_TESTS();
}
