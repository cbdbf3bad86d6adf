// The sound sink that plays through an SDL2 audio device.
#pragma once

#include <chrono>
#include <string>

#include "platform/win16/MMSystem.h"

namespace win16 {

class SdlSoundSink : public SoundSink {
 public:
  bool Play(const std::string& soundName, UINT flags) override;
  bool Stop() override;
};

namespace sdlsound {

// Starts opening the device on the sound thread (once).
void StartOpening();
// Closes the device and SDL's audio; with `reopenLater` the next use opens
// them again, otherwise every later play returns false (process exit).
void Shutdown(bool reopenLater);
void SetDeviceFormat(int rate, int channels);
bool IsPlaying();
bool WaitForIdle(std::chrono::milliseconds timeout);
testing::PlayTimes LastPlayTimes();

}  // namespace sdlsound

}  // namespace win16
