// The sound sink that plays through an SDL2 audio device.
#pragma once

#include <chrono>
#include <string>

#include "platform/sound/MMSystem.h"

namespace sound {

class SdlSoundSink : public SoundSink {
 public:
  bool Play(const std::string& soundName, UINT flags) override;
  bool Stop() override;
};

namespace sdl {

// Has the service open the device if there is none (it closes again when
// no sound comes).
void Prepare();
// Closes the device and SDL's audio now; the next play opens them again.
void CloseForTests();
void SetDeviceFormat(int rate, int channels);
void SetIdleClose(std::chrono::milliseconds delay);
void LoseDevice();
bool IsPlaying();
bool WaitForIdle(std::chrono::milliseconds timeout);
bool WaitForDevice(std::chrono::milliseconds timeout);
bool WaitForDeviceClosed(std::chrono::milliseconds timeout);
bool DeviceIsOpen();
int DeviceOpens();
double DevicePeriodMs();
long ThreadId();
testing::PlayTimes LastPlayTimes();

// What a sound server shows for the stream of a sound: the host file's own
// name (the list may show its 8.3 alias), in valid UTF-8 as the server
// needs it, each byte that is not replaced by U+FFFD.
std::string StreamTitle(const std::string& hostPath);
// The stream's name when the device opens before any sound, and while the
// built-in default sound plays.
extern const char kIdleStreamTitle[];
extern const char kDefaultSoundTitle[];

// The one line that tells why there is no sound output, in the user's
// words: `driver` is the audio driver SDL got to (empty when none started),
// `chosen` the one the environment asked for (SDL_AUDIODRIVER, or empty),
// `detail` SDL's own text.
std::string NoOutputReason(const std::string& driver, const std::string& chosen,
                           const std::string& detail);

// Whether a device of `driver` shows its stream's name to the user (a sound
// server does; a card, a file or nothing does not).
bool DriverNamesStreams(const std::string& driver);
// The stream's name the open device carries ("" when closed).
std::string DeviceStreamTitle();
// Makes every driver count as one that names its streams, so that the
// dummy driver shows how the service keeps the name right.
void NameStreamsForTests(bool on);

}  // namespace sdl

}  // namespace sound
