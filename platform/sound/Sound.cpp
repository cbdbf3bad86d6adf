// sndPlaySound and the switch between the SDL2 service and a test's sink.
#include <mutex>

#include "platform/sound/MMSystem.h"
#include "platform/sound/SdlSoundSink.h"

namespace win16 {

namespace {

struct SinkSlot {
  std::mutex mutex;
  std::shared_ptr<SoundSink> replacement;  // empty: the SDL2 service
};

// Kept for the whole run, static destructors included: a play from an
// object destroyed at exit must still find a sink.
SinkSlot& Slot() {
  static SinkSlot* slot = new SinkSlot;
  return *slot;
}

std::shared_ptr<SoundSink> CurrentSink() {
  static auto* sdl = new std::shared_ptr<SoundSink>(std::make_shared<SdlSoundSink>());
  SinkSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  return slot.replacement ? slot.replacement : *sdl;
}

}  // namespace

void PrepareSound() {
  try {
    sdlsound::Prepare();
  } catch (...) {
    // Without a device every play returns false; the program goes on.
  }
}

void SetSoundSink(std::shared_ptr<SoundSink> sink) {
  SinkSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  slot.replacement = std::move(sink);
}

namespace testing {

void ResetSoundForTests() {
  sdlsound::CloseForTests();
}
void SetIdleCloseForTests(std::chrono::milliseconds delay) {
  sdlsound::SetIdleClose(delay);
}
void LoseDeviceForTests() {
  sdlsound::LoseDevice();
}
bool WaitForSoundDevice(std::chrono::milliseconds timeout) {
  return sdlsound::WaitForDevice(timeout);
}
bool WaitForSoundDeviceClosed(std::chrono::milliseconds timeout) {
  return sdlsound::WaitForDeviceClosed(timeout);
}
bool SoundDeviceIsOpen() {
  return sdlsound::DeviceIsOpen();
}
int SoundDeviceOpens() {
  return sdlsound::DeviceOpens();
}
double SoundDevicePeriodMs() {
  return sdlsound::DevicePeriodMs();
}
long SoundThreadId() {
  return sdlsound::ThreadId();
}
void SetDeviceFormatForTests(int rate, int channels) {
  sdlsound::SetDeviceFormat(rate, channels);
}
bool SoundIsPlaying() {
  return sdlsound::IsPlaying();
}
bool WaitForSoundIdle(std::chrono::milliseconds timeout) {
  return sdlsound::WaitForIdle(timeout);
}
PlayTimes LastPlayTimes() {
  return sdlsound::LastPlayTimes();
}

}  // namespace testing

}  // namespace win16

BOOL sndPlaySound(const char* soundName, UINT flags) {
  // Called from event handlers: nothing may escape from here.
  try {
    auto sink = win16::CurrentSink();
    if (!soundName) return sink->Stop() ? 1 : 0;
    // An in-memory image carries no length we could trust; nothing in the
    // program plays one, so it is refused rather than read as a file name.
    if (flags & SND_MEMORY) return 0;
    return sink->Play(soundName, flags) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
