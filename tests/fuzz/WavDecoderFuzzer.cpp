// Fuzzes opening and decoding a WAV file as the sound service does it: the
// bytes become a file, the decoder opens it and every block is read, then it
// rewinds (as looping does) and the first block must come again.
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/SoundDecoder.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Block sizes the sound service's reads might use; odd ones shake out
// off-by-one errors in the mixing of many channels.
constexpr long kBlocks[] = {1, 7, 512, 4096};

}  // namespace

int FuzzWavDecoderOne(const uint8_t* data, size_t size) {
  const std::string path = fuzz::Host("d/fuzz.wav");
  if (!fuzz::WriteHostFile(path, std::string(reinterpret_cast<const char*>(data), size)))
    fuzz::Fail("cannot write the fixture file " + path);

  std::string why;
  std::unique_ptr<sound::SoundSource> source = sound::OpenWavFile(path, &why);
  if (!source) {
    fuzz::Check(!why.empty(), "a refused file comes without a reason");
    return 0;
  }
  const int channels = source->OutputChannels();
  const int rate = source->Rate();
  fuzz::Check(channels >= 1 && channels <= sound::kMaxStreamChannels,
              "the decoder hands out a channel count the stream cannot take",
              std::to_string(channels));
  fuzz::Check(rate >= sound::kMinRate && rate <= sound::kMaxRate,
              "the decoder hands out a rate outside the range", std::to_string(rate));

  // No coding stores a sample in less than a quarter byte (2-bit ADPCM), and
  // GSM's 33 bytes per 160 samples is the densest; far more samples than
  // that means the decoder is making data up or not reaching the end.
  const long limit = static_cast<long>(size) * 8 + 65536;
  long samples = 0;
  std::vector<float> first;
  std::vector<float> buf;
  for (size_t round = 0;; ++round) {
    const long frames = kBlocks[round % (sizeof kBlocks / sizeof kBlocks[0])];
    // Guard bytes past the room the call is given; ASan sees a write there
    // only as a heap overflow when the vector ends exactly, so give exact room.
    buf.assign(static_cast<size_t>(frames * channels), 0.0f);
    const long got = source->Read(buf.data(), frames);
    if (got <= 0) {
      fuzz::Check(got == 0 || got == -1, "Read gave a negative count other than -1",
                  std::to_string(got));
      break;
    }
    fuzz::Check(got <= frames, "Read gave more frames than asked for",
                std::to_string(got) + " of " + std::to_string(frames));
    if (round == 0) first.assign(buf.begin(), buf.begin() + got * channels);
    samples += got * channels;
    fuzz::Check(samples <= limit, "the decoder gives far more samples than the file can hold",
                std::to_string(samples) + " samples from " + std::to_string(size) + " bytes");
  }

  if (source->Rewind() && !first.empty()) {
    buf.assign(static_cast<size_t>(kBlocks[0] * channels), 0.0f);
    const long got = source->Read(buf.data(), kBlocks[0]);
    fuzz::Check(got == static_cast<long>(first.size()) / channels,
                "after a rewind the first block has another length");
    for (size_t i = 0; i < first.size(); ++i) {
      const bool same = first[i] == buf[i] || (std::isnan(first[i]) && std::isnan(buf[i]));
      fuzz::Check(same, "after a rewind the first block has other samples");
    }
  }
  source.reset();
  unlink(path.c_str());
  return 0;
}

BELVANE_FUZZ_ENTRY(FuzzWavDecoderOne)
