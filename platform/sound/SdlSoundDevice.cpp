// The sound service's device: opened when a sound comes (or early, on
// request), closed with SDL's audio when none came for a while, dropped
// when the driver loses it (SdlSoundEngine.h).
#include <atomic>
#include <cstdlib>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/sound/AlsaMessages.h"
#include "platform/sound/SdlSoundEngine.h"
#include "platform/sound/SdlSoundSink.h"
#include "platform/sound/StreamProperties.h"

namespace sound::sdl {

namespace {

// Device period in frames.
constexpr int kDeviceFrames = 1024;

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::atomic<bool> namesStreamsAlways{false};

// The display name: set once at start, before any thread runs; read when a
// device opens.
std::string& DisplayNameSlot() {
  static std::string name;
  return name;
}

}  // namespace

std::string DisplayName() {
  const std::string& name = DisplayNameSlot();
  return name.empty() ? diagnostics::ProgramName() : name;
}

// Who the stream belongs to, for the sound server: the application id and
// icon of the desktop entry (both the program's name), so the desktop's
// mixer shows the stream with the program's icon and keeps a volume for it
// alone. No media role is given to PulseAudio: its alert role ("event")
// would put the stream under the desktop's alert-sound volume, and any
// other role shares one volume with every program of that role; without
// one, the server keeps the volume by the application id. The PulseAudio
// client library reads these from the environment (SDL hands it only the
// names); PipeWire's reads its own variable. What the user set there (a
// role, a target, an id of their own) stays and wins (StreamProperties.h).
// Once per run: the variables then hold ours too.
void IdentifyStreams(const std::string& displayName) {
  DisplayNameSlot() = displayName;
  static bool set = false;
  if (set) return;
  set = true;
  const std::string name = diagnostics::ProgramName();
  const std::string pulse = MergedPulseProperties(
      std::getenv("PULSE_PROP"), {{"application.id", name}, {"application.icon_name", name}},
      [](const std::string& key) {
        return std::getenv(("PULSE_PROP_" + key).c_str()) != nullptr ||
               std::getenv(("PULSE_PROP_OVERRIDE_" + key).c_str()) != nullptr;
      });
  setenv("PULSE_PROP", pulse.c_str(), 1);
  const std::string pipewire = MergedPipewireProperties(
      std::getenv("PIPEWIRE_PROPS"), {{"application.id", name}, {"application.icon-name", name}});
  setenv("PIPEWIRE_PROPS", pipewire.c_str(), 1);
}

bool DriverNamesStreams(const std::string& driver) {
  const std::string d = Lower(driver);
  return namesStreamsAlways || d == "pulseaudio" || d == "pipewire";
}

std::string NoOutputReason(const std::string& driver, const std::string& chosen,
                           const std::string& detail) {
  const std::string d = Lower(driver), c = Lower(chosen);
  // SDL tries the sound servers first and falls back to the card (ALSA)
  // only when none answers; so ending on the card, or on nothing, means
  // that no server runs, unless the user asked for that driver.
  const char* const noServer = "no sound server is running (neither PipeWire nor PulseAudio)";
  if (!c.empty() && c != d && d.empty())
    return "the audio driver \"" + chosen + "\" (SDL_AUDIODRIVER) is not available";
  if (d == "pulseaudio" || d == "pipewire")
    return std::string("the sound server (") + (d == "pipewire" ? "PipeWire" : "PulseAudio") +
           ") did not take the sound" + (detail.empty() ? "" : ": " + detail);
  if (d == "alsa") {
    if (c == "alsa") return "no sound card could be opened";
    return std::string(noServer) + ", and no sound card could be opened";
  }
  if (d.empty()) return std::string(noServer) + ", and there is no sound device";
  return "the audio driver \"" + driver + "\" could not open a device" +
         (detail.empty() ? "" : ": " + detail);
}

void ReportOnce(const std::string& why) {
  static std::atomic<bool> told{false};
  if (!told.exchange(true)) diagnostics::Warn("no sound output: %s", why.c_str());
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
  const std::string title = ActiveLocked() ? current_->title : IdleStreamTitle();
  const bool audioUp = audioUp_;
  audioUp_ = false;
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
  // What the sound server shows for our stream: the program, and the
  // file playing (a server takes the name only when the stream opens). The
  // role is for PipeWire, which would call the stream a game's otherwise;
  // SDL gives PulseAudio no role.
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, DisplayName().c_str());
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, title.c_str());
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "Music");
  SDL_AudioSpec have{};
  SDL_AudioDeviceID device = 0;
  std::string error, driver;
  const bool initialised = audioUp || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!initialised) {
    error = SDL_GetError();
  } else {
    if (const char* name = SDL_GetCurrentAudioDriver()) driver = name;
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
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    ReportOnce(NoOutputReason(driver, chosen ? chosen : "", error));
    lock.lock();
    return;
  }
  audioUp_ = true;
  deviceTitle_ = title;
  namesStreams_ = DriverNamesStreams(driver);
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
// `failCurrent` makes a synchronous play of it report failure. `keepAudio`
// leaves SDL's audio up for a device opened again at once.
void Engine::CloseDevice(std::unique_lock<std::mutex>& lock, bool failCurrent, bool keepAudio) {
  const SDL_AudioDeviceID device = device_;
  const bool quitAudio = audioUp_ && !keepAudio;
  if (quitAudio) audioUp_ = false;
  deviceTitle_.clear();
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
  if (quitAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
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

}  // namespace sound::sdl

namespace sound::testing {

void LoseDevice() {
  sdl::Engine::Get().LoseDevice();
}
bool WaitForDevice(std::chrono::milliseconds timeout) {
  return sdl::Engine::Get().WaitForDevice(timeout);
}
bool WaitForDeviceClosed(std::chrono::milliseconds timeout) {
  return sdl::Engine::Get().WaitForDeviceClosed(timeout);
}
bool DeviceIsOpen() {
  return sdl::Engine::Get().DeviceIsOpen();
}
int DeviceOpens() {
  return sdl::Engine::Get().DeviceOpens();
}
double DevicePeriodMs() {
  return sdl::Engine::Get().DevicePeriodMs();
}
void SetDeviceFormat(int rate, int channels) {
  sdl::Engine::Get().SetDeviceFormat(rate, channels);
}
std::string DeviceStreamTitle() {
  return sdl::Engine::Get().DeviceTitle();
}
void NameStreamsOnEveryDriver(bool on) {
  sdl::namesStreamsAlways = on;
}

}  // namespace sound::testing
