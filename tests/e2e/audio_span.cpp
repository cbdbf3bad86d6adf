// Reads what SDL's disk audio driver wrote (interleaved 32-bit floats) and
// prints the span of sound in it: audio_span FILE CHANNELS RATE [OFFSET]
// reads from byte OFFSET on (rounded down to a whole frame) and prints
// "frames=N first=F last=L total=T peak=P hz=H", where N counts the frames
// from the first to the last one above the silence floor (F and L counted
// from OFFSET), T is the number of frames read, and H is the first channel's
// frequency estimated from its zero crossings inside the span. Without any
// sound it prints frames=0.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: audio_span FILE CHANNELS RATE [OFFSET]\n";
    return 2;
  }
  const int channels = std::atoi(argv[2]);
  const double rate = std::atof(argv[3]);
  if (channels <= 0 || rate <= 0) {
    std::cerr << "audio_span: bad channel count or rate\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "audio_span: cannot open " << argv[1] << "\n";
    return 1;
  }
  const long frameBytes = static_cast<long>(channels * sizeof(float));
  const long offset = argc == 5 ? std::atol(argv[4]) / frameBytes * frameBytes : 0;
  in.seekg(offset);
  // Silence from the driver is exact zeros; the floor only keeps resampler
  // dust at the edges of a sound out of its length.
  constexpr float kFloor = 1e-3f;
  std::vector<float> frame(static_cast<size_t>(channels));
  std::vector<float> first;  // the first channel inside the span, kept for the frequency
  long index = 0, firstLoud = -1, lastLoud = -1;
  float peak = 0;
  while (in.read(reinterpret_cast<char*>(frame.data()),
                 static_cast<std::streamsize>(frame.size() * sizeof(float)))) {
    bool loud = false;
    for (float v : frame) {
      peak = std::max(peak, std::fabs(v));
      if (std::fabs(v) > kFloor) loud = true;
    }
    if (loud) {
      if (firstLoud < 0) firstLoud = index;
      lastLoud = index;
    }
    if (firstLoud >= 0) first.push_back(frame[0]);
    ++index;
  }
  if (firstLoud < 0) {
    std::printf("frames=0 first=-1 last=-1 total=%ld peak=0 hz=0\n", index);
    return 0;
  }
  const long frames = lastLoud - firstLoud + 1;
  first.resize(static_cast<size_t>(frames));
  long crossings = 0;
  for (size_t i = 1; i < first.size(); ++i)
    if ((first[i - 1] < 0) != (first[i] < 0)) ++crossings;
  const double hz = crossings / 2.0 / (static_cast<double>(frames) / rate);
  std::printf("frames=%ld first=%ld last=%ld total=%ld peak=%.3f hz=%.0f\n", frames, firstLoud,
              lastLoud, index, peak, hz);
  return 0;
}
