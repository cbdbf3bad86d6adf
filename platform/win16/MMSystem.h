// The sound service.
#pragma once

#include <memory>
#include <string>

#include "Windows.h"

constexpr UINT SND_SYNC = 0x0000;
constexpr UINT SND_ASYNC = 0x0001;
constexpr UINT SND_NODEFAULT = 0x0002;
constexpr UINT SND_MEMORY = 0x0004;
constexpr UINT SND_LOOP = 0x0008;
constexpr UINT SND_NOSTOP = 0x0010;

// Plays a WAV file named by a DOS path. Returns whether something plays
// (the file, or the default sound when the file cannot be played).
BOOL sndPlaySound(const char* soundName, UINT flags);

namespace win16 {

// What stands behind sndPlaySound: the SDL2 service by default, a recording
// one in tests.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  virtual bool Play(const std::string& soundName, UINT flags) = 0;
};

// Opens the audio device off the caller's thread, so the first play starts
// at once. Called once at start; later calls do nothing.
void PrepareSound();
// Replaces the sink behind sndPlaySound (nullptr restores the SDL2 one).
void SetSoundSink(std::shared_ptr<SoundSink> sink);

}  // namespace win16
