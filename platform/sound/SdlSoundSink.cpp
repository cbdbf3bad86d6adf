// The sound sink that plays through the SDL2 engine (SdlSoundEngine.h), and
// the program's way to have the engine open its device early.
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

}  // namespace sdl

}  // namespace sound
