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

}  // namespace sdlsound

}  // namespace win16
