// Where the sound service's samples come from: a WAV file decoded block by
// block while it plays, or the built-in chime.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sound {

class SoundSource {
 public:
  virtual ~SoundSource() = default;
  // Interleaved float samples of this many channels at this rate: the
  // channels Read gives, which for a file of more than kMaxStreamChannels
  // are the two it is mixed down to, not the file's own count.
  virtual int OutputChannels() const = 0;
  virtual int Rate() const = 0;
  // Reads up to `frames` frames into `out` (room for frames * OutputChannels()).
  // Returns the frames read, 0 at the end, -1 when the data is damaged.
  virtual long Read(float* out, long frames) = 0;
  // Starts again from the first frame (for looping); false if it cannot.
  virtual bool Rewind() = 0;
};

// Channel counts above this are mixed down to stereo by the decoder; up to
// it the audio stream converts them to the device's layout.
constexpr int kMaxStreamChannels = 8;
// Sample rates outside this range are not taken for sound.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 768000;

// Opens a WAV file (RIFF WAVE or WAVE_FORMAT_EXTENSIBLE, any coding
// libsndfile reads) at a host path. Only regular files are opened, so a
// pipe or a device never blocks the caller. nullptr when it is not a WAV
// file that can be played; `why` then says what was wrong.
std::unique_ptr<SoundSource> OpenWavFile(const std::string& hostPath, std::string* why = nullptr);
// The same for a regular file already open for reading, of `size` bytes,
// which it takes over (closed with the source, or at once when the file
// cannot be played).
std::unique_ptr<SoundSource> OpenWavFile(int fd, int64_t size, std::string* why = nullptr);

// The default chime.
std::unique_ptr<SoundSource> OpenDefaultChime();

}  // namespace sound
