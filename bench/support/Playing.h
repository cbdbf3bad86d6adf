// What the benchmarks that play share: the device format they ask for, and
// the wait for a play's first samples at the device. A play is measured to
// the time the sound service stamps on its first samples
// (sound::testing::LastPlayTimes), so how often the wait looks does not
// move the figure.
#pragma once

#include <chrono>
#include <thread>

#include "platform/sound/MMSystem.h"

namespace bench {

constexpr int kRate = 44100;
constexpr int kChannels = 2;

// Waits until the device has had the first samples of a play accepted at
// `since` or later, for at most `limit`; the play's times, `filled` false
// when none came.
inline sound::PlayTimes WaitFirstSamples(std::chrono::steady_clock::time_point since,
                                         std::chrono::steady_clock::duration limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  auto times = sound::testing::LastPlayTimes();
  while (!(times.filled && times.started >= since) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    times = sound::testing::LastPlayTimes();
  }
  if (times.started < since) times.filled = false;
  return times;
}

}  // namespace bench
