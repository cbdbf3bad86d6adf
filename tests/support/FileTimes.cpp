#include "tests/support/FileTimes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

namespace testsupport {

void SetFileTime(const std::string& hostPath, int year, int month, int day, int hour, int min,
                 int sec) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = min;
  local.tm_sec = sec;
  // Let the C library decide whether summer time applies on that date.
  local.tm_isdst = -1;
  const timespec when{std::mktime(&local), 0};
  const timespec times[2] = {when, when};
  ASSERT_EQ(utimensat(AT_FDCWD, hostPath.c_str(), times, 0), 0) << hostPath;
}

}  // namespace testsupport
