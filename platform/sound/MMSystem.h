// The sound service.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/win16/WinTypes.h"

constexpr UINT SND_SYNC = 0x0000;
constexpr UINT SND_ASYNC = 0x0001;
constexpr UINT SND_NODEFAULT = 0x0002;
constexpr UINT SND_MEMORY = 0x0004;
constexpr UINT SND_LOOP = 0x0008;
constexpr UINT SND_NOSTOP = 0x0010;

// Plays a WAV file named by a DOS path. Returns whether something plays
// (the file, or the default sound when the file cannot be played).
// A null name stops the sound that is playing. SND_MEMORY images are not
// supported (the result is false).
BOOL sndPlaySound(const char* soundName, UINT flags);

namespace sound {

// What stands behind sndPlaySound: the SDL2 service by default, a recording
// one in tests.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  virtual bool Play(const std::string& soundName, UINT flags) = 0;
  // sndPlaySound with a null name: stop whatever plays.
  virtual bool Stop() { return true; }
};

// Has the audio device opened off the caller's thread, so that a play soon
// after starts at once. Without a sound within a few seconds the device
// closes again, as it does after every sound; the next play opens it anew.
// Nothing happens when the device is open already.
void PrepareSound();
// Tells the sound server whose the sounds are: the program's name
// (diagnostics::ProgramName()) is the streams' application id and icon,
// `displayName` the name a mixer shows for them and the stream's title
// while no file plays. The ids go through the environment, which the
// server's client library reads when the device opens: called once at
// start, after the program names itself and before any thread runs that
// could read the environment. Until it is called the program's name stands
// for the display name.
void IdentifySoundStreams(const std::string& displayName);

// When the most recent play on the SDL2 device was accepted, got its first
// samples to the device and waited for the device to open.
struct PlayTimes {
  std::chrono::steady_clock::time_point started;    // the play was accepted
  std::chrono::steady_clock::time_point firstFill;  // the device got its first samples
  bool filled = false;
  std::chrono::steady_clock::duration openTime{};  // opening the device for this play
  bool opened = false;                             // the play waited for a device to open
};

// Hooks for tests: what only a test calls, to steer or watch the service,
// lives in sound::testing under a plain name, is declared once here and is
// defined in the source of what it reaches, the engine's in the engine's.
// The program calls none of them.
namespace testing {

// Replaces the sink behind sndPlaySound (nullptr restores the SDL2 one).
void SetSoundSink(std::shared_ptr<SoundSink> sink);

// Closes the audio device and SDL's audio, so that the next play (or
// PrepareSound) opens it again with the environment as it is then
// (SDL_AUDIODRIVER, SDL_DISKAUDIOFILE, ...). A sound still playing is
// dropped.
void Reset();
// How long the device stays open without sound; 0 restores the built-in
// delay.
void SetIdleClose(std::chrono::milliseconds delay);
// The kernel's id of the sound service's thread (0 before it starts).
long ServiceThreadId();

// Makes the open device report itself lost, as SDL does when the device
// or the sound server goes away: the sound on it is dropped and the device
// closed, and the next play opens a new one.
void LoseDevice();
// Waits until the service is not opening a device (or about to); returns
// whether a device is open.
bool WaitForDevice(std::chrono::milliseconds timeout);
// Waits until no device is open nor about to be; false on timeout.
bool WaitForDeviceClosed(std::chrono::milliseconds timeout);
bool DeviceIsOpen();
// How many times a device was opened in this run.
int DeviceOpens();
// The period of the open device in milliseconds, as the driver gave it
// (its buffer in frames over its rate); 0 when no device is open.
double DevicePeriodMs();
// The device format asked for at the next open (float samples always);
// 0 restores the built-in choice (44100 Hz, stereo).
void SetDeviceFormat(int rate, int channels);
// The stream's name the open device carries ("" when closed).
std::string DeviceStreamTitle();
// Makes every driver count as one that names its streams, so that the
// dummy driver shows how the service keeps the name right.
void NameStreamsOnEveryDriver(bool on);

// Whether a sound is playing on the SDL2 device now.
bool IsPlaying();
// Waits until nothing plays on the SDL2 device; false on timeout.
bool WaitForIdle(std::chrono::milliseconds timeout);
// Times of the most recent play on the SDL2 device.
PlayTimes LastPlayTimes();

}  // namespace testing

}  // namespace sound
