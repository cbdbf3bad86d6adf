// The engine behind SdlSoundSink: playback on an SDL2 audio device that is
// there only while sound is wanted. Internal to the sound service; only its
// own sources include this header.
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
//
// Where the parts live: the service thread's loop, its start, a test's
// reset and its exit in SdlSoundService.cpp; opening, closing and losing
// the device in SdlSoundDevice.cpp; a play, the stream and the callback in
// SdlSoundPlayback.cpp; the sink and the functions of SdlSoundSink.h in
// SdlSoundSink.cpp. The test hooks of MMSystem.h are defined beside the
// part each reaches.
#pragma once

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/MMSystem.h"
#include "platform/sound/SoundDecoder.h"

namespace sound::sdl {

using Clock = std::chrono::steady_clock;

// How long the device stays open after the last sound. Long enough that
// someone stepping through a folder, playing one file after another, keeps
// the open device and its prompt first buffer; short enough that the sound
// server may suspend its output soon after (a server usually waits a few
// seconds more on its own before it suspends).
constexpr auto kIdleClose = std::chrono::seconds(3);
// Largest decode block in frames (fewer for sources with many channels or
// a much lower rate than the device, so one block never converts to much).
constexpr long kBlockFrames = 4096;

struct Playback {
  std::shared_ptr<SoundSource> source;     // shared with the service thread while it decodes
  std::string title;                       // the stream's name while it plays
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

// Says once per run, on stderr, why there is no sound output.
void ReportOnce(const std::string& why);

class Engine {
 public:
  static Engine& Get();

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
  // Closes the device and SDL's audio now; the next play opens them again.
  void Reset();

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
  double DevicePeriodMs() {
    std::lock_guard lock(mutex_);
    return deviceOpen_ && have_.freq > 0 ? have_.samples * 1000.0 / have_.freq : 0;
  }
  std::string DeviceTitle() {
    std::lock_guard lock(mutex_);
    return deviceTitle_;
  }
  long ThreadId() {
    std::lock_guard lock(mutex_);
    return threadId_;
  }
  PlayTimes LastPlayTimes() {
    std::lock_guard lock(mutex_);
    return times_;
  }

 private:
  bool StartLocked();
  void Run();
  void OpenDevice(std::unique_lock<std::mutex>& lock);
  void CloseDevice(std::unique_lock<std::mutex>& lock, bool failCurrent, bool keepAudio = false);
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
  bool audioUp_ = false;        // SDL's audio is initialised (service thread only)
  bool namesStreams_ = false;   // the open device's driver shows the stream's name
  std::string deviceTitle_;     // the name the open device's stream carries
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
  PlayTimes times_;
};

}  // namespace sound::sdl
