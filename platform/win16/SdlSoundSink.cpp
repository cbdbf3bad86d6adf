// Playback on an SDL2 audio device.
//
// One sound thread opens the device once, then keeps the playing sound's
// SDL_AudioStream topped up from its decoder, a block at a time, so memory
// stays small whatever the file's length. The audio callback only takes
// converted samples out of the stream. The caller's thread opens the file,
// decodes its first block and hands the sound over, so a play returns at
// once and the device's next period already carries the sound.
//
// Locks: `mutex_` guards everything the callback, the sound thread and the
// callers share. `control_` orders pausing and unpausing of the device; it
// is taken before `mutex_` and never while holding it, because SDL holds the
// device's own lock around the callback, which takes `mutex_`.
#include "platform/win16/SdlSoundSink.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/win16/SoundDecoder.h"

namespace win16 {

namespace {

using Clock = std::chrono::steady_clock;

// How long a play waits for a device that is still opening.
constexpr auto kOpenWait = std::chrono::seconds(5);
// Device period in frames.
constexpr int kDeviceFrames = 1024;
// Largest decode block in frames (fewer for sources with many channels or
// a much lower rate than the device, so one block never converts to much).
constexpr long kBlockFrames = 4096;

struct Playback {
  std::shared_ptr<SoundSource> source;  // shared with the sound thread while it decodes
  SDL_AudioStream* stream = nullptr;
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

class Engine {
 public:
  static Engine& Get() {
    static Engine* engine = [] {
      auto* e = new Engine;  // never deleted: the callback and exit handling may outlive statics
      std::atexit([] { Get().Shutdown(false); });
      return e;
    }();
    return *engine;
  }

  void StartOpening() {
    std::lock_guard lock(mutex_);
    StartLocked();
  }

  bool Play(const std::string& name, UINT flags);
  void StopSound();
  void Shutdown(bool reopenLater);

  void SetDeviceFormat(int rate, int channels) {
    std::lock_guard lock(mutex_);
    wantRate_ = rate > 0 ? rate : 44100;
    wantChannels_ = channels > 0 ? channels : 2;
  }

  bool IsPlaying() {
    std::lock_guard lock(mutex_);
    return ActiveLocked();
  }

  bool WaitForIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return !ActiveLocked(); });
  }

  testing::PlayTimes LastPlayTimes() {
    std::lock_guard lock(mutex_);
    return times_;
  }

 private:
  enum class State { NotOpened, Opening, Open, Failed, Closed };

  void StartLocked();
  bool WaitUntilOpen();
  void Run();
  void Serve(std::unique_lock<std::mutex>& lock);
  void SyncPause();
  std::unique_ptr<Playback> MakePlayback(std::unique_ptr<SoundSource> source);
  static void Callback(void* self, Uint8* out, int bytes);
  void Fill(Uint8* out, int bytes);

  bool ActiveLocked() const { return current_ && !current_->finished; }

  std::mutex control_;
  bool devicePlaying_ = false;  // under control_

  std::mutex mutex_;
  std::condition_variable wake_;     // the sound thread: more to decode, or stop
  std::condition_variable changed_;  // callers: the device opened, a sound ended
  State state_ = State::NotOpened;
  bool stopping_ = false;
  std::thread thread_;
  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec have_{};
  int wantRate_ = 44100;
  int wantChannels_ = 2;
  std::unique_ptr<Playback> current_;
  uint64_t lastId_ = 0;
  testing::PlayTimes times_;
};

void ReportOnce(const std::string& why) {
  static std::atomic<bool> told{false};
  if (!told.exchange(true)) std::fprintf(stderr, "belvane: no sound output: %s\n", why.c_str());
}

void Engine::StartLocked() {
  if (state_ != State::NotOpened) return;
  state_ = State::Opening;
  try {
    thread_ = std::thread(&Engine::Run, this);
  } catch (const std::exception& e) {
    state_ = State::Failed;
    ReportOnce(e.what());
  }
}

bool Engine::WaitUntilOpen() {
  std::unique_lock lock(mutex_);
  StartLocked();
  changed_.wait_for(lock, kOpenWait, [&] { return state_ != State::Opening; });
  return state_ == State::Open;
}

void Engine::Run() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Belvane");
  SDL_AudioSpec want{};
  {
    std::lock_guard lock(mutex_);
    want.freq = wantRate_;
    want.channels = static_cast<Uint8>(wantChannels_);
  }
  want.format = AUDIO_F32SYS;
  want.samples = kDeviceFrames;
  want.callback = &Engine::Callback;
  want.userdata = this;

  SDL_AudioSpec have{};
  SDL_AudioDeviceID device = 0;
  std::string error;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
  } else {
    // The callback works in float; SDL converts to the hardware's format.
    device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
      error = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }

  std::unique_lock lock(mutex_);
  if (device == 0) {
    state_ = State::Failed;
    changed_.notify_all();
    lock.unlock();
    ReportOnce(error);
    SDL_TLSCleanup();  // SDL's per-thread error text
    return;
  }
  device_ = device;
  have_ = have;
  state_ = State::Open;
  changed_.notify_all();
  Serve(lock);

  // Stopping. The state says closed before the device goes, so nobody
  // pauses or unpauses a device that is being closed.
  current_.reset();
  state_ = State::Closed;
  changed_.notify_all();
  lock.unlock();
  {
    std::lock_guard control(control_);
    SDL_CloseAudioDevice(device);
    devicePlaying_ = false;
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_TLSCleanup();
}

// Keeps the current sound's stream filled and the device paused while idle,
// until told to stop.
void Engine::Serve(std::unique_lock<std::mutex>& lock) {
  const int frameBytes = static_cast<int>(sizeof(float)) * have_.channels;
  const int target = std::max<int>(4 * have_.samples, have_.freq / 10) * frameBytes;
  std::vector<float> block;
  bool pauseChecked = true;
  uint64_t seenId = 0;
  bool seenActive = false;
  while (!stopping_) {
    if (current_ && current_->finished) {
      // Free the ended sound here, not in the callback.
      std::unique_ptr<Playback> done = std::move(current_);
      lock.unlock();
      done.reset();
      lock.lock();
      continue;
    }
    const uint64_t id = current_ ? current_->id : 0;
    const bool active = ActiveLocked();
    if (id != seenId || active != seenActive) {
      seenId = id;
      seenActive = active;
      pauseChecked = false;
    }
    if (!pauseChecked) {
      pauseChecked = true;
      lock.unlock();
      SyncPause();
      lock.lock();
      continue;
    }
    if (current_ && !current_->ended && SDL_AudioStreamAvailable(current_->stream) < target) {
      std::shared_ptr<SoundSource> source = current_->source;
      const long frames = current_->blockFrames;
      const bool loop = current_->loop;
      block.resize(static_cast<size_t>(frames) * source->Channels());
      lock.unlock();
      long got = source->Read(block.data(), frames);
      if (got <= 0 && loop && source->Rewind()) got = source->Read(block.data(), frames);
      lock.lock();
      if (!current_ || current_->id != id) continue;  // replaced or stopped meanwhile
      const int bytes = static_cast<int>(got * source->Channels() * sizeof(float));
      if (got <= 0 || SDL_AudioStreamPut(current_->stream, block.data(), bytes) != 0) {
        // The end, or damage part-way: what was decoded still plays out.
        // A converting stream holds back the last frames it was given for
        // its resampling filter and does not give them up on a flush; a
        // little silence behind them pushes them through.
        if (source->Rate() != have_.freq) {
          const size_t padFrames = std::max(1024, source->Rate() / 20);
          std::vector<float> pad(padFrames * source->Channels(), 0.0f);
          SDL_AudioStreamPut(current_->stream, pad.data(),
                             static_cast<int>(pad.size() * sizeof(float)));
        }
        SDL_AudioStreamFlush(current_->stream);
        current_->ended = true;
      }
      continue;
    }
    wake_.wait(lock);
  }
}

// Pauses the device while nothing plays and unpauses it when a sound starts.
// Whoever calls last sees the latest state, so the device never stays
// paused under a new sound.
void Engine::SyncPause() {
  std::lock_guard control(control_);
  SDL_AudioDeviceID device;
  bool wanted;
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::Open) return;
    device = device_;
    wanted = ActiveLocked();
  }
  if (wanted != devicePlaying_) {
    SDL_PauseAudioDevice(device, wanted ? 0 : 1);
    devicePlaying_ = wanted;
  }
}

void Engine::Callback(void* self, Uint8* out, int bytes) {
  static_cast<Engine*>(self)->Fill(out, bytes);
}

void Engine::Fill(Uint8* out, int bytes) {
  int got = 0;
  {
    std::lock_guard lock(mutex_);
    if (ActiveLocked()) {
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

std::unique_ptr<Playback> Engine::MakePlayback(std::unique_ptr<SoundSource> source) {
  if (!source) return nullptr;
  const int channels = source->Channels();
  const int rate = source->Rate();
  auto p = std::make_unique<Playback>();
  p->stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(channels), rate, have_.format,
                                 have_.channels, have_.freq);
  if (!p->stream) return nullptr;
  const long perDevice = static_cast<long>(kBlockFrames * static_cast<double>(rate) / have_.freq);
  p->blockFrames = std::clamp<long>(perDevice, 1, std::min<long>(kBlockFrames, 65536 / channels));
  // The first block is decoded here: a file whose first read fails counts
  // as one that cannot be played, and the device's next period has samples.
  std::vector<float> block(static_cast<size_t>(p->blockFrames) * channels);
  const long got = source->Read(block.data(), p->blockFrames);
  if (got <= 0) return nullptr;
  if (SDL_AudioStreamPut(p->stream, block.data(),
                         static_cast<int>(got * channels * sizeof(float))) != 0)
    return nullptr;
  p->source = std::move(source);
  return p;
}

bool Engine::Play(const std::string& name, UINT flags) {
  if (!WaitUntilOpen()) return false;
  if ((flags & SND_NOSTOP) && IsPlaying()) return false;

  std::unique_ptr<Playback> next;
  if (!name.empty()) {
    std::string hostPath;
    if (dos::ResolveExisting(name, hostPath) == dos::kOk)
      next = MakePlayback(OpenWavFile(hostPath));
  }
  if (!next) {
    if (flags & SND_NODEFAULT) {
      if (!(flags & SND_NOSTOP)) StopSound();
      return false;
    }
    next = MakePlayback(OpenDefaultChime());
    if (!next) return false;
  }
  // Windows loops only asynchronously; a looping play returns at once.
  next->loop = (flags & SND_LOOP) != 0;
  const bool wait = !(flags & SND_ASYNC) && !next->loop;

  std::unique_ptr<Playback> previous;
  uint64_t id;
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::Open) return false;
    if ((flags & SND_NOSTOP) && ActiveLocked()) return false;
    id = next->id = ++lastId_;
    previous = std::move(current_);
    current_ = std::move(next);
    times_ = {};
    times_.started = Clock::now();
    wake_.notify_one();
    changed_.notify_all();  // a synchronous play of the previous sound returns
  }
  previous.reset();  // out of the callback's reach already
  SyncPause();
  if (wait) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
      return state_ != State::Open || !current_ || current_->id != id || current_->finished;
    });
  }
  return true;
}

void Engine::StopSound() {
  std::unique_ptr<Playback> previous;
  {
    std::lock_guard lock(mutex_);
    previous = std::move(current_);
    changed_.notify_all();
    wake_.notify_one();
  }
  previous.reset();
  SyncPause();
}

void Engine::Shutdown(bool reopenLater) {
  std::thread thread;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    wake_.notify_all();
    changed_.notify_all();
    thread = std::move(thread_);
  }
  if (thread.joinable()) thread.join();
  // SDL serves nothing else in this program: at exit, let it free its
  // hints and globals too.
  if (!reopenLater) SDL_Quit();
  std::lock_guard lock(mutex_);
  current_.reset();
  device_ = 0;
  stopping_ = false;
  state_ = reopenLater ? State::NotOpened : State::Closed;
  changed_.notify_all();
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

void StartOpening() {
  Engine::Get().StartOpening();
}
void Shutdown(bool reopenLater) {
  Engine::Get().Shutdown(reopenLater);
}
void SetDeviceFormat(int rate, int channels) {
  Engine::Get().SetDeviceFormat(rate, channels);
}
bool IsPlaying() {
  return Engine::Get().IsPlaying();
}
bool WaitForIdle(std::chrono::milliseconds timeout) {
  return Engine::Get().WaitForIdle(timeout);
}
testing::PlayTimes LastPlayTimes() {
  return Engine::Get().LastPlayTimes();
}

}  // namespace sdlsound

}  // namespace win16
