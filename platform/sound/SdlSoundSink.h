// The sound sink that plays through an SDL2 audio device.
#pragma once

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
// Sets the environment that names the program's streams to the sound
// server and keeps the display name (IdentifySoundStreams).
void IdentifyStreams(const std::string& displayName);
// The name a mixer shows for the program's streams.
std::string DisplayName();

// What a sound server shows for the stream of a sound: the host file's own
// name (the list may show its 8.3 alias), in valid UTF-8 as the server
// needs it, each byte that is not replaced by U+FFFD.
std::string StreamTitle(const std::string& hostPath);
// The stream's name when the device opens before any sound (the display
// name), and while the built-in default sound plays.
std::string IdleStreamTitle();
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

}  // namespace sdl

}  // namespace sound
