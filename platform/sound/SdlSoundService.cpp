// The sound service's thread: started with the first play, it runs the
// device's life and the playing sound's feeding (SdlSoundEngine.h), and
// ends at exit.
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "platform/sound/SdlSoundEngine.h"

namespace sound::sdl {

Engine& Engine::Get() {
  static Engine* engine = [] {
    auto* e = new Engine;  // never deleted: the callback and exit handling may outlive statics
    std::atexit([] { Get().Exit(); });
    return e;
  }();
  return *engine;
}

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
    // A sound server shows a stream's name only as the stream opens: a
    // sound of another name gets a device of its own name. (A play of the
    // same file again keeps the open device and its prompt first buffer.)
    if (deviceOpen_ && ActiveLocked() && !current_->stream && namesStreams_ &&
        current_->title != deviceTitle_) {
      CloseDevice(lock, false, true);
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

// The service thread carries out the close (see Run), so that the
// device's lock is never taken under `mutex_`.
void Engine::Reset() {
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

}  // namespace sound::sdl

namespace sound::testing {

void Reset() {
  sdl::Engine::Get().Reset();
}
void SetIdleClose(std::chrono::milliseconds delay) {
  sdl::Engine::Get().SetIdleClose(delay);
}
long ServiceThreadId() {
  return sdl::Engine::Get().ThreadId();
}

}  // namespace sound::testing
