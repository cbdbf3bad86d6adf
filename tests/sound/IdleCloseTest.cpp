// The idle close: the device stays open for the idle period after each
// sound ends (so a next play is prompt), then goes with SDL's audio
// altogether, so that the next open chooses the audio driver afresh, as it
// must after a sound server started late or came back.
#include <SDL.h>
#include <sndfile.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/sound/MMSystem.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;
using soundtest::PlayedAlone;

constexpr auto kLongWait = 60s;
// Long enough that a test never sees the idle close by accident.
constexpr auto kNeverIdle = 600s;

class SndIdleClose : public soundtest::DiskSoundTest {
 protected:
  SndIdleClose() { DeviceFormat(44100, 1); }
  ~SndIdleClose() override { sound::testing::SetIdleClose(0ms); }

  std::string Tone(const char* name, float value, long frames) {
    return Wav(name, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100,
               soundtest::Constant(value, 1, frames));
  }
  static std::string Driver() {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "(none)";
  }
  // Waits until the disk device has written `seconds` of sound or silence:
  // it writes a period and then waits a period's length, so by then the
  // device has been open about that long (the cases below leave it half as
  // long again as they need).
  bool WaitWritten(double seconds) const {
    const off_t bytes = static_cast<off_t>(seconds * 44100) * static_cast<off_t>(sizeof(float));
    return testsupport::WaitUntil([&] { return WrittenBytes() >= bytes; }, kLongWait);
  }
};

// Whether the device opened early or for a sound, its idle close shuts
// SDL's audio down: the driver chosen at the next open is the one the
// environment names then, and that device gets the whole next sound.
TEST_F(SndIdleClose, ShutsSdlAudioSoTheNextOpenChoosesTheDriverAfresh) {
  const std::string first = Tone("FIRST.WAV", 0.25f, 4410);
  const std::string second = Tone("SECOND.WAV", -0.5f, 4410);
  const struct {
    const char* label;
    std::function<bool()> open;
  } cases[] = {
      {"after a sound", [&] { return sndPlaySound(first.c_str(), SND_SYNC) != 0; }},
      {"opened early, no sound came",
       [] {
         sound::PrepareSound();
         return sound::testing::WaitForDevice(kLongWait);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    sound::testing::SetIdleClose(kNeverIdle);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sound::testing::Reset();
    ASSERT_TRUE(c.open());
    ASSERT_TRUE(sound::testing::DeviceIsOpen());
    EXPECT_EQ(Driver(), "dummy");

    // The driver the next open should find; then the idle close, by a
    // short idle period.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    sound::testing::SetIdleClose(50ms);
    ASSERT_TRUE(sound::testing::WaitForDeviceClosed(kLongWait));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "SDL's audio is still up after the idle close";
    EXPECT_EQ(Driver(), "(none)");

    sound::testing::SetIdleClose(kNeverIdle);
    const int opens = sound::testing::DeviceOpens();
    EXPECT_TRUE(sndPlaySound(second.c_str(), SND_SYNC));
    EXPECT_EQ(sound::testing::DeviceOpens(), opens + 1);
    EXPECT_EQ(Driver(), "disk");
    EXPECT_TRUE(PlayedAlone(Output(), soundtest::Constant(-0.5f, 1, 4410), 1));
  }
}

// The idle period counts from the moment the sound ends, however it ends
// and however long it played: the device stays open through it (a next
// play is prompt) and closes after it. Each sound here has played longer
// than the idle period.
TEST_F(SndIdleClose, CountsFromTheEndOfTheSound) {
  // Long enough that a test thread held up for a while after a sound ends
  // still looks before the device may close.
  constexpr auto kIdle = 2000ms;
  constexpr double kIdleSeconds = 2.0;
  const std::string longer = Tone("LONG.WAV", 0.25f, 44100 * 30);
  const std::string played = Tone("PLAYED.WAV", 0.25f, 44100 * 5 / 2);
  const struct {
    const char* label;
    std::function<void()> end;
  } cases[] = {
      {"played to its end", [&] { EXPECT_TRUE(sndPlaySound(played.c_str(), SND_SYNC)); }},
      {"stopped",
       [&] {
         ASSERT_TRUE(sndPlaySound(longer.c_str(), SND_ASYNC));
         ASSERT_TRUE(WaitWritten(kIdleSeconds * 3 / 2));
         EXPECT_TRUE(sndPlaySound(nullptr, 0));
       }},
      {"stopped by a name that cannot be played",
       [&] {
         ASSERT_TRUE(sndPlaySound(longer.c_str(), SND_ASYNC));
         ASSERT_TRUE(WaitWritten(kIdleSeconds * 3 / 2));
         EXPECT_FALSE(sndPlaySound("C:\\SOUNDS\\MISSING.WAV", SND_ASYNC | SND_NODEFAULT));
       }},
  };
  sound::testing::SetIdleClose(kIdle);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    sound::testing::Reset();
    unlink(outFile_.c_str());  // the output of the case before is not this device's
    c.end();
    ASSERT_FALSE(sound::testing::IsPlaying());
    const int opens = sound::testing::DeviceOpens();
    EXPECT_FALSE(sound::testing::WaitForDeviceClosed(kIdle / 2))
        << "the device closed before the idle period after the sound had passed";
    EXPECT_TRUE(sound::testing::WaitForDeviceClosed(kLongWait))
        << "the device stayed open after the idle period";
    EXPECT_EQ(sound::testing::DeviceOpens(), opens);
  }
}

}  // namespace
