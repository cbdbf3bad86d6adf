// Host file times for tests that need a file of a known date.
#pragma once

#include <string>

namespace testsupport {

// Sets a host file's modification (and access) time to a local date and
// time; the test fails when the host refuses.
void SetFileTime(const std::string& hostPath, int year, int month, int day, int hour, int min,
                 int sec);

}  // namespace testsupport

namespace testsupport {

// Waits until a file made now in a host folder is born after every entry
// already there. File systems stamp births to the kernel's tick, so files
// made one after the other can share a birth time; a test that makes an
// older and a newer file calls this between the two. The wait is bounded:
// the test fails when the clock does not move.
void AfterEveryBirthIn(const std::string& hostDir);

}  // namespace testsupport
