// The sound service's playback: a play hands its sound, with the first
// block decoded, to the service thread, which builds the sound's stream
// for the device and keeps it topped up; the audio callback takes the
// converted samples out (SdlSoundEngine.h).
#include <algorithm>

#include "platform/dos/Dos.h"
#include "platform/dos/Paths.h"
#include "platform/sound/SdlSoundEngine.h"
#include "platform/sound/SdlSoundSink.h"

namespace sound::sdl {

std::string IdleStreamTitle() {
  return DisplayName();
}
const char kDefaultSoundTitle[] = "Default sound";

std::string StreamTitle(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  const std::string base = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  std::string title;
  for (size_t i = 0; i < base.size();) {
    const auto byte = static_cast<unsigned char>(base[i]);
    // The length of a well-formed sequence starting here, or 0.
    size_t length = 0;
    if (byte < 0x80)
      length = byte >= 0x20 && byte != 0x7f ? 1 : 0;
    else if (byte >= 0xc2 && byte <= 0xdf)
      length = 2;
    else if (byte >= 0xe0 && byte <= 0xef)
      length = 3;
    else if (byte >= 0xf0 && byte <= 0xf4)
      length = 4;
    bool good = length > 0 && i + length <= base.size();
    for (size_t k = 1; good && k < length; ++k)
      good = (static_cast<unsigned char>(base[i + k]) & 0xc0) == 0x80;
    if (good && length >= 3) {
      // No overlong forms, no UTF-16 surrogates, nothing past U+10FFFF.
      const auto second = static_cast<unsigned char>(base[i + 1]);
      if (byte == 0xe0) good = second >= 0xa0;
      if (byte == 0xed) good = second < 0xa0;
      if (byte == 0xf0) good = second >= 0x90;
      if (byte == 0xf4) good = second < 0x90;
    }
    if (good) {
      title.append(base, i, length);
      i += length;
    } else {
      title += "\xef\xbf\xbd";  // U+FFFD
      ++i;
    }
  }
  return title.empty() ? IdleStreamTitle() : title;
}

namespace {

long BlockFrames(int channels, int sourceRate, int deviceRate) {
  const long perDevice =
      static_cast<long>(kBlockFrames * static_cast<double>(sourceRate) / std::max(deviceRate, 1));
  return std::clamp<long>(perDevice, 1, std::min<long>(kBlockFrames, 65536 / channels));
}

}  // namespace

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
  const int channels = source->OutputChannels();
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
    // Opened through the folder the DOS view holds open: on a network
    // drive no walk from the root.
    const dos::Result<dos::OpenedFile> file = dos::OpenForReading(name);
    if (file.ok()) {
      next = FirstBlock(OpenWavFile(file.value.fd, file.value.size));
      if (next) next->title = StreamTitle(file.value.hostName);
    }
  }
  if (!next) {
    if (flags & SND_NODEFAULT) {
      if (!(flags & SND_NOSTOP)) StopSound();
      return false;
    }
    next = FirstBlock(OpenDefaultChime());
    if (!next) return false;
    next->title = kDefaultSoundTitle;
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

// The stream converts to the device's format: float always (the device
// is opened so), the device's rate and channels.
bool Engine::BuildStream(Playback& p, int deviceRate, int deviceChannels) {
  const int channels = p.source->OutputChannels();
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
  block.resize(static_cast<size_t>(frames) * source->OutputChannels());
  lock.unlock();
  long got = source->Read(block.data(), frames);
  if (got <= 0 && loop && source->Rewind()) got = source->Read(block.data(), frames);
  lock.lock();
  if (!current_ || current_->id != id || !current_->stream)
    return;  // replaced or dropped meanwhile
  const int bytes = static_cast<int>(got * source->OutputChannels() * sizeof(float));
  if (got > 0 && SDL_AudioStreamPut(current_->stream, block.data(), bytes) == 0) return;
  // The end, or damage part-way: what was decoded still plays out. A
  // converting stream holds back the last frames it was given for its
  // resampling filter and does not give them up on a flush; a little
  // silence behind them pushes them through.
  if (source->Rate() != have_.freq) {
    const size_t padFrames = std::max(1024, source->Rate() / 20);
    std::vector<float> pad(padFrames * source->OutputChannels(), 0.0f);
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

}  // namespace sound::sdl

namespace sound::testing {

bool IsPlaying() {
  return sdl::Engine::Get().IsPlaying();
}
bool WaitForIdle(std::chrono::milliseconds timeout) {
  return sdl::Engine::Get().WaitForIdle(timeout);
}
PlayTimes LastPlayTimes() {
  return sdl::Engine::Get().LastPlayTimes();
}

}  // namespace sound::testing
