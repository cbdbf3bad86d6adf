/*
 * Plays sounds into a raw file and compares the floats found there with those expected. The
 * fixture's constructor points SDL at the file before resetting the sound service, so a device
 * opened afterwards writes there. A test then sets the format, plays, and passes the samples from
 * Output() to PlayedAlone() or CountOf(). The environment belongs to the whole process, so the
 * destructor puts the dummy driver back.
 */
#include "tests/sound/SoundFixtures.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/sound/MMSystem.h"

namespace soundtest {

namespace {
// These tests play through SDL's dummy driver unless a test picks another;
// never through the machine's speakers, whatever the environment says.
const bool kDummyDriver = [] { return setenv("SDL_AUDIODRIVER", "dummy", 1) == 0; }();
}  // namespace

std::vector<float> Constant(float value, int channels, long frames) {
  return std::vector<float>(static_cast<size_t>(frames) * channels, value);
}

namespace {
long FirstNonZero(const std::vector<float>& v) {
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] != 0.0f) return static_cast<long>(i);
  return -1;
}
}  // namespace

::testing::AssertionResult PlayedAlone(const std::vector<float>& output,
                                       const std::vector<float>& expected, int channels,
                                       float tolerance) {
  const long inExpected = FirstNonZero(expected);
  const long inOutput = FirstNonZero(output);
  if (inExpected < 0) return ::testing::AssertionFailure() << "the expected sound is silent";
  if (inOutput < 0)
    return ::testing::AssertionFailure()
           << "the device got only silence (" << output.size() << " samples)";
  // Align on frames: the first non-zero sample may sit in any channel.
  const long start = (inOutput - inOutput % channels) - (inExpected - inExpected % channels);
  // With two channels, first non-zero samples at 3 in the expected sound and 103 in the output
  // give start 102 - 2 = 100. At 102 start is still 100, but the remainders 0 and 1 differ: the
  // sound sits in the wrong channel.
  if (start < 0 || inOutput % channels != inExpected % channels)
    return ::testing::AssertionFailure() << "the sound does not start on a frame boundary";
  if (static_cast<size_t>(start) + expected.size() > output.size())
    return ::testing::AssertionFailure()
           << "the device got " << output.size() - start << " samples of " << expected.size();
  for (size_t k = 0; k < expected.size(); ++k) {
    if (std::fabs(output[start + k] - expected[k]) > tolerance)
      return ::testing::AssertionFailure()
             << "sample " << k << " is " << output[start + k] << ", expected " << expected[k];
  }
  // Only the tail needs this check, as everything before start precedes the first non-zero output
  // sample. The tolerance does not apply here.
  for (size_t k = start + expected.size(); k < output.size(); ++k)
    if (output[k] != 0.0f)
      return ::testing::AssertionFailure()
             << "more sound after the end: output sample " << k << " is " << output[k];
  return ::testing::AssertionSuccess();
}

// The comparison is exact, so it suits values a float holds exactly, such as 0.25.
size_t CountOf(const std::vector<float>& samples, float value) {
  size_t n = 0;
  for (float s : samples) n += s == value;
  return n;
}

DiskSoundTest::DiskSoundTest() {
  drives_.MakeDir("c/sounds");
  outFile_ = drives_.Host("device.raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", outFile_.c_str(), 1);
  sound::testing::SetSoundSink(nullptr);
  sound::testing::Reset();
}

// This body runs before drives_ is destroyed, so the device closes while its folder still exists.
DiskSoundTest::~DiskSoundTest() {
  sound::testing::Reset();
  sound::testing::SetDeviceFormat(0, 0);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  unsetenv("SDL_DISKAUDIOFILE");
}

void DiskSoundTest::DeviceFormat(int rate, int channels) {
  sound::testing::SetDeviceFormat(rate, channels);
}

std::vector<float> DiskSoundTest::Output() {
  sound::testing::Reset();
  std::ifstream in(outFile_, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The division drops a trailing partial sample: 10 bytes give 2 floats. A missing file gives
  // none.
  std::vector<float> samples(bytes.size() / sizeof(float));
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

off_t DiskSoundTest::WrittenBytes() const {
  struct stat st {};
  return stat(outFile_.c_str(), &st) == 0 ? st.st_size : 0;
}

std::string DiskSoundTest::Wav(const std::string& name, int format, int channels, int rate,
                               const std::vector<float>& samples) {
  // ASSERT_TRUE would need a void function; here the name is returned even when writing failed.
  EXPECT_TRUE(WriteSamples(HostOf(name), format, channels, rate, samples)) << name;
  return "C:\\SOUNDS\\" + name;
}

}  // namespace soundtest
