// The device's life: opened for a sound, closed when idle, dropped when
// lost, opened anew by the next play; and a caller never waits for it.
#include <fcntl.h>
#include <sndfile.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/sound/DefaultChime.h"
#include "platform/sound/MMSystem.h"
#include "platform/sound/SdlSoundSink.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;
using soundtest::CountOf;
using soundtest::PlayedAlone;
using testsupport::WaitUntil;

constexpr auto kLongWait = 60s;

class SndDeviceLife : public soundtest::DiskSoundTest {
 protected:
  SndDeviceLife() { sound::testing::SetIdleClose(100ms); }
  ~SndDeviceLife() override { sound::testing::SetIdleClose(0ms); }

  std::string Tone(const char* name, float value, long frames) {
    return Wav(name, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100,
               soundtest::Constant(value, 1, frames));
  }
  static bool WaitFilled() {
    return WaitUntil([] { return sound::testing::LastPlayTimes().filled; }, kLongWait);
  }
};

// After the idle close the next play opens a new device and it gets the
// whole sound: a file, the default sound, a play with SND_NOSTOP, a loop.
// (The disk driver starts its file anew at each open, so the output holds
// what the new device got.)
TEST_F(SndDeviceLife, IdleCloseThenReopenPlaysTheWholeSound) {
  DeviceFormat(44100, 1);
  const std::string first = Tone("FIRST.WAV", 0.25f, 4410);
  const std::string second = Tone("SECOND.WAV", -0.5f, 44100 / 3);
  ASSERT_TRUE(sndPlaySound(first.c_str(), SND_SYNC));
  ASSERT_TRUE(sound::testing::WaitForDeviceClosed(kLongWait));
  int opens = sound::testing::DeviceOpens();

  EXPECT_TRUE(sndPlaySound(second.c_str(), SND_SYNC));
  EXPECT_EQ(sound::testing::DeviceOpens(), opens + 1);
  EXPECT_TRUE(sound::testing::LastPlayTimes().opened);
  EXPECT_TRUE(PlayedAlone(Output(), soundtest::Constant(-0.5f, 1, 44100 / 3), 1));

  DeviceFormat(sound::kChimeRate, 1);
  ASSERT_TRUE(sndPlaySound(first.c_str(), SND_SYNC));
  ASSERT_TRUE(sound::testing::WaitForDeviceClosed(kLongWait));
  EXPECT_TRUE(sndPlaySound("C:\\SOUNDS\\MISSING.WAV", SND_SYNC | SND_NOSTOP));
  EXPECT_TRUE(PlayedAlone(Output(), sound::DefaultChimeSamples(), 1));

  DeviceFormat(44100, 1);
  ASSERT_TRUE(sndPlaySound(first.c_str(), SND_SYNC));
  ASSERT_TRUE(sound::testing::WaitForDeviceClosed(kLongWait));
  opens = sound::testing::DeviceOpens();
  ASSERT_TRUE(sndPlaySound(first.c_str(), SND_LOOP));
  WaitUntil([&] { return WrittenBytes() > 8 * 4410 * 4; }, kLongWait);
  EXPECT_TRUE(sound::testing::IsPlaying());
  sndPlaySound(nullptr, 0);
  EXPECT_EQ(sound::testing::DeviceOpens(), opens + 1);
  EXPECT_GT(CountOf(Output(), 0.25f), 3u * 4410);
}

// A device that reports itself lost takes its sound with it; the next play
// opens a new device and is heard in full.
TEST_F(SndDeviceLife, LostDeviceIsDroppedAndTheNextPlayOpensANewOne) {
  DeviceFormat(44100, 1);
  const std::string longer = Tone("LONG.WAV", 0.25f, 44100 * 20);
  const std::string shorter = Tone("SHORT.WAV", -0.5f, 4410);
  sound::testing::SetIdleClose(0ms);  // only the loss may close it
  ASSERT_TRUE(sndPlaySound(longer.c_str(), SND_ASYNC));
  ASSERT_TRUE(WaitFilled());
  const int opens = sound::testing::DeviceOpens();
  sound::testing::LoseDevice();
  EXPECT_TRUE(sound::testing::WaitForIdle(kLongWait));
  EXPECT_TRUE(sound::testing::WaitForDeviceClosed(kLongWait));

  EXPECT_TRUE(sndPlaySound(shorter.c_str(), SND_SYNC));
  EXPECT_EQ(sound::testing::DeviceOpens(), opens + 1);
  EXPECT_TRUE(PlayedAlone(Output(), soundtest::Constant(-0.5f, 1, 4410), 1));
}

// The same through SDL itself: a disk device whose writes fail is reported
// lost by SDL. The synchronous play on it returns false; the next play,
// with somewhere to write again, opens a new device.
TEST_F(SndDeviceLife, DeviceThatFailsIsReplacedByTheNextPlay) {
  DeviceFormat(44100, 1);
  const std::string tone = Tone("TONE.WAV", -0.5f, 44100 / 2);
  setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
  sound::testing::Reset();
  EXPECT_FALSE(sndPlaySound(tone.c_str(), SND_SYNC));
  EXPECT_TRUE(sound::testing::WaitForDeviceClosed(kLongWait));

  setenv("SDL_DISKAUDIOFILE", outFile_.c_str(), 1);
  EXPECT_TRUE(sndPlaySound(tone.c_str(), SND_SYNC));
  EXPECT_TRUE(PlayedAlone(Output(), soundtest::Constant(-0.5f, 1, 44100 / 2), 1));
}

// The caller never waits for the device: here its open hangs (a pipe
// nobody reads yet) and the play returns all the same; once the open goes
// through, the sound is heard.
TEST_F(SndDeviceLife, PlayReturnsWhileTheDeviceHangsInItsOpen) {
  DeviceFormat(44100, 1);
  const std::string tone = Tone("TONE.WAV", -0.5f, 4410);
  const std::string pipe = drives_.Host("device.pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  setenv("SDL_DISKAUDIOFILE", pipe.c_str(), 1);
  sound::testing::Reset();

  EXPECT_TRUE(sndPlaySound(tone.c_str(), SND_ASYNC));
  EXPECT_TRUE(sound::testing::IsPlaying());
  EXPECT_FALSE(sound::testing::DeviceIsOpen());

  std::vector<float> got;
  std::thread reader([&] {
    const int fd = open(pipe.c_str(), O_RDONLY);
    if (fd < 0) return;
    char buffer[65536];
    std::vector<char> bytes;
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
      bytes.insert(bytes.end(), buffer, buffer + n);
    close(fd);
    got.resize(bytes.size() / sizeof(float));
    std::memcpy(got.data(), bytes.data(), got.size() * sizeof(float));
  });
  EXPECT_TRUE(sound::testing::WaitForIdle(kLongWait));
  sound::testing::Reset();  // the writer closes: the reader sees the end
  reader.join();
  EXPECT_TRUE(PlayedAlone(got, soundtest::Constant(-0.5f, 1, 4410), 1));
}

// A sound server shows a stream's name only as the stream opens: a play of
// another file gets a device of the file's name, the same file again keeps
// the open device, and a driver that shows no names keeps it always.
TEST_F(SndDeviceLife, StreamCarriesTheNameOfTheFilePlaying) {
  namespace sdl = sound::sdl;
  struct Restore {
    ~Restore() { sound::testing::NameStreamsOnEveryDriver(false); }
  } restore;
  sound::testing::NameStreamsOnEveryDriver(true);
  sound::testing::SetIdleClose(std::chrono::milliseconds(kLongWait));
  DeviceFormat(44100, 1);
  const std::string kick = Tone("Kick.wav", 0.25f, 441);
  const std::string snare = Tone("Snare.wav", 0.5f, 4410);

  sound::PrepareSound();
  ASSERT_TRUE(sound::testing::WaitForDevice(kLongWait));
  EXPECT_EQ(sound::testing::DeviceStreamTitle(), sdl::IdleStreamTitle());
  ASSERT_TRUE(sndPlaySound(kick.c_str(), SND_SYNC));
  EXPECT_EQ(sound::testing::DeviceStreamTitle(), "Kick.wav");
  int opens = sound::testing::DeviceOpens();
  ASSERT_TRUE(sndPlaySound(kick.c_str(), SND_SYNC));
  EXPECT_EQ(sound::testing::DeviceOpens(), opens) << "the same file again";
  ASSERT_TRUE(sndPlaySound(snare.c_str(), SND_SYNC));
  EXPECT_EQ(sound::testing::DeviceStreamTitle(), "Snare.wav");
  EXPECT_EQ(sound::testing::DeviceOpens(), opens + 1);
  // The new device got the whole sound.
  EXPECT_TRUE(PlayedAlone(Output(), soundtest::Constant(0.5f, 1, 4410), 1));
  ASSERT_TRUE(sndPlaySound("C:\\SOUNDS\\MISSING.WAV", SND_SYNC));
  EXPECT_EQ(sound::testing::DeviceStreamTitle(), sdl::kDefaultSoundTitle);

  // A device opened on a driver without names keeps its first name.
  sound::testing::NameStreamsOnEveryDriver(false);
  sound::testing::Reset();
  ASSERT_TRUE(sndPlaySound(kick.c_str(), SND_SYNC));
  opens = sound::testing::DeviceOpens();
  ASSERT_TRUE(sndPlaySound(snare.c_str(), SND_SYNC));
  EXPECT_EQ(sound::testing::DeviceOpens(), opens) << "on a driver without names";
  EXPECT_EQ(sound::testing::DeviceStreamTitle(), "Kick.wav");
}

// The name a sound server shows: the host file's own name, valid UTF-8
// whatever bytes the name holds.
TEST(SndStreamTitle, IsTheHostNameInValidUtf8) {
  namespace sdl = sound::sdl;
  const struct {
    const char* path;
    std::string title;
  } cases[] = {
      {"/music/samples/kick.wav", "kick.wav"},
      {"/music/My Drum Loop.wav", "My Drum Loop.wav"},
      {"/music/\xc3\xa9t\xc3\xa9.wav", "\xc3\xa9t\xc3\xa9.wav"},      // UTF-8 kept
      {"/music/\xe9t\xe9.wav", "\xef\xbf\xbdt\xef\xbf\xbd.wav"},      // Latin-1 replaced
      {"/music/cut\xe2\x82.wav", "cut\xef\xbf\xbd\xef\xbf\xbd.wav"},  // a sequence cut short
      {"/music/\xc0\xaf.wav", "\xef\xbf\xbd\xef\xbf\xbd.wav"},        // an overlong form
      {"/music/\xed\xa0\x80.wav", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd.wav"},  // a surrogate
      {"/music/two\nlines.wav", "two\xef\xbf\xbdlines.wav"},
      {"/", sdl::IdleStreamTitle()},
  };
  for (const auto& c : cases) EXPECT_EQ(sdl::StreamTitle(c.path), c.title) << c.path;
}

// Why there is no sound, in the user's words, from where SDL got to.
TEST(SndNoOutputReason, SaysWhatIsMissing) {
  namespace sdl = sound::sdl;
  const char kNoServer[] = "no sound server is running (neither PipeWire nor PulseAudio)";
  const struct {
    const char* driver;
    const char* chosen;
    std::string reason;
  } cases[] = {
      {"alsa", "", std::string(kNoServer) + ", and no sound card could be opened"},
      {"", "", std::string(kNoServer) + ", and there is no sound device"},
      {"alsa", "alsa", "no sound card could be opened"},
      {"", "pulseaudio", "the audio driver \"pulseaudio\" (SDL_AUDIODRIVER) is not available"},
      {"pulseaudio", "", "the sound server (PulseAudio) did not take the sound: Busy"},
      {"pipewire", "", "the sound server (PipeWire) did not take the sound: Busy"},
      {"disk", "disk", "the audio driver \"disk\" could not open a device: Busy"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sdl::NoOutputReason(c.driver, c.chosen, "Busy"), c.reason)
        << c.driver << " / " << c.chosen;
}

}  // namespace
