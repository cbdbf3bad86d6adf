#include "platform/sound/SoundDecoder.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/sound/DefaultChime.h"

namespace sound {

namespace {

// The file as libsndfile reads it: through one buffer of large reads, so a
// header read a few bytes at a time costs one read of the file, and its
// length from the one look taken when it was opened. On a network drive
// each read and each look at a file is a round trip.
class BufferedFile {
 public:
  BufferedFile(int fd, sf_count_t size) : fd_(fd), size_(size) {}
  ~BufferedFile() { ::close(fd_); }
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  static SF_VIRTUAL_IO Io() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* self) { return static_cast<BufferedFile*>(self)->size_; };
    io.seek = [](sf_count_t offset, int whence, void* self) {
      return static_cast<BufferedFile*>(self)->Seek(offset, whence);
    };
    io.read = [](void* out, sf_count_t count, void* self) {
      return static_cast<BufferedFile*>(self)->Read(static_cast<char*>(out), count);
    };
    io.write = [](const void*, sf_count_t, void*) -> sf_count_t { return 0; };
    io.tell = [](void* self) { return static_cast<BufferedFile*>(self)->pos_; };
    return io;
  }

 private:
  static constexpr sf_count_t kBlock = 64 * 1024;

  sf_count_t Seek(sf_count_t offset, int whence) {
    const sf_count_t base = whence == SEEK_CUR ? pos_ : whence == SEEK_END ? size_ : 0;
    if (base + offset < 0) return -1;
    pos_ = base + offset;
    return pos_;
  }
  sf_count_t Read(char* out, sf_count_t count) {
    sf_count_t done = 0;
    while (done < count) {
      if (pos_ < bufferAt_ || pos_ >= bufferAt_ + sf_count_t(buffer_.size())) {
        if (!Fill()) break;
        continue;
      }
      const sf_count_t from = pos_ - bufferAt_;
      const sf_count_t n = std::min(count - done, sf_count_t(buffer_.size()) - from);
      std::memcpy(out + done, buffer_.data() + from, size_t(n));
      done += n;
      pos_ += n;
    }
    return done;
  }
  // The block holding the position; false at the end or on a failed read.
  bool Fill() {
    buffer_.resize(size_t(kBlock));
    const ssize_t got = ::pread(fd_, buffer_.data(), size_t(kBlock), off_t(pos_));
    if (got <= 0) {
      buffer_.clear();
      return false;
    }
    buffer_.resize(size_t(got));
    bufferAt_ = pos_;
    return true;
  }

  int fd_;
  sf_count_t size_;
  sf_count_t pos_ = 0;
  sf_count_t bufferAt_ = 0;
  std::vector<char> buffer_;
};

class WavFileSource : public SoundSource {
 public:
  WavFileSource(SNDFILE* file, const SF_INFO& info, std::unique_ptr<BufferedFile> data)
      : file_(file), info_(info), data_(std::move(data)) {
    if (info_.channels > kMaxStreamChannels)
      channels_ = 2;
    else
      channels_ = info_.channels;
  }
  ~WavFileSource() override { sf_close(file_); }

  int OutputChannels() const override { return channels_; }
  int Rate() const override { return info_.samplerate; }

  long Read(float* out, long frames) override {
    if (channels_ == info_.channels) return Finish(sf_readf_float(file_, out, frames));
    // Many channels: mix the even-numbered ones to the left and the
    // odd-numbered ones to the right, so every channel is heard.
    const int in = info_.channels;
    raw_.resize(static_cast<size_t>(frames) * in);
    const long got = Finish(sf_readf_float(file_, raw_.data(), frames));
    const float leftShare = 1.0f / static_cast<float>((in + 1) / 2);
    const float rightShare = 1.0f / static_cast<float>(in / 2);
    for (long f = 0; f < got; ++f) {
      const float* frame = raw_.data() + f * in;
      float left = 0, right = 0;
      for (int c = 0; c < in; c += 2) left += frame[c];
      for (int c = 1; c < in; c += 2) right += frame[c];
      out[2 * f] = left * leftShare;
      out[2 * f + 1] = right * rightShare;
    }
    return got;
  }

  bool Rewind() override { return sf_seek(file_, 0, SEEK_SET) == 0; }

 private:
  long Finish(sf_count_t got) {
    if (got > 0) return static_cast<long>(got);
    return sf_error(file_) != SF_ERR_NO_ERROR ? -1 : 0;
  }

  SNDFILE* file_;
  SF_INFO info_;
  std::unique_ptr<BufferedFile> data_;  // what file_ reads; closed after it
  int channels_;
  std::vector<float> raw_;
};

class ChimeSource : public SoundSource {
 public:
  int OutputChannels() const override { return 1; }
  int Rate() const override { return kChimeRate; }
  long Read(float* out, long frames) override {
    const auto& chime = DefaultChimeSamples();
    const long n = std::min<long>(frames, static_cast<long>(chime.size() - pos_));
    std::copy_n(chime.begin() + pos_, n, out);
    pos_ += n;
    return n;
  }
  bool Rewind() override {
    pos_ = 0;
    return true;
  }

 private:
  size_t pos_ = 0;
};

bool IsWavContainer(int format) {
  const int major = format & SF_FORMAT_TYPEMASK;
  return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX;
}

}  // namespace

std::unique_ptr<SoundSource> OpenWavFile(const std::string& hostPath, std::string* why) {
  auto fail = [&](const std::string& text) -> std::unique_ptr<SoundSource> {
    if (why) *why = text;
    return nullptr;
  };
  if (hostPath.empty()) return fail("no file");
  // O_NONBLOCK so that opening a FIFO does not wait for a writer; the check
  // on the open descriptor leaves no window for a swap.
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("not a regular file");
  }
  return OpenWavFile(fd, int64_t(st.st_size), why);
}

std::unique_ptr<SoundSource> OpenWavFile(int fd, int64_t size, std::string* why) {
  auto fail = [&](const std::string& text) -> std::unique_ptr<SoundSource> {
    if (why) *why = text;
    return nullptr;
  };
  // Reads wait for data from here on (the file is regular; O_NONBLOCK only
  // kept the open from waiting on a pipe).
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

  auto data = std::make_unique<BufferedFile>(fd, sf_count_t(size));
  SF_INFO info{};
  SF_VIRTUAL_IO io = BufferedFile::Io();
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, data.get());
  if (!file) return fail(sf_strerror(nullptr));
  if (!IsWavContainer(info.format)) {
    sf_close(file);
    return fail("not a WAV file");
  }
  if (info.channels < 1 || info.samplerate < kMinRate || info.samplerate > kMaxRate) {
    sf_close(file);
    return fail("unsupported channel count or sample rate");
  }
  return std::make_unique<WavFileSource>(file, info, std::move(data));
}

std::unique_ptr<SoundSource> OpenDefaultChime() {
  return std::make_unique<ChimeSource>();
}

}  // namespace sound
