// The default sound: a short two-note chime computed at start, played when
// a sound cannot be played and the caller did not refuse a default.
#pragma once

#include <vector>

namespace sound {

constexpr int kChimeRate = 44100;  // mono

// The chime's samples (mono, kChimeRate Hz, about 0.3 s), the same in every run.
const std::vector<float>& DefaultChimeSamples();

}  // namespace sound
