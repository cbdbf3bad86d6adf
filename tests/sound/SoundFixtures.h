// Support for the sound tests: WAV files of chosen samples, and an SDL disk
// device whose output file the tests read back.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/TempDrives.h"
#include "tests/support/WavFiles.h"

namespace soundtest {

using testsupport::WriteSamples;

// `frames` frames of one value in every channel.
std::vector<float> Constant(float value, int channels, long frames);

// Whether `expected` appears in `output` exactly once, within `tolerance`,
// with nothing but silence around it. The two are aligned on their first
// non-zero sample; `channels` keeps the alignment on frame boundaries.
::testing::AssertionResult PlayedAlone(const std::vector<float>& output,
                                       const std::vector<float>& expected, int channels,
                                       float tolerance = 1e-6f);
size_t CountOf(const std::vector<float>& samples, float value);

// Each test gets drive c at a fresh folder and an SDL disk device writing
// float samples to a file in it. The device opens with the format set by
// DeviceFormat() on the first play after it.
class DiskSoundTest : public ::testing::Test {
 protected:
  DiskSoundTest();
  ~DiskSoundTest() override;

  // Device rate and channels for the next open.
  void DeviceFormat(int rate, int channels);
  // Closes the device (so the driver has written everything) and returns
  // the samples it was given.
  std::vector<float> Output();
  // The bytes the device has written so far (0 before it made its file).
  off_t WrittenBytes() const;
  // A WAV file under C:\SOUNDS; returns its DOS name.
  std::string Wav(const std::string& name, int format, int channels, int rate,
                  const std::vector<float>& samples);
  std::string HostOf(const std::string& name) const { return drives_.Host("c/sounds/" + name); }

  testsupport::TempDrives drives_;
  std::string outFile_;
};

}  // namespace soundtest
