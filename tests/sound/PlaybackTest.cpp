// What reaches the audio device: an SDL disk device writes every sample it
// is given to a file, which the tests read back once the device is closed.
#include <sndfile.h>

#include <chrono>
#include <cmath>

#include "platform/sound/DefaultChime.h"
#include "platform/sound/MMSystem.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WavFiles.h"

namespace {

using namespace std::chrono_literals;
using soundtest::CountOf;
using soundtest::PlayedAlone;
using testsupport::WaitUntil;

constexpr auto kLongWait = 60s;

class SndPlayback : public soundtest::DiskSoundTest {};

// The device gets exactly the decoded file when its format is the file's.
TEST_F(SndPlayback, DeviceGetsTheDecodedSamples) {
  struct Case {
    const char* name;
    int format;
    int channels;
    int rate;
  };
  const Case cases[] = {
      {"PCM16.WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050},
      {"IMA.WAV", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 11025},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testsupport::WriteWav(HostOf(c.name), c.format, c.channels, c.rate, c.rate / 4));
    const std::vector<float> decoded = testsupport::DecodeWav(HostOf(c.name));
    DeviceFormat(c.rate, c.channels);
    EXPECT_TRUE(sndPlaySound((std::string("C:\\SOUNDS\\") + c.name).c_str(), SND_SYNC));
    EXPECT_TRUE(PlayedAlone(Output(), decoded, c.channels));
  }
}

// Another rate and channel count than the device's: SDL converts; the sound
// keeps its length (its last blocks too: the converter holds frames back
// for its filter) and its level, and mono reaches both channels alike.
TEST_F(SndPlayback, OtherFormatsAreConverted) {
  const int rate = 22050;
  const long frames = rate;  // several decode blocks
  const std::string name = Wav("LOW.WAV", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, rate,
                               soundtest::Constant(0.5f, 1, frames));
  DeviceFormat(44100, 2);
  EXPECT_TRUE(sndPlaySound(name.c_str(), SND_SYNC));
  const std::vector<float> out = Output();
  size_t loud = 0;
  for (size_t i = 0; i + 1 < out.size(); i += 2) {
    EXPECT_FLOAT_EQ(out[i], out[i + 1]) << "frame " << i / 2;
    loud += std::fabs(out[i] - 0.5f) < 0.01f;
  }
  const double expectedFrames = frames * 44100.0 / rate;
  EXPECT_NEAR(static_cast<double>(loud), expectedFrames, expectedFrames * 0.005);
}

TEST_F(SndPlayback, SynchronousPlayReturnsAfterTheEnd) {
  const std::string name = Wav("SHORT.WAV", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100,
                               soundtest::Constant(0.25f, 1, 44100 / 5));
  DeviceFormat(44100, 1);
  ASSERT_TRUE(sndPlaySound(name.c_str(), SND_SYNC));
  EXPECT_FALSE(sound::testing::IsPlaying());
  EXPECT_TRUE(sound::testing::LastPlayTimes().filled);
  EXPECT_EQ(CountOf(Output(), 0.25f), 44100u / 5);
}

TEST_F(SndPlayback, AsynchronousPlayReturnsWhileItPlays) {
  const std::string name = Wav("LONG.WAV", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100,
                               soundtest::Constant(0.25f, 1, 44100 * 20));
  DeviceFormat(44100, 1);
  ASSERT_TRUE(sndPlaySound(name.c_str(), SND_ASYNC));
  EXPECT_TRUE(sound::testing::IsPlaying());
  // A null name stops it.
  EXPECT_TRUE(sndPlaySound(nullptr, 0));
  EXPECT_FALSE(sound::testing::IsPlaying());
  EXPECT_LT(CountOf(Output(), 0.25f), 44100u * 20);
}

// The second play cuts the first: some of the first, then all of the
// second, and nothing of the first after it.
TEST_F(SndPlayback, SecondPlayCutsTheFirst) {
  const long firstFrames = 44100 * 20, secondFrames = 44100 / 5;
  const std::string first = Wav("FIRST.WAV", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100,
                                soundtest::Constant(0.25f, 1, firstFrames));
  const std::string second = Wav("SECOND.WAV", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100,
                                 soundtest::Constant(-0.5f, 1, secondFrames));
  DeviceFormat(44100, 1);
  ASSERT_TRUE(sndPlaySound(first.c_str(), SND_ASYNC));
  ASSERT_TRUE(WaitUntil([] { return sound::testing::LastPlayTimes().filled; }, kLongWait));
  ASSERT_TRUE(sndPlaySound(second.c_str(), SND_SYNC));

  const std::vector<float> out = Output();
  EXPECT_GT(CountOf(out, 0.25f), 0u);
  EXPECT_LT(CountOf(out, 0.25f), static_cast<size_t>(firstFrames));
  EXPECT_EQ(CountOf(out, -0.5f), static_cast<size_t>(secondFrames));
  const auto secondStart = std::find(out.begin(), out.end(), -0.5f);
  EXPECT_EQ(std::find(secondStart, out.end(), 0.25f), out.end());
}

// SND_NOSTOP leaves a playing sound alone and plays nothing itself.
TEST_F(SndPlayback, NoStopRefusesWhileSomethingPlays) {
  const std::string first = Wav("FIRST.WAV", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100,
                                soundtest::Constant(0.25f, 1, 44100 * 20));
  const std::string second = Wav("SECOND.WAV", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100,
                                 soundtest::Constant(-0.5f, 1, 4410));
  DeviceFormat(44100, 1);
  ASSERT_TRUE(sndPlaySound(first.c_str(), SND_ASYNC));
  EXPECT_FALSE(sndPlaySound(second.c_str(), SND_ASYNC | SND_NOSTOP));
  EXPECT_FALSE(sndPlaySound("C:\\SOUNDS\\MISSING.WAV", SND_ASYNC | SND_NOSTOP));
  EXPECT_TRUE(sound::testing::IsPlaying());
  sndPlaySound(nullptr, 0);
  // Once idle, SND_NOSTOP plays.
  EXPECT_TRUE(sndPlaySound(second.c_str(), SND_SYNC | SND_NOSTOP));
  EXPECT_EQ(CountOf(Output(), -0.5f), 4410u);
}

// A name that cannot be played gives the default chime, sample for sample.
TEST_F(SndPlayback, UnplayableNamesPlayTheChime) {
  drives_.WriteFile("c/sounds/damaged.wav", "RIFF\x24\x00\x00\x00WAVEfmt garbage");
  const char* names[] = {"C:\\SOUNDS\\DAMAGED.WAV", ""};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    DeviceFormat(sound::kChimeRate, 1);
    EXPECT_TRUE(sndPlaySound(name, SND_SYNC));
    EXPECT_TRUE(PlayedAlone(Output(), sound::DefaultChimeSamples(), 1));
  }
}

TEST_F(SndPlayback, NoDefaultWithAnUnplayableNamePlaysNothing) {
  drives_.WriteFile("c/sounds/damaged.wav", "RIFF\x24\x00\x00\x00WAVEfmt garbage");
  DeviceFormat(44100, 1);
  EXPECT_FALSE(sndPlaySound("C:\\SOUNDS\\DAMAGED.WAV", SND_SYNC | SND_NODEFAULT));
  EXPECT_FALSE(sound::testing::IsPlaying());
  const std::vector<float> out = Output();
  EXPECT_EQ(CountOf(out, 0.0f), out.size());
}

// Windows loops only asynchronously: the call returns, the sound repeats
// until stopped.
TEST_F(SndPlayback, LoopRepeatsUntilStopped) {
  const long frames = 2205;
  const std::string name = Wav("TICK.WAV", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100,
                               soundtest::Constant(0.25f, 1, frames));
  DeviceFormat(44100, 1);
  ASSERT_TRUE(sndPlaySound(name.c_str(), SND_LOOP));
  // Three rounds' worth of callbacks at least, then stop.
  WaitUntil([&] { return !sound::testing::IsPlaying() || WrittenBytes() > 8 * frames * 4 * 4; },
            kLongWait);
  EXPECT_TRUE(sound::testing::IsPlaying());
  sndPlaySound(nullptr, 0);
  EXPECT_GT(CountOf(Output(), 0.25f), 2u * frames);
}

}  // namespace
