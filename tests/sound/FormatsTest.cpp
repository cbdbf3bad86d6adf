// Every WAV coding users have decodes and plays, sample for sample when the
// device has the file's format.
#include <sndfile.h>

#include <cstdio>

#include "platform/sound/MMSystem.h"
#include "platform/sound/SoundDecoder.h"
#include "tests/sound/SoundFixtures.h"
#include "tests/support/WavFiles.h"

namespace {

// One row of the table: `format` is libsndfile's container and coding joined, and `rate` also sets
// the length of the test file, a tenth of a second.
struct Kind {
  const char* name;
  int format;
  int channels;
  int rate;
};

// The names become file names cut to eight characters, so they must differ within the first eight
// or two rows would share a file.
const Kind kKinds[] = {
    {"PCM_U8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 11025},
    {"PCM_16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100},
    {"PCM_24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 48000},
    {"PCM_32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 2, 32000},
    {"FLOAT", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 96000},
    {"DOUBLE", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 1, 22050},
    {"IMAADPCM", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2, 22050},
    {"MSADPCM", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 1, 11025},
    {"ALAW", SF_FORMAT_WAV | SF_FORMAT_ALAW, 1, 8000},
    {"ULAW", SF_FORMAT_WAV | SF_FORMAT_ULAW, 2, 8000},
    {"GSM610", SF_FORMAT_WAV | SF_FORMAT_GSM610, 1, 8000},
    {"WAVEX16", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 2, 44100},
    {"WAVEXF51", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 6, 48000},
    {"PCM16CH3", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 16000},
    {"PCM16CH8", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8, 44100},
};

using SndFormats = soundtest::DiskSoundTest;

TEST_F(SndFormats, PlaysAsDecoded) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    // An 8.3 name, so the test is about the coding, not the name.
    const std::string file = std::string(k.name).substr(0, 8) + ".WAV";
    // A coding that cannot be written fails the test but lets the later rows run; the ASSERTs
    // below end the whole loop.
    if (!testsupport::WriteWav(HostOf(file), k.format, k.channels, k.rate, k.rate / 10)) {
      ADD_FAILURE() << "libsndfile does not write " << k.name;
      continue;
    }
    // The expected samples are read back from the file, because lossy codings such as ADPCM or GSM
    // do not return what was written.
    const std::vector<float> decoded = testsupport::DecodeWav(HostOf(file));
    ASSERT_FALSE(decoded.empty());
    // Each coding is played on a device of its own.
    std::remove(outFile_.c_str());
    // With the file's own rate and channel count there is nothing to convert, so the output can be
    // compared sample by sample.
    DeviceFormat(k.rate, k.channels);
    // SND_NODEFAULT makes a file that fails to decode return false here instead of playing the
    // default sound.
    ASSERT_TRUE(sndPlaySound(("C:\\SOUNDS\\" + file).c_str(), SND_SYNC | SND_NODEFAULT));
    EXPECT_TRUE(soundtest::PlayedAlone(Output(), decoded, k.channels));
  }
}

// More channels than an audio stream takes: the decoder mixes the even
// channels to the left and the odd ones to the right.
TEST(SndManyChannels, AreMixedDownToStereo) {
  testsupport::TempDrives drives;
  const std::string path = drives.Host("c/many.wav");
  const int channels = 12;
  ASSERT_TRUE(testsupport::WriteWav(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, channels, 8000, 800));
  const std::vector<float> decoded = testsupport::DecodeWav(path);
  auto source = sound::OpenWavFile(path);
  ASSERT_TRUE(source);
  ASSERT_EQ(source->OutputChannels(), 2);
  std::vector<float> mixed(2 * 800);
  // Read counts frames, not floats: 800 stereo frames fill the 1600 floats of `mixed`.
  ASSERT_EQ(source->Read(mixed.data(), 800), 800);
  for (int f = 0; f < 800; ++f) {
    float left = 0, right = 0;
    for (int c = 0; c < channels; ++c) (c % 2 ? right : left) += decoded[f * channels + c];
    // Six of the twelve channels go to each side, and dividing by 6 averages them, so the mix
    // stays within the range of its inputs.
    ASSERT_NEAR(mixed[2 * f], left / 6, 1e-6) << "frame " << f;
    ASSERT_NEAR(mixed[2 * f + 1], right / 6, 1e-6) << "frame " << f;
  }
  // At the end of the file Read returns 0.
  EXPECT_EQ(source->Read(mixed.data(), 800), 0);
}

class SndManyChannelsOnDevice : public soundtest::DiskSoundTest {};

TEST_F(SndManyChannelsOnDevice, Play) {
  // Each side averages six channels of 0.25: 1.5 / 6 = 0.25, so the level expected below equals
  // the file's.
  const std::string name = Wav("MANY.WAV", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 12, 8000,
                               soundtest::Constant(0.25f, 12, 800));
  // Two channels match the decoder's mixed output, not the file's twelve.
  DeviceFormat(8000, 2);
  ASSERT_TRUE(sndPlaySound(name.c_str(), SND_SYNC | SND_NODEFAULT));
  EXPECT_TRUE(soundtest::PlayedAlone(Output(), soundtest::Constant(0.25f, 2, 800), 2));
}

}  // namespace
