// Writes the WAV fixtures of the end-to-end scenarios: make_wav PATH FRAMES
// gives a 16-bit mono 22,050 Hz tone.
#include <sndfile.h>

#include <cstdlib>
#include <iostream>

#include "tests/support/WavFiles.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_wav PATH FRAMES\n";
    return 2;
  }
  bool ok = testsupport::WriteWav(argv[1], SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050,
                                  std::atol(argv[2]));
  return ok ? 0 : 1;
}
