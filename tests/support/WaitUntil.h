// Waiting for what another thread or process brings about (a sound's first
// samples, a file written by a device, a server that comes up or ends): the
// condition is polled, and the wait is bounded. Widget tests wait with
// QTest::qWaitFor instead, which runs the event loop while it polls.
#pragma once

#include <chrono>
#include <thread>

namespace testsupport {

// Polls `done` about every millisecond until it holds or `timeout` has
// passed; whether it held.
template <typename Done>
bool WaitUntil(Done&& done, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

}  // namespace testsupport
