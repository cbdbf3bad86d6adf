// Host file times for tests that need a file of a known date.
#pragma once

#include <string>

namespace testsupport {

// Sets a host file's modification (and access) time to a local date and
// time; the test fails when the host refuses.
void SetFileTime(const std::string& hostPath, int year, int month, int day, int hour, int min,
                 int sec);

}  // namespace testsupport
