// The service around playback: which names count as playable, the sink
// switch, a host without audio, and shutting down at exit.
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/dos/Search.h"
#include "platform/sound/DefaultChime.h"
#include "platform/sound/MMSystem.h"
#include "platform/sound/SoundDecoder.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/RecordingSoundSink.h"
#include "tests/support/TempDrives.h"
#include "tests/support/WavFiles.h"

namespace {

using namespace std::chrono_literals;

// The drives of a death test. Its child runs the test again up to the
// statement and leaves by exit(), which runs no destructor, so the child
// removes its own copy of the folder before it goes.
using DeathTestDrives = std::optional<testsupport::TempDrives>;

int OpenDescriptors() {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) (void)e, ++n;
  return n;
}

// Everything that is not a playable WAV file, through the whole service:
// with SND_NODEFAULT nothing plays and the answer is false; without it the
// chime plays and the answer is true.
TEST(SndUnplayableNames, GiveTheChimeOrNothing) {
  testsupport::TempDrives drives;
  drives.MakeDir("c/sounds/folder.wav");
  drives.WriteFile("c/sounds/empty.wav", "");
  drives.WriteFile("c/sounds/text.wav", "just some text, not a sound\n");
  drives.WriteFile("c/sounds/riffonly.wav", "RIFF");
  ASSERT_TRUE(testsupport::WriteWav(drives.Host("c/sounds/aiff.wav"),
                                    SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 8000, 800));
  // A valid header with no samples at all.
  ASSERT_TRUE(soundtest::WriteSamples(drives.Host("c/sounds/nodata.wav"),
                                      SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, {}));
  // A header whose rate no device could play.
  ASSERT_TRUE(testsupport::WriteWav(drives.Host("c/sounds/slow.wav"),
                                    SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 800));
  {
    std::FILE* f = std::fopen(drives.Host("c/sounds/slow.wav").c_str(), "r+b");
    ASSERT_TRUE(f);
    const unsigned char rate[4] = {1, 0, 0, 0};  // 1 Hz
    std::fseek(f, 24, SEEK_SET);
    std::fwrite(rate, 1, 4, f);
    std::fclose(f);
  }
  // A pipe must not block the caller waiting for a writer.
  ASSERT_EQ(mkfifo(drives.Host("c/sounds/pipe.wav").c_str(), 0644), 0);

  const char* names[] = {
      "",
      "C:\\SOUNDS\\MISSING.WAV",
      "Q:\\NODRIVE.WAV",
      "C:\\NOFOLDER\\X.WAV",
      "C:\\SOUNDS\\FOLDER.WAV",
      "C:\\SOUNDS\\EMPTY.WAV",
      "C:\\SOUNDS\\TEXT.WAV",
      "C:\\SOUNDS\\RIFFONLY.WAV",
      "C:\\SOUNDS\\AIFF.WAV",
      "C:\\SOUNDS\\NODATA.WAV",
      "C:\\SOUNDS\\SLOW.WAV",
      "C:\\SOUNDS\\PIPE.WAV",
      "C:\\SOUNDS\\*.WAV",
  };
  // Twice: the first round leaves the folders' snapshots, which hold their
  // folders open; the second must leave nothing more.
  int descriptors = 0;
  for (int round = 0; round < 2; ++round) {
    if (round == 1) descriptors = OpenDescriptors();
    for (const char* name : names) {
      SCOPED_TRACE(name);
      EXPECT_FALSE(sndPlaySound(name, SND_ASYNC | SND_NODEFAULT));
      EXPECT_FALSE(sound::testing::IsPlaying());
      EXPECT_TRUE(sndPlaySound(name, SND_ASYNC));
      EXPECT_TRUE(sound::testing::IsPlaying());
      sndPlaySound(nullptr, 0);
    }
  }
  EXPECT_EQ(OpenDescriptors(), descriptors) << "a failed open left a descriptor behind";
}

TEST(SndUnplayableNames, NoDefaultStopsTheSoundThatPlays) {
  testsupport::TempDrives drives;
  ASSERT_TRUE(testsupport::WriteWav(drives.Host("c/long.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1,
                                    8000, 8000 * 30));
  ASSERT_TRUE(sndPlaySound("C:\\LONG.WAV", SND_ASYNC));
  EXPECT_FALSE(sndPlaySound("C:\\MISSING.WAV", SND_ASYNC | SND_NODEFAULT));
  EXPECT_FALSE(sound::testing::IsPlaying());
}

// Names are DOS names: any case, 8.3 aliases of long host names.
TEST(SndNames, AreResolvedThroughTheDosView) {
  testsupport::TempDrives drives;
  ASSERT_TRUE(testsupport::WriteWav(drives.Host("c/My Long Drum Loop.wav"),
                                    SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 8000 * 30));
  const dos::Result<std::vector<dos::Entry>> found = dos::FindEntries("C:\\*.WAV", 0);
  ASSERT_EQ(found.error, 0);
  const std::vector<dos::Entry>& entries = found.value;
  ASSERT_EQ(entries.size(), 1u);
  const std::string alias = "c:\\" + entries[0].dosName;
  for (std::string name : {alias, std::string("c:/") + entries[0].dosName}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(sndPlaySound(name.c_str(), SND_ASYNC | SND_NODEFAULT));
    EXPECT_TRUE(sound::testing::IsPlaying());
    sndPlaySound(nullptr, 0);
  }
}

// The chime is short, audible, never clips, and ends in silence.
TEST(SndDefaultChime, IsAShortCleanSound) {
  const auto& chime = sound::DefaultChimeSamples();
  const double seconds = static_cast<double>(chime.size()) / sound::kChimeRate;
  EXPECT_GT(seconds, 0.15);
  EXPECT_LT(seconds, 0.6);
  float peak = 0;
  for (float s : chime) peak = std::max(peak, std::fabs(s));
  EXPECT_GT(peak, 0.1f);
  EXPECT_LT(peak, 1.0f);
  EXPECT_EQ(chime.front(), 0.0f);
  EXPECT_NEAR(chime.back(), 0.0f, 1e-3f);
}

TEST(SndSink, ReplacesAndRestoresTheService) {
  auto sink = std::make_shared<testsupport::RecordingSoundSink>();
  sound::testing::SetSoundSink(sink);
  EXPECT_TRUE(sndPlaySound("C:\\SOUNDS\\DING.WAV", SND_ASYNC));
  EXPECT_TRUE(sndPlaySound("", SND_ASYNC | SND_NODEFAULT));
  sink->result = false;
  EXPECT_FALSE(sndPlaySound("C:\\X.WAV", SND_SYNC));
  EXPECT_TRUE(sndPlaySound(nullptr, 0));
  EXPECT_FALSE(sndPlaySound("RIFF", SND_ASYNC | SND_MEMORY));
  ASSERT_EQ(sink->calls.size(), 3u);
  EXPECT_EQ(sink->calls[0].name, "C:\\SOUNDS\\DING.WAV");
  EXPECT_EQ(sink->calls[0].flags, SND_ASYNC);
  EXPECT_EQ(sink->calls[1].name, "");
  EXPECT_EQ(sink->calls[1].flags, SND_ASYNC | SND_NODEFAULT);
  EXPECT_EQ(sink->calls[2].flags, SND_SYNC);
  EXPECT_EQ(sink->stops, 1);
  EXPECT_FALSE(sound::testing::IsPlaying()) << "the recording sink reached the device";

  sound::testing::SetSoundSink(nullptr);
  testsupport::TempDrives drives;
  EXPECT_TRUE(sndPlaySound("C:\\MISSING.WAV", SND_ASYNC));  // the chime, on the real device
  EXPECT_EQ(sink->calls.size(), 3u);
  sndPlaySound(nullptr, 0);
}

// The tests' default driver consumes sound like a card.
TEST(SndDummyDriver, OpensAndPlays) {
  testsupport::TempDrives drives;
  sound::PrepareSound();
  sound::PrepareSound();
  ASSERT_TRUE(testsupport::WriteWav(drives.Host("c/ding.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1,
                                    22050, 2205));
  EXPECT_TRUE(sndPlaySound("C:\\DING.WAV", SND_SYNC | SND_NODEFAULT));
  EXPECT_TRUE(sound::testing::LastPlayTimes().filled);
}

// Without audio every play answers false, says so once, and nothing waits.
TEST(SndNoAudio, PlaysReturnFalse) {
  testsupport::TempDrives drives;
  ASSERT_TRUE(testsupport::WriteWav(drives.Host("c/ding.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1,
                                    22050, 2205));
  setenv("SDL_AUDIODRIVER", "nonexistent", 1);
  sound::testing::Reset();
  ::testing::internal::CaptureStderr();
  sound::PrepareSound();
  EXPECT_FALSE(sound::testing::WaitForDevice(60s));
  const UINT flags[] = {SND_ASYNC, SND_SYNC, SND_ASYNC | SND_NODEFAULT, SND_LOOP};
  for (UINT f : flags) {
    EXPECT_FALSE(sndPlaySound("C:\\DING.WAV", f)) << f;
    EXPECT_FALSE(sndPlaySound("", f)) << f;
  }
  EXPECT_TRUE(sndPlaySound(nullptr, 0));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  sound::testing::Reset();
  EXPECT_TRUE(sndPlaySound("C:\\DING.WAV", SND_ASYNC));
}

// A host whose ALSA library finds no device at all (here: a configuration
// that defines none) prints a line per failed step of its own; the service
// keeps them off standard error and says why in one line, however often it
// tries again. Run in a child, so that ALSA reads this configuration first.
TEST(SndNoAudioDeathTest, AlsaWithoutADeviceSaysOneLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  DeathTestDrives drives(std::in_place);
  drives->WriteFile("alsa.conf", "");
  ASSERT_TRUE(testsupport::WriteWav(drives->Host("c/ding.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1,
                                    22050, 2205));
  const std::string config = drives->Host("alsa.conf");
  EXPECT_EXIT(
      {
        setenv("SDL_AUDIODRIVER", "alsa", 1);
        setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
        sound::testing::Reset();
        ::testing::internal::CaptureStderr();
        bool played = false;
        for (int i = 0; i < 3; ++i) played |= sndPlaySound("C:\\DING.WAV", SND_SYNC) != 0;
        const std::string said = ::testing::internal::GetCapturedStderr();
        std::fputs(said.c_str(), stderr);
        drives.reset();
        std::exit(!played && std::count(said.begin(), said.end(), '\n') == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Opened early, the device closes again when no sound comes.
TEST(SndPrepare, OpensAndClosesWhenNoSoundComes) {
  sound::testing::SetIdleClose(100ms);
  sound::PrepareSound();
  EXPECT_TRUE(sound::testing::WaitForDevice(60s));
  EXPECT_TRUE(sound::testing::WaitForDeviceClosed(60s));
  sound::testing::SetIdleClose(0ms);
}

// Stopping and replacing sounds from the caller's thread while the device
// pulls samples never deadlocks or crashes.
TEST(SndThreads, StopAndReplayWhileTheDeviceRuns) {
  testsupport::TempDrives drives;
  ASSERT_TRUE(testsupport::WriteWav(drives.Host("c/a.wav"), SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2,
                                    44100, 44100 * 5));
  ASSERT_TRUE(testsupport::WriteWav(drives.Host("c/b.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1,
                                    8000, 8000 * 5));
  std::thread other([] {
    for (int i = 0; i < 200; ++i) sndPlaySound(i % 2 ? "C:\\A.WAV" : "C:\\B.WAV", SND_ASYNC);
  });
  for (int i = 0; i < 200; ++i) {
    sndPlaySound(i % 3 ? "C:\\A.WAV" : "", SND_ASYNC);
    if (i % 5 == 0) std::this_thread::sleep_for(1ms);
    sndPlaySound(nullptr, 0);
  }
  other.join();
  sndPlaySound(nullptr, 0);
  EXPECT_TRUE(sound::testing::WaitForIdle(60s));
  EXPECT_TRUE(sndPlaySound("C:\\MISSING.WAV", SND_SYNC));
}

// Leaving the process with a sound playing (or the device still opening)
// neither hangs nor crashes.
TEST(SndExitDeathTest, WhilePlaying) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  DeathTestDrives drives(std::in_place);
  ASSERT_TRUE(testsupport::WriteWav(drives->Host("c/long.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2,
                                    44100, 44100 * 30));
  EXPECT_EXIT(
      {
        sndPlaySound("C:\\LONG.WAV", SND_ASYNC);
        std::this_thread::sleep_for(50ms);
        drives.reset();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        sound::testing::Reset();
        sound::PrepareSound();
        drives.reset();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
