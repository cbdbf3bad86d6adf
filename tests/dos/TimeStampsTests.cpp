// DOS packed time stamps: local time, even seconds, and the clamp at both ends.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "platform/dos/TimeStamps.h"

namespace {

// Puts the process in one known time zone around each test, because PackTime and UnpackTime work
// in local time and the wanted stamps are written as local clock fields.
class DosTimeStamps : public ::testing::Test {
 protected:
  void SetUp() override {
    // A null from getenv means TZ was unset, which TearDown must put back with unsetenv and not as
    // an empty value. The text is copied because the setenv below may invalidate the pointer.
    if (const char* tz = getenv("TZ")) hadTz_ = true, oldTz_ = tz;
    // A zone with summer time, so local time is really used.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
  }
  void TearDown() override {
    if (hadTz_)
      setenv("TZ", oldTz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  // With tm_isdst at -1 mktime works out from TZ whether summer time holds: 23:59:58 on 15 July
  // 2001 is 21:59:58 UTC, two hours off and not one.
  static time_t Local(int y, int mo, int d, int h, int mi, int s) {
    struct tm t {};
    t.tm_year = y - 1900, t.tm_mon = mo - 1, t.tm_mday = d;
    t.tm_hour = h, t.tm_min = mi, t.tm_sec = s, t.tm_isdst = -1;
    return mktime(&t);
  }
  // Shifts the fields together without checking them, so the tests can build stamps no calendar
  // has. 14:05:10 gives 14 << 11 | 5 << 5 | 5 = 28837 in the low 16 bits.
  static uint32_t Packed(int y, int mo, int d, int h, int mi, int s) {
    return uint32_t(y - 1980) << 25 | uint32_t(mo) << 21 | uint32_t(d) << 16 | uint32_t(h) << 11 |
           uint32_t(mi) << 5 | uint32_t(s / 2);
  }

 private:
  bool hadTz_ = false;
  std::string oldTz_;
};

TEST_F(DosTimeStamps, PackAndUnpackInLocalTime) {
  const time_t t = Local(1996, 3, 7, 14, 5, 10);
  ASSERT_EQ(t, time_t(826203910));  // 13:05:10 UTC
  EXPECT_EQ(dos::PackTime(t), Packed(1996, 3, 7, 14, 5, 10));
  EXPECT_EQ(dos::UnpackTime(Packed(1996, 3, 7, 14, 5, 10)), t);
  // Summer time.
  const time_t summer = Local(2001, 7, 15, 23, 59, 58);
  EXPECT_EQ(dos::PackTime(summer), Packed(2001, 7, 15, 23, 59, 58));
  EXPECT_EQ(dos::UnpackTime(dos::PackTime(summer)), summer);
}

TEST_F(DosTimeStamps, OddSecondsRoundDown) {
  EXPECT_EQ(dos::PackTime(Local(1996, 3, 7, 14, 5, 11)), Packed(1996, 3, 7, 14, 5, 10));
  EXPECT_EQ(dos::PackTime(Local(1996, 3, 7, 14, 5, 59)), Packed(1996, 3, 7, 14, 5, 58));
}

TEST_F(DosTimeStamps, TimesDosCannotHoldAreClampedToTheNearestEnd) {
  const uint32_t first = Packed(1980, 1, 1, 0, 0, 0);
  // 2107 - 1980 = 127 fills the seven year bits, so no later year fits.
  const uint32_t last = Packed(2107, 12, 31, 23, 59, 58);
  const struct {
    const char* label;
    time_t t;
    uint32_t want;
  } cases[] = {
      {"the epoch", 0, first},
      {"before the epoch", -86400 * 400, first},
      {"last second of 1979", Local(1979, 12, 31, 23, 59, 59), first},
      {"first second of 1980", Local(1980, 1, 1, 0, 0, 0), first},
      {"first second of 1980 plus two", Local(1980, 1, 1, 0, 0, 2), first + 1},
      {"last of 2107", Local(2107, 12, 31, 23, 59, 59), last},
      {"2108", Local(2108, 1, 1, 0, 0, 0), last},
      {"year 3000", Local(3000, 6, 1, 12, 0, 0), last},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::PackTime(c.t), c.want) << c.label;
}

TEST_F(DosTimeStamps, UnpackingAnInvalidStampFails) {
  // Each bad field still fits its own bits and so spoils no neighbour. mktime alone would carry
  // such fields over, 30 February 1996 becoming 1 March.
  const struct {
    const char* label;
    uint32_t stamp;
  } cases[] = {
      {"all ones", 0xFFFFFFFFu},
      {"month 0", Packed(1996, 0, 7, 0, 0, 0)},
      {"month 13", Packed(1996, 13, 7, 0, 0, 0)},
      {"day 0", Packed(1996, 3, 0, 0, 0, 0)},
      {"30 February", Packed(1996, 2, 30, 0, 0, 0)},
      {"29 February of a common year", Packed(1997, 2, 29, 0, 0, 0)},
      {"hour 24", Packed(1996, 3, 7, 24, 0, 0)},
      {"minute 60", Packed(1996, 3, 7, 0, 60, 0)},
      {"second 60", Packed(1996, 3, 7, 0, 0, 60)},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::UnpackTime(c.stamp), time_t(-1)) << c.label;
  // 1996 is a leap year, so this day must pass: the day check depends on the year.
  EXPECT_NE(dos::UnpackTime(Packed(1996, 2, 29, 0, 0, 0)), time_t(-1));
}

}  // namespace
