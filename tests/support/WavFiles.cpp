/*
 * Writes sound files from a generated signal or from given samples, and decodes them back to
 * floats for comparison. Both writers open through OpenForWriting and count in frames, one sample
 * per channel, while the buffers hold interleaved samples.
 */
#include "tests/support/WavFiles.h"

#include <sndfile.h>

#include <cmath>

namespace testsupport {

namespace {
SNDFILE* OpenForWriting(const std::string& hostPath, int format, int channels, int rate) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  info.format = format;
  return sf_open(hostPath.c_str(), SFM_WRITE, &info);
}
}  // namespace

bool WriteWav(const std::string& hostPath, int format, int channels, int rate, long frames) {
  SNDFILE* file = OpenForWriting(hostPath, format, channels, rate);
  if (!file) return false;
  // In blocks, so that long files need no buffer of their own size.
  std::vector<float> block(1024 * channels);
  long done = 0;
  while (done < frames) {
    // 2500 frames go out as blocks of 1024, 1024 and 452.
    long n = std::min<long>(1024, frames - done);
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c) {
        // Time runs from the start of the file, not of the block, so the wave has no jump at block
        // borders.
        double t = static_cast<double>(done + i) / rate;
        // Each channel holds a steady sine at half scale: 220 Hz for the first, 440 Hz for the
        // second.
        block[i * channels + c] =
            static_cast<float>(0.5 * std::sin(2 * M_PI * (220.0 * (c + 1)) * t));
      }
    sf_writef_float(file, block.data(), n);
    done += n;
  }
  return sf_close(file) == 0;
}

bool WriteSamples(const std::string& hostPath, int format, int channels, int rate,
                  const std::vector<float>& samples) {
  SNDFILE* file = OpenForWriting(hostPath, format, channels, rate);
  if (!file) return false;
  // Integer division drops an incomplete last frame: 7 samples in 2 channels make 3 frames.
  const sf_count_t frames = static_cast<sf_count_t>(samples.size() / channels);
  const bool ok = sf_writef_float(file, samples.data(), frames) == frames;
  return sf_close(file) == 0 && ok;
}

std::vector<float> DecodeWav(const std::string& hostPath, int* channels, int* rate) {
  SF_INFO info{};
  SNDFILE* file = sf_open(hostPath.c_str(), SFM_READ, &info);
  // On this path `channels` and `rate` keep the values the caller gave them.
  if (!file) return {};
  std::vector<float> all(static_cast<size_t>(info.frames) * info.channels);
  sf_readf_float(file, all.data(), info.frames);
  sf_close(file);
  if (channels) *channels = info.channels;
  if (rate) *rate = info.samplerate;
  return all;
}

}  // namespace testsupport
