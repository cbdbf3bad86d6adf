// A sound sink for tests of the windows: remembers every call instead of
// playing anything.
#pragma once

#include <string>
#include <vector>

#include "platform/sound/MMSystem.h"

namespace testsupport {

class RecordingSoundSink : public sound::SoundSink {
 public:
  struct Call {
    std::string name;
    UINT flags = 0;
  };

  bool Play(const std::string& soundName, UINT flags) override {
    calls.push_back({soundName, flags});
    return result;
  }
  bool Stop() override {
    ++stops;
    return true;
  }

  std::vector<Call> calls;
  int stops = 0;
  bool result = true;  // what every Play answers
};

}  // namespace testsupport
