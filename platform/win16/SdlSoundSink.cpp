// Playback on an SDL2 audio device that is there only while sound is wanted.
//
// One service thread owns the device: it opens it when a sound is to be
// played (or the program asks for it early), keeps the playing sound's
// SDL_AudioStream topped up from its decoder a block at a time, so memory
// stays small whatever the file's length, and closes the device and SDL's
// audio after a few seconds without sound. Closed, nothing of ours runs: the
// sound server's sink can suspend, the thread sleeps on a condition variable
// with no timeout, and the next open picks the audio driver afresh, so a
// sound server that started late or came back is found by the next play.
// A device the driver reports lost is dropped with its sound, and the next
// play opens a new one.
//
// The caller's thread never touches the device: it opens the file, decodes
// its first block and hands the sound over, so a play returns at once
// whether the device is open, opening, stuck or gone. The audio callback
// only takes converted samples out of the stream.
//
// Locks: `mutex_` guards everything the callback, the service thread and the
// callers share. SDL holds the device's own lock around the callback, which
// takes `mutex_`; so every call that takes the device's lock (pause, close)
// is made by the service thread without holding `mutex_`.
#include "platform/win16/SdlSoundSink.h"

#include <SDL.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/win16/AlsaMessages.h"
#include "platform/win16/SoundDecoder.h"

namespace win16 {

namespace {

using Clock = std::chrono::steady_clock;

// How long the device stays open after the last sound. Long enough that
// someone stepping through a folder, playing one file after another, keeps
// the open device and its prompt first buffer; short enough that the sound
// server may suspend its output soon after (a server usually waits a few
// seconds more on its own before it suspends).
constexpr auto kIdleClose = std::chrono::seconds(3);
// Device period in frames.
constexpr int kDeviceFrames = 1024;
// Largest decode block in frames (fewer for sources with many channels or
// a much lower rate than the device, so one block never converts to much).
constexpr long kBlockFrames = 4096;

struct Playback {
  std::shared_ptr<SoundSource> source;     // shared with the service thread while it decodes
  std::vector<float> firstBlock;           // decoded by the caller, until the stream takes it
  SDL_AudioStream* stream = nullptr;       // made by the service thread for the open device
  int streamRate = 0, streamChannels = 0;  // the device format the stream converts to
  long blockFrames = kBlockFrames;
  uint64_t id = 0;
  bool loop = false;
  bool ended = false;     // the source gave its last frame; the stream is flushed
  bool finished = false;  // the device has taken the last sample
  bool filled = false;

  ~Playback() {
    if (stream) SDL_FreeAudioStream(stream);
  }
};

long BlockFrames(int channels, int sourceRate, int deviceRate) {
  const long perDevice =
      static_cast<long>(kBlockFrames * static_cast<double>(sourceRate) / std::max(deviceRate, 1));
  return std::clamp<long>(perDevice, 1, std::min<long>(kBlockFrames, 65536 / channels));
}

// SDL passes the role hint to PipeWire but not to PulseAudio; the PulseAudio
// client library takes properties from the environment, which it gives the
// program's streams too. Set before main, while no other thread could read
// the environment, and only where the user has not chosen properties.
const bool kPulseRole = [] {
  if (std::getenv("PULSE_PROP") || std::getenv("PULSE_PROP_media.role")) return false;
  return setenv("PULSE_PROP_media.role", "event", 0) == 0;
}();

void ReportOnce(const std::string& why) {
  static std::atomic<bool> told{false};
  if (!told.exchange(true)) std::fprintf(stderr, "belvane: no sound output: %s\n", why.c_str());
}

class Engine {
 public:
  static Engine& Get() {
    static Engine* engine = [] {
      auto* e = new Engine;  // never deleted: the callback and exit handling may outlive statics
      std::atexit([] { Get().Exit(); });
      return e;
    }();
    return *engine;
  }

  void Prepare() {
    std::lock_guard lock(mutex_);
    if (exiting_ || !StartLocked()) return;
    wantOpen_ = true;
    lastActive_ = Clock::now();
    wake_.notify_one();
  }

  bool Play(const std::string& name, UINT flags);
  void StopSound();
  void Exit();
  void CloseForTests();

  void SetDeviceFormat(int rate, int channels) {
    std::lock_guard lock(mutex_);
    wantRate_ = rate > 0 ? rate : 44100;
    wantChannels_ = channels > 0 ? channels : 2;
  }
  void SetIdleClose(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    idleClose_ = delay.count() > 0 ? Clock::duration(delay) : Clock::duration(kIdleClose);
    wake_.notify_one();
  }
  void LoseDevice() {
    std::lock_guard lock(mutex_);
    if (deviceOpen_) loseDevice_ = true;
    wake_.notify_one();
  }

  bool IsPlaying() {
    std::lock_guard lock(mutex_);
    return ActiveLocked();
  }
  bool WaitForIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return !ActiveLocked(); });
  }
  bool WaitForDevice(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return !OpenPendingLocked(); });
    return deviceOpen_;
  }
  bool WaitForDeviceClosed(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout,
                             [&] { return !deviceOpen_ && !closing_ && !OpenPendingLocked(); });
  }
  bool DeviceIsOpen() {
    std::lock_guard lock(mutex_);
    return deviceOpen_;
  }
  int DeviceOpens() {
    std::lock_guard lock(mutex_);
    return opens_;
  }
  long ThreadId() {
    std::lock_guard lock(mutex_);
    return threadId_;
  }
  testing::PlayTimes LastPlayTimes() {
    std::lock_guard lock(mutex_);
    return times_;
  }

 private:
  bool StartLocked();
  void Run();
  void OpenDevice(std::unique_lock<std::mutex>& lock);
  void CloseDevice(std::unique_lock<std::mutex>& lock, bool failCurrent);
  bool DeviceLost();
  bool BuildStream(Playback& p, int rate, int channels);
  void TopUp(std::unique_lock<std::mutex>& lock, std::vector<float>& block);
  void Drop(std::unique_lock<std::mutex>& lock, bool failed);
  std::unique_ptr<Playback> FirstBlock(std::unique_ptr<SoundSource> source);
  static void Callback(void* self, Uint8* out, int bytes);
  void Fill(Uint8* out, int bytes);

  bool ActiveLocked() const { return current_ && !current_->finished; }
  bool OpenPendingLocked() const {
    return !deviceOpen_ && (opening_ || wantOpen_ || ActiveLocked());
  }

  std::mutex mutex_;
  std::condition_variable wake_;     // the service thread: a sound, more to decode, a change
  std::condition_variable changed_;  // callers: a sound ended, the device opened or closed
  std::thread thread_;
  long threadId_ = 0;
  bool started_ = false;
  bool exiting_ = false;
  bool closeRequested_ = false;  // a test wants the device closed now
  uint64_t closesDone_ = 0;
  bool wantOpen_ = false;    // opened early, before a sound comes
  bool opening_ = false;     // the service thread is inside SDL's open
  bool closing_ = false;     // ... or inside its close
  bool openFailed_ = false;  // the most recent open failed
  bool deviceOpen_ = false;
  bool devicePlaying_ = false;  // unpaused; service thread only
  bool loseDevice_ = false;     // a test's stand-in for a disconnect
  int opens_ = 0;
  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec have_{};
  int wantRate_ = 44100;
  int wantChannels_ = 2;
  Clock::duration idleClose_ = kIdleClose;
  Clock::time_point lastActive_{};
  std::unique_ptr<Playback> current_;
  uint64_t lastId_ = 0;
  uint64_t failedId_ = 0;  // the last sound dropped because there was no device
  testing::PlayTimes times_;
};

bool Engine::StartLocked() {
  if (started_) return thread_.joinable();
  started_ = true;
  try {
    thread_ = std::thread(&Engine::Run, this);
    return true;
  } catch (const std::exception& e) {
    ReportOnce(e.what());
    return false;
  }
}

void Engine::Run() {
  std::unique_lock lock(mutex_);
  threadId_ = static_cast<long>(syscall(SYS_gettid));
  std::vector<float> block;
  while (!exiting_) {
    if (current_ && current_->finished) {
      lastActive_ = Clock::now();
      Drop(lock, false);
      continue;
    }
    if (closeRequested_) {
      closeRequested_ = false;
      if (deviceOpen_) CloseDevice(lock, true);
      Drop(lock, true);
      wantOpen_ = false;
      openFailed_ = false;
      ++closesDone_;
      changed_.notify_all();
      continue;
    }
    if (deviceOpen_ && DeviceLost()) {
      CloseDevice(lock, true);
      continue;
    }
    if (!deviceOpen_ && (wantOpen_ || ActiveLocked())) {
      OpenDevice(lock);
      continue;
    }
    if (deviceOpen_ && ActiveLocked() && !current_->stream) {
      if (!BuildStream(*current_, have_.freq, have_.channels)) Drop(lock, true);
      continue;
    }
    // The device runs while a sound plays and is paused otherwise.
    const bool wanted = deviceOpen_ && ActiveLocked() && current_->stream;
    if (deviceOpen_ && wanted != devicePlaying_) {
      const SDL_AudioDeviceID device = device_;
      devicePlaying_ = wanted;
      lock.unlock();
      SDL_PauseAudioDevice(device, wanted ? 0 : 1);
      lock.lock();
      continue;
    }
    if (wanted && !current_->ended) {
      const int frameBytes = static_cast<int>(sizeof(float)) * have_.channels;
      const int target = std::max<int>(4 * have_.samples, have_.freq / 10) * frameBytes;
      if (SDL_AudioStreamAvailable(current_->stream) < target) {
        TopUp(lock, block);
        continue;
      }
    }
    if (deviceOpen_ && !ActiveLocked()) {
      const Clock::time_point closeAt = lastActive_ + idleClose_;
      if (Clock::now() >= closeAt) {
        CloseDevice(lock, false);
        continue;
      }
      wake_.wait_until(lock, closeAt);
      continue;
    }
    // A sound that has all it needs until the callback takes more: the
    // callback wakes us, and a bounded wait looks at the device's status
    // now and then even if it stops calling. Closed: sleep until someone
    // has something for us.
    if (deviceOpen_)
      wake_.wait_for(lock, std::chrono::milliseconds(500));
    else
      wake_.wait(lock);
  }
  if (deviceOpen_) CloseDevice(lock, true);
  Drop(lock, true);
  changed_.notify_all();
  lock.unlock();
  SDL_TLSCleanup();  // SDL's per-thread error text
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

// The stream converts to the device's format: float always (the device
// is opened so), the device's rate and channels.
bool Engine::BuildStream(Playback& p, int deviceRate, int deviceChannels) {
  const int channels = p.source->Channels();
  const int rate = p.source->Rate();
  SDL_AudioStream* stream =
      SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(channels), rate, AUDIO_F32SYS,
                         static_cast<Uint8>(deviceChannels), deviceRate);
  if (!stream) return false;
  const int bytes = static_cast<int>(p.firstBlock.size() * sizeof(float));
  if (SDL_AudioStreamPut(stream, p.firstBlock.data(), bytes) != 0) {
    SDL_FreeAudioStream(stream);
    return false;
  }
  p.stream = stream;
  p.streamRate = deviceRate;
  p.streamChannels = deviceChannels;
  p.blockFrames = BlockFrames(channels, rate, deviceRate);
  return true;
}

// Decodes one more block of the current sound into its stream.
void Engine::TopUp(std::unique_lock<std::mutex>& lock, std::vector<float>& block) {
  const uint64_t id = current_->id;
  std::shared_ptr<SoundSource> source = current_->source;
  const long frames = current_->blockFrames;
  const bool loop = current_->loop;
  block.resize(static_cast<size_t>(frames) * source->Channels());
  lock.unlock();
  long got = source->Read(block.data(), frames);
  if (got <= 0 && loop && source->Rewind()) got = source->Read(block.data(), frames);
  lock.lock();
  if (!current_ || current_->id != id || !current_->stream)
    return;  // replaced or dropped meanwhile
  const int bytes = static_cast<int>(got * source->Channels() * sizeof(float));
  if (got > 0 && SDL_AudioStreamPut(current_->stream, block.data(), bytes) == 0) return;
  // The end, or damage part-way: what was decoded still plays out. A
  // converting stream holds back the last frames it was given for its
  // resampling filter and does not give them up on a flush; a little
  // silence behind them pushes them through.
  if (source->Rate() != have_.freq) {
    const size_t padFrames = std::max(1024, source->Rate() / 20);
    std::vector<float> pad(padFrames * source->Channels(), 0.0f);
    SDL_AudioStreamPut(current_->stream, pad.data(), static_cast<int>(pad.size() * sizeof(float)));
  }
  SDL_AudioStreamFlush(current_->stream);
  current_->ended = true;
}

// Lets go of the current sound (freed outside the lock, out of the
// callback's reach already); `failed` makes a synchronous play of it
// report failure.
void Engine::Drop(std::unique_lock<std::mutex>& lock, bool failed) {
  if (!current_) return;
  if (failed && !current_->finished) failedId_ = current_->id;
  std::unique_ptr<Playback> done = std::move(current_);
  changed_.notify_all();
  lock.unlock();
  done.reset();
  lock.lock();
}

void Engine::Callback(void* self, Uint8* out, int bytes) {
  static_cast<Engine*>(self)->Fill(out, bytes);
}

void Engine::Fill(Uint8* out, int bytes) {
  int got = 0;
  {
    std::lock_guard lock(mutex_);
    if (ActiveLocked() && current_->stream) {
      Playback& p = *current_;
      got = std::max(0, SDL_AudioStreamGet(p.stream, out, bytes));
      if (got > 0 && !p.filled) {
        p.filled = true;
        times_.firstFill = Clock::now();
        times_.filled = true;
      }
      if (got < bytes && p.ended && SDL_AudioStreamAvailable(p.stream) == 0) {
        p.finished = true;
        changed_.notify_all();
      }
      wake_.notify_one();
    }
  }
  if (got < bytes) std::fill(out + got, out + bytes, Uint8{0});  // float silence is all zero bits
}

// The caller's part of a play: the first block is decoded here, so a file
// whose first read fails counts as one that cannot be played, and the
// device's next period has samples.
std::unique_ptr<Playback> Engine::FirstBlock(std::unique_ptr<SoundSource> source) {
  if (!source) return nullptr;
  int deviceRate;
  {
    std::lock_guard lock(mutex_);
    deviceRate = deviceOpen_ ? have_.freq : wantRate_;
  }
  auto p = std::make_unique<Playback>();
  const int channels = source->Channels();
  const long frames = BlockFrames(channels, source->Rate(), deviceRate);
  p->firstBlock.resize(static_cast<size_t>(frames) * channels);
  const long got = source->Read(p->firstBlock.data(), frames);
  if (got <= 0) return nullptr;
  p->firstBlock.resize(static_cast<size_t>(got) * channels);
  p->source = std::move(source);
  return p;
}

bool Engine::Play(const std::string& name, UINT flags) {
  {
    std::lock_guard lock(mutex_);
    if (exiting_ || !StartLocked()) return false;
    if ((flags & SND_NOSTOP) && ActiveLocked()) return false;
  }
  std::unique_ptr<Playback> next;
  if (!name.empty()) {
    std::string hostPath;
    if (dos::ResolveExisting(name, hostPath) == dos::kOk) next = FirstBlock(OpenWavFile(hostPath));
  }
  if (!next) {
    if (flags & SND_NODEFAULT) {
      if (!(flags & SND_NOSTOP)) StopSound();
      return false;
    }
    next = FirstBlock(OpenDefaultChime());
    if (!next) return false;
  }
  // Windows loops only asynchronously; a looping play returns at once.
  next->loop = (flags & SND_LOOP) != 0;
  const bool wait = !(flags & SND_ASYNC) && !next->loop;

  std::unique_ptr<Playback> previous;
  uint64_t id;
  bool heard;
  {
    std::lock_guard lock(mutex_);
    if (exiting_) return false;
    if ((flags & SND_NOSTOP) && ActiveLocked()) return false;
    // Without a device the service opens one for this sound; the answer
    // goes by what is known now: false while the last open failed.
    heard = deviceOpen_ || !openFailed_;
    id = next->id = ++lastId_;
    previous = std::move(current_);
    current_ = std::move(next);
    lastActive_ = Clock::now();
    times_ = {};
    times_.started = lastActive_;
    wake_.notify_one();
    changed_.notify_all();  // a synchronous play of the previous sound returns
  }
  previous.reset();  // out of the callback's reach already
  if (!wait) return heard;
  std::unique_lock lock(mutex_);
  changed_.wait(lock,
                [&] { return exiting_ || !current_ || current_->id != id || current_->finished; });
  return failedId_ != id && !exiting_;
}

void Engine::StopSound() {
  std::unique_ptr<Playback> previous;
  {
    std::lock_guard lock(mutex_);
    previous = std::move(current_);
    lastActive_ = Clock::now();
    changed_.notify_all();
    wake_.notify_one();
  }
  previous.reset();
}

void Engine::CloseForTests() {
  std::unique_lock lock(mutex_);
  if (!thread_.joinable() || exiting_) return;
  const uint64_t target = closesDone_ + 1;
  closeRequested_ = true;
  wake_.notify_one();
  changed_.wait(lock, [&] { return closesDone_ >= target || exiting_; });
}

// At exit: the service thread closes what it has and ends; every later
// play returns false. SDL serves nothing else in this program, so it may
// free its hints and globals too.
void Engine::Exit() {
  std::thread thread;
  {
    std::lock_guard lock(mutex_);
    exiting_ = true;
    wake_.notify_all();
    changed_.notify_all();
    thread = std::move(thread_);
  }
  if (thread.joinable()) thread.join();
  SDL_Quit();
}

}  // namespace

bool SdlSoundSink::Play(const std::string& soundName, UINT flags) {
  return Engine::Get().Play(soundName, flags);
}

bool SdlSoundSink::Stop() {
  Engine::Get().StopSound();
  return true;
}

namespace sdlsound {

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
long ThreadId() {
  return Engine::Get().ThreadId();
}
testing::PlayTimes LastPlayTimes() {
  return Engine::Get().LastPlayTimes();
}

}  // namespace sdlsound

}  // namespace win16
