// sndPlaySound and the switch between the SDL2 service and a test's sink.
#include <mutex>

#include "platform/sound/MMSystem.h"
#include "platform/sound/SdlSoundSink.h"

namespace sound {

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
    sdl::Prepare();
  } catch (...) {
    // Without a device every play returns false; the program goes on.
  }
}

void IdentifySoundStreams(const std::string& displayName) {
  sdl::IdentifyStreams(displayName);
}

namespace testing {

void SetSoundSink(std::shared_ptr<SoundSink> sink) {
  SinkSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  slot.replacement = std::move(sink);
}

}  // namespace testing

}  // namespace sound

BOOL sndPlaySound(const char* soundName, UINT flags) {
  // Called from event handlers: nothing may escape from here.
  try {
    auto sink = sound::CurrentSink();
    if (!soundName) return sink->Stop() ? 1 : 0;
    // An in-memory image carries no length we could trust; nothing in the
    // program plays one, so it is refused rather than read as a file name.
    if (flags & SND_MEMORY) return 0;
    return sink->Play(soundName, flags) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
