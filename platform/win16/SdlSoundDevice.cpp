// The sound service's device: opened when a sound comes (or early, on
// request), closed with SDL's audio when none came for a while, dropped
// when the driver loses it (SdlSoundEngine.h).
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/win16/AlsaMessages.h"
#include "platform/win16/SdlSoundEngine.h"

namespace win16::sdlsound {

namespace {

// Device period in frames.
constexpr int kDeviceFrames = 1024;

// SDL passes the role hint to PipeWire but not to PulseAudio; the PulseAudio
// client library takes properties from the environment, which it gives the
// program's streams too. Set before main, while no other thread could read
// the environment, and only where the user has not chosen properties.
const bool kPulseRole = [] {
  if (std::getenv("PULSE_PROP") || std::getenv("PULSE_PROP_media.role")) return false;
  return setenv("PULSE_PROP_media.role", "event", 0) == 0;
}();

}  // namespace

void ReportOnce(const std::string& why) {
  static std::atomic<bool> told{false};
  if (!told.exchange(true)) std::fprintf(stderr, "belvane: no sound output: %s\n", why.c_str());
}

void Engine::OpenDevice(std::unique_lock<std::mutex>& lock) {
  SDL_AudioSpec want{};
  want.freq = wantRate_;
  want.channels = static_cast<Uint8>(wantChannels_);
  want.format = AUDIO_F32SYS;  // the callback works in float; SDL converts for the hardware
  want.samples = kDeviceFrames;
  want.callback = &Engine::Callback;
  want.userdata = this;
  opening_ = true;
  wantOpen_ = false;
  // SDL opens a device paused and its thread goes round once at once; when
  // that round already finds the device running with the sound, the sound
  // goes out with the first period, not the second. So the sound's stream
  // is made for the format asked for, and the device unpaused the moment it
  // opens, when it got that format.
  const bool early =
      ActiveLocked() && !current_->stream && BuildStream(*current_, want.freq, want.channels);
  lock.unlock();

  const Clock::time_point start = Clock::now();
  SilenceAlsaMessages();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // What the sound server shows for our stream, and the role its volume
  // and ducking rules go by: short sounds played on request.
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Belvane");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Sound file preview");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "event");
  SDL_AudioSpec have{};
  SDL_AudioDeviceID device = 0;
  std::string error;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
  } else {
    device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
      error = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  const Clock::time_point done = Clock::now();
  const bool unpaused =
      device != 0 && early && have.freq == want.freq && have.channels == want.channels;
  if (unpaused) SDL_PauseAudioDevice(device, 0);

  lock.lock();
  opening_ = false;
  if (device == 0) {
    openFailed_ = true;
    Drop(lock, true);
    changed_.notify_all();
    lock.unlock();
    ReportOnce(error);
    lock.lock();
    return;
  }
  device_ = device;
  have_ = have;
  deviceOpen_ = true;
  devicePlaying_ = unpaused;
  openFailed_ = false;
  // A stream made for another format than the device got is made again.
  if (current_ && current_->stream &&
      (current_->streamRate != have.freq || current_->streamChannels != have.channels)) {
    SDL_FreeAudioStream(current_->stream);
    current_->stream = nullptr;
  }
  ++opens_;
  lastActive_ = done;
  if (ActiveLocked()) {
    times_.opened = true;
    times_.openTime = done - start;
  }
  changed_.notify_all();
}

// Closes the device and SDL's audio. A sound still on it is dropped;
// `failCurrent` makes a synchronous play of it report failure.
void Engine::CloseDevice(std::unique_lock<std::mutex>& lock, bool failCurrent) {
  const SDL_AudioDeviceID device = device_;
  deviceOpen_ = false;
  devicePlaying_ = false;
  loseDevice_ = false;
  device_ = 0;
  closing_ = true;
  std::unique_ptr<Playback> dropped;
  if (current_ && current_->stream) {
    if (failCurrent && !current_->finished) failedId_ = current_->id;
    dropped = std::move(current_);
  }
  changed_.notify_all();
  lock.unlock();
  SDL_CloseAudioDevice(device);
  dropped.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  lock.lock();
  closing_ = false;
  changed_.notify_all();
}

// SDL keeps calling the callback of a device it lost, so that programs
// keep their timing, and says so only in the device's status (and in a
// removal event, which needs SDL's event queue that this program does not
// run). The status is read without taking the device's lock.
bool Engine::DeviceLost() {
  return loseDevice_ || SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

}  // namespace win16::sdlsound
