// The sample collection the build makes for a first start: every file
// decodes as the kind it claims, sounds as meant (loud where a tone is,
// silent where none is), and the collection has a long name and a
// subfolder for the window to show.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/dos/Paths.h"

namespace {

struct Decoded {
  SF_INFO info{};
  std::vector<float> samples;  // interleaved
};

Decoded Decode(const std::string& path) {
  Decoded d;
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &d.info);
  if (!f) {
    ADD_FAILURE() << path << ": " << sf_strerror(nullptr);
    return d;
  }
  d.samples.resize(size_t(d.info.frames * d.info.channels));
  EXPECT_EQ(sf_readf_float(f, d.samples.data(), d.info.frames), d.info.frames) << path;
  sf_close(f);
  return d;
}

// The loudest sample of a channel between two times (seconds).
float Peak(const Decoded& d, int channel, double from, double to) {
  float peak = 0;
  const auto first = sf_count_t(from * d.info.samplerate);
  const auto last = std::min(d.info.frames, sf_count_t(to * d.info.samplerate));
  for (sf_count_t i = first; i < last; ++i)
    peak = std::max(peak, std::fabs(d.samples[size_t(i * d.info.channels + channel)]));
  return peak;
}

const std::string kFolder = BELVANE_SAMPLES_DIR;

TEST(SampleCollection, EachFileIsTheKindItClaims) {
  const struct {
    const char* name;
    int subtype;
    int channels;
    int rate;
    double seconds;
  } files[] = {
      {"chimes.wav", SF_FORMAT_PCM_16, 1, 22050, 1.2},
      {"ding.wav", SF_FORMAT_PCM_U8, 1, 11025, 0.6},
      {"Stereo Sweep from Left to Right.wav", SF_FORMAT_PCM_16, 2, 44100, 1.5},
      {"tada.wav", SF_FORMAT_FLOAT, 1, 48000, 1.0},
      {"phone/ring.wav", SF_FORMAT_ULAW, 1, 8000, 1.0},
      {"phone/busy.wav", SF_FORMAT_ALAW, 1, 8000, 1.0},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const Decoded d = Decode(kFolder + "/" + f.name);
    EXPECT_EQ(d.info.format, SF_FORMAT_WAV | f.subtype);
    EXPECT_EQ(d.info.channels, f.channels);
    EXPECT_EQ(d.info.samplerate, f.rate);
    EXPECT_EQ(d.info.frames, sf_count_t(f.seconds * f.rate));
    const float peak = Peak(d, 0, 0, f.seconds);
    EXPECT_GT(peak, 0.2f);
    EXPECT_LE(peak, 1.0f);
  }
}

// The telephone tones are on and off: a coding fault shows as noise where
// the line is silent, or as the wrong level where it is not.
TEST(SampleCollection, CompandedTonesAreWhereTheyShouldBe) {
  const struct {
    const char* name;
    double period;
  } tones[] = {{"phone/ring.wav", 0.25}, {"phone/busy.wav", 0.5}};
  for (const auto& t : tones) {
    SCOPED_TRACE(t.name);
    const Decoded d = Decode(kFolder + "/" + t.name);
    for (double start = 0; start + t.period <= 1.0; start += t.period) {
      EXPECT_NEAR(Peak(d, 0, start, start + t.period / 2), 0.4f, 0.03f) << "tone at " << start;
      EXPECT_LT(Peak(d, 0, start + t.period / 2 + 0.002, start + t.period), 0.005f)
          << "silence after " << start;
    }
  }
}

TEST(SampleCollection, TheStereoSweepMovesFromLeftToRight) {
  const Decoded d = Decode(kFolder + "/Stereo Sweep from Left to Right.wav");
  ASSERT_EQ(d.info.channels, 2);
  EXPECT_GT(Peak(d, 0, 0, 0.2), 4 * Peak(d, 1, 0, 0.2));
  EXPECT_GT(Peak(d, 1, 1.3, 1.5), 4 * Peak(d, 0, 1.3, 1.5));
}

// What the window is to show: a name that needs an alias, and a folder.
TEST(SampleCollection, HasALongNameAndASubfolder) {
  EXPECT_EQ(dos::ShortNameOf("Stereo Sweep from Left to Right.wav"), "");
  const Decoded d = Decode(kFolder + "/phone/ring.wav");
  EXPECT_GT(d.info.frames, 0);
}

}  // namespace
