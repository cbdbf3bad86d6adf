/*
 * Gives test files a known date, or a birth time later than those of the files beside them. The
 * first is set directly; the second cannot be set, so it is reached by making probe files until
 * one is born late enough.
 */
#include "tests/support/FileTimes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <ctime>

namespace testsupport {

void SetFileTime(const std::string& hostPath, int year, int month, int day, int hour, int min,
                 int sec) {
  std::tm local{};
  // The C calendar counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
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

namespace {

int64_t BornNs(int dirFd, const char* name) {
  struct statx sx;
  if (statx(dirFd, name, AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) != 0) return -1;
  if (!(sx.stx_mask & STATX_BTIME)) return -1;
  return int64_t(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec;
}

}  // namespace

void AfterEveryBirthIn(const std::string& hostDir) {
  DIR* dir = opendir(hostDir.c_str());
  ASSERT_NE(dir, nullptr) << hostDir;
  const int fd = dirfd(dir);
  // -1 stands for an unknown birth time and loses against known ones in the maximum.
  int64_t newest = -1;
  while (dirent* e = readdir(dir)) newest = std::max(newest, BornNs(fd, e->d_name));
  const char* probe = ".birth-probe";
  bool later = false;
  for (int attempt = 0; attempt < 1000000 && !later; ++attempt) {
    const int made = openat(fd, probe, O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(made, 0) << hostDir;
    close(made);
    const int64_t born = BornNs(fd, probe);
    // The probe must go before the next attempt, or O_CREAT would reopen it with its old birth
    // time.
    unlinkat(fd, probe, 0);
    // Without birth times the inode decides, which needs no wait.
    later = born < 0 || born > newest;
  }
  closedir(dir);
  ASSERT_TRUE(later) << "the clock did not move in " << hostDir;
}

}  // namespace testsupport
