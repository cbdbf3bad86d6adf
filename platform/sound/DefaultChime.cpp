#include "platform/sound/DefaultChime.h"

#include <cmath>

namespace sound {

namespace {

std::vector<float> MakeChime() {
  // Two partials a fifth apart, each dying away on its own, with a short
  // fade-in so the start does not click and a fade-out to an exact zero.
  constexpr double kSeconds = 0.3;
  constexpr double kLow = 880.0, kHigh = 1320.0;
  constexpr double kAttack = 0.004, kRelease = 0.02;
  const int frames = static_cast<int>(kSeconds * kChimeRate);
  std::vector<float> out(frames);
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kChimeRate;
    double envelope = 1.0;
    if (t < kAttack) envelope = t / kAttack;
    if (t > kSeconds - kRelease) envelope = std::max(0.0, (kSeconds - t) / kRelease);
    const double low = 0.30 * std::exp(-t * 9.0) * std::sin(2 * M_PI * kLow * t);
    const double high = 0.20 * std::exp(-t * 16.0) * std::sin(2 * M_PI * kHigh * t);
    out[i] = static_cast<float>(envelope * (low + high));
  }
  return out;
}

}  // namespace

const std::vector<float>& DefaultChimeSamples() {
  static const std::vector<float>* chime = new std::vector<float>(MakeChime());
  return *chime;
}

}  // namespace sound
