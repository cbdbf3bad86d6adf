// DOS packed time stamps in local time.
#include <time.h>

#include "platform/dos/TimeStamps.h"

namespace dos {
namespace {

uint32_t Pack(int year, int month, int day, int hour, int minute, int second) {
  // Fields go in unmasked, so they must be in range: year 2108 gives 128, which shifts out of the
  // 32 bits and reads back as 1980.
  return uint32_t(year - 1980) << 25 | uint32_t(month) << 21 | uint32_t(day) << 16 |
         uint32_t(hour) << 11 | uint32_t(minute) << 5 | uint32_t(second / 2);
}

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

}  // namespace

uint32_t PackTime(std::time_t t) {
  struct tm lt {};
  // Fails when the year does not fit an int; the sign of t then picks the end of the range.
  if (!localtime_r(&t, &lt))
    return t < 0 ? Pack(1980, 1, 1, 0, 0, 0) : Pack(2107, 12, 31, 23, 59, 58);
  const int year = lt.tm_year + 1900;
  // DOS holds 1980 to 2107 only: every real file still gets a valid stamp.
  if (year < 1980) return Pack(1980, 1, 1, 0, 0, 0);
  if (year > 2107) return Pack(2107, 12, 31, 23, 59, 58);
  // A leap second of 60 would be stored as 30, which UnpackTime reads as 60 and refuses.
  return Pack(year, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min,
              lt.tm_sec > 59 ? 59 : lt.tm_sec);
}

std::time_t UnpackTime(uint32_t stamp) {
  const int year = int(stamp >> 25) + 1980;
  const int month = int(stamp >> 21) & 0x0F;
  const int day = int(stamp >> 16) & 0x1F;
  const int hour = int(stamp >> 11) & 0x1F;
  const int minute = int(stamp >> 5) & 0x3F;
  const int second = int(stamp & 0x1F) * 2;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Months 0 and 13 to 15 must be refused before they index kDays; a stamp of 0 ends here.
  if (month < 1 || month > 12 || day < 1) return std::time_t(-1);
  if (day > kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0)) return std::time_t(-1);
  if (hour > 23 || minute > 59 || second > 59) return std::time_t(-1);
  struct tm lt {};
  lt.tm_year = year - 1900;
  lt.tm_mon = month - 1;
  lt.tm_mday = day;
  lt.tm_hour = hour;
  lt.tm_min = minute;
  lt.tm_sec = second;
  // Lets mktime work out whether daylight saving applied at that local time.
  lt.tm_isdst = -1;
  return mktime(&lt);
}

}  // namespace dos
