// The sound sink that plays through the SDL2 engine (SdlSoundEngine.h), and
// the functions that let the program and its tests reach the engine.
#include "platform/sound/SdlSoundSink.h"

#include "platform/sound/SdlSoundEngine.h"

namespace sound {

bool SdlSoundSink::Play(const std::string& soundName, UINT flags) {
  return sdl::Engine::Get().Play(soundName, flags);
}

bool SdlSoundSink::Stop() {
  sdl::Engine::Get().StopSound();
  return true;
}

namespace sdl {

void Prepare() {
  Engine::Get().Prepare();
}
void CloseForTests() {
  Engine::Get().CloseForTests();
}
void SetDeviceFormat(int rate, int channels) {
  Engine::Get().SetDeviceFormat(rate, channels);
}
void SetIdleClose(std::chrono::milliseconds delay) {
  Engine::Get().SetIdleClose(delay);
}
void LoseDevice() {
  Engine::Get().LoseDevice();
}
bool IsPlaying() {
  return Engine::Get().IsPlaying();
}
bool WaitForIdle(std::chrono::milliseconds timeout) {
  return Engine::Get().WaitForIdle(timeout);
}
bool WaitForDevice(std::chrono::milliseconds timeout) {
  return Engine::Get().WaitForDevice(timeout);
}
bool WaitForDeviceClosed(std::chrono::milliseconds timeout) {
  return Engine::Get().WaitForDeviceClosed(timeout);
}
bool DeviceIsOpen() {
  return Engine::Get().DeviceIsOpen();
}
int DeviceOpens() {
  return Engine::Get().DeviceOpens();
}
double DevicePeriodMs() {
  return Engine::Get().DevicePeriodMs();
}
long ThreadId() {
  return Engine::Get().ThreadId();
}
std::string DeviceStreamTitle() {
  return Engine::Get().DeviceTitle();
}
testing::PlayTimes LastPlayTimes() {
  return Engine::Get().LastPlayTimes();
}

}  // namespace sdl

}  // namespace sound
