// Writes the small sample collection a first start opens on (scripts/run):
// a few short sounds of the kinds a collection holds (8- and 16-bit PCM,
// stereo, 32-bit float, A-law and mu-law), one with a long name and one in
// a subfolder. Plain RIFF writing, so that the build needs nothing more.
//   make_samples FOLDER
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The values are the WAVE format tags themselves, since WaveFile writes them unchanged into the
// fmt chunk.
enum Format : uint16_t { kPcm = 1, kFloat = 3, kALaw = 6, kMuLaw = 7 };

struct Sample {
  const char* name;  // relative to the collection's folder
  Format format;
  // Has to agree with format: PutSample writes one byte for A-law and mu-law and four for float,
  // while WaveFile works out the block size from this number.
  int bits;
  int channels;
  int rate;
  double seconds;
  // The signal in -1..1 of channel `ch` at time `t` seconds.
  std::function<double(int ch, double t)> signal;
};

// A tone that fades out, as a bell does.
double Bell(double frequency, double t) {
  return 0.6 * std::exp(-4.0 * t) * std::sin(2 * kPi * frequency * t);
}

// The bias puts the highest set bit somewhere in bits 7 to 14; its place gives the exponent, and
// the four bits below it are the mantissa. For 1000 the biased magnitude is 1132, the exponent 3,
// the mantissa 1 and the inverted byte 0xCE. Zero gives 0xFF.
uint8_t MuLaw(int16_t pcm) {
  constexpr int kBias = 0x84, kClip = 32635;
  int sign = pcm < 0 ? 0x80 : 0;
  int magnitude = std::abs(int(pcm));
  // 32635 plus the bias of 132 is 32767, so the sum never passes bit 14, where the search for the
  // exponent starts.
  if (magnitude > kClip) magnitude = kClip;
  magnitude += kBias;
  int exponent = 7;
  for (int mask = 0x4000; (magnitude & mask) == 0 && exponent > 0; mask >>= 1) --exponent;
  const int mantissa = (magnitude >> (exponent + 3)) & 0x0F;
  return uint8_t(~(sign | (exponent << 4) | mantissa));
}

// Works on the top 13 bits: the segment is the first whose end is not below the value, and the
// mantissa is four bits within it. For 1000 the value is 125, the segment 2, the mantissa 15, and
// 0x2F ^ 0xD5 gives 0xFA.
uint8_t ALaw(int16_t pcm) {
  static const int kSegmentEnds[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
  int value = pcm >> 3;
  int mask = 0xD5;
  if (value < 0) {
    mask = 0x55;
    // Maps -1 to 0 and -4096 to 4095, so that both signs fit the same segment table.
    value = -value - 1;
  }
  int segment = 0;
  while (segment < 8 && value > kSegmentEnds[segment]) ++segment;
  if (segment == 8) return uint8_t(0x7F ^ mask);
  // Segments 0 and 1 have the same step size, hence the same shift.
  const int mantissa = (segment < 2 ? value >> 1 : value >> segment) & 0x0F;
  return uint8_t(((segment << 4) | mantissa) ^ mask);
}

void Put16(std::string& out, uint32_t v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void PutSample(std::string& data, const Sample& s, double v) {
  // Signals may add up to more than 1, as the three bells of tada.wav can; unclamped, they would
  // overflow the integer kinds.
  v = std::fmax(-1.0, std::fmin(1.0, v));
  const auto pcm16 = int16_t(std::lround(v * 32767));
  switch (s.format) {
    case kPcm:
      // 8-bit PCM is unsigned with silence at 128, so -1..1 becomes 1..255; 16-bit PCM is signed.
      if (s.bits == 8)
        data += char(uint8_t(std::lround(v * 127) + 128));
      else
        Put16(data, uint16_t(pcm16));
      break;
    case kFloat: {
      const float f = float(v);
      uint32_t bits;
      std::memcpy(&bits, &f, sizeof bits);
      Put32(data, bits);
      break;
    }
    case kALaw:
      data += char(ALaw(pcm16));
      break;
    case kMuLaw:
      data += char(MuLaw(pcm16));
      break;
  }
}

// The whole file: RIFF, fmt (with the extra size word for non-PCM), fact
// for the compressed and float kinds, data.
std::string WaveFile(const Sample& s) {
  const auto frames = uint32_t(s.seconds * s.rate);
  std::string data;
  for (uint32_t i = 0; i < frames; ++i)
    for (int ch = 0; ch < s.channels; ++ch) PutSample(data, s, s.signal(ch, double(i) / s.rate));
  // Bytes for one frame of all channels: 16-bit stereo gives 4, and so 176400 bytes per second at
  // 44100.
  const uint16_t blockAlign = uint16_t(s.channels * s.bits / 8);
  std::string fmt;
  Put16(fmt, s.format);
  Put16(fmt, uint16_t(s.channels));
  Put32(fmt, uint32_t(s.rate));
  Put32(fmt, uint32_t(s.rate) * blockAlign);
  Put16(fmt, blockAlign);
  Put16(fmt, uint16_t(s.bits));
  if (s.format != kPcm) Put16(fmt, 0);
  std::string body = "WAVE";
  body += "fmt ";
  Put32(body, uint32_t(fmt.size()));
  body += fmt;
  if (s.format != kPcm) {
    body += "fact";
    Put32(body, 4);
    Put32(body, frames);
  }
  body += "data";
  Put32(body, uint32_t(data.size()));
  body += data;
  // Chunks are padded to an even length. The 6615 bytes of ding.wav get one more, which the RIFF
  // size counts but the data size does not.
  if (data.size() % 2) body += '\0';
  std::string file = "RIFF";
  Put32(file, uint32_t(body.size()));
  return file + body;
}

const std::vector<Sample>& Collection() {
  static const std::vector<Sample> samples = {
      {"chimes.wav", kPcm, 16, 1, 22050, 1.2,
       [](int, double t) {
         // Without these guards a later bell would sound before its time, and louder, as the decay
         // grows for negative times.
         return Bell(523.25, t) + (t > 0.2 ? Bell(659.25, t - 0.2) : 0) +
                (t > 0.4 ? Bell(783.99, t - 0.4) : 0);
       }},
      {"ding.wav", kPcm, 8, 1, 11025, 0.6, [](int, double t) { return Bell(1046.5, t); }},
      {"Stereo Sweep from Left to Right.wav", kPcm, 16, 2, 44100, 1.5,
       [](int ch, double t) {
         const double pan = t / 1.5;
         // The phase is 220t + 220t², so the pitch heard is its slope, 220 + 440t: it rises from
         // 220 to 880 Hz over the 1.5 seconds.
         return (ch == 0 ? 1 - pan : pan) * 0.5 * std::sin(2 * kPi * (220 + 220 * t) * t);
       }},
      {"tada.wav", kFloat, 32, 1, 48000, 1.0,
       [](int, double t) { return Bell(392, t) + Bell(493.88, t) + Bell(587.33, t); }},
      {"phone/ring.wav", kMuLaw, 8, 1, 8000, 1.0,
       [](int, double t) {
         return std::fmod(t, 0.25) < 0.125 ? 0.4 * std::sin(2 * kPi * 440 * t) : 0.0;
       }},
      {"phone/busy.wav", kALaw, 8, 1, 8000, 1.0,
       [](int, double t) {
         return std::fmod(t, 0.5) < 0.25 ? 0.4 * std::sin(2 * kPi * 480 * t) : 0.0;
       }},
  };
  return samples;
}

// Makes one level only, so the parent has to exist and main makes the collection's folder before
// "phone". A name already there counts as success, which lets the program run again on the same
// folder.
bool MakeFolder(const std::string& path) {
  return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_samples FOLDER\n";
    return 2;
  }
  const std::string folder = argv[1];
  if (!MakeFolder(folder) || !MakeFolder(folder + "/phone")) {
    std::cerr << "make_samples: cannot make " << folder << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  for (const Sample& s : Collection()) {
    const std::string path = folder + "/" + s.name;
    const std::string bytes = WaveFile(s);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one check covers them as
    // well as the flush.
    if (!out.flush()) {
      std::cerr << "make_samples: cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}
