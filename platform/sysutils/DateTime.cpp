// Date-time values (days since 30 December 1899, the time of day as the
// fraction), their encoding from parts and the DOS packed form, and the text
// the program shows for them.
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/dos/AsciiText.h"
#include "platform/sysutils/SysUtils.h"

namespace {

constexpr int64_t kMsPerDay = 86400000;

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// `month` must already be 1 to 12, since it indexes the table unchecked; EncodeDate tests the
// month before it calls this.
int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 of a proleptic Gregorian date (the usual civil
// calendar algorithm: eras of 400 years).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as the end of the previous year, so a leap day is the last day of
  // its year and shifts no later month.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are moved down first: -1 gives era -1 and
  // year 399 of that era, not era 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of a year starting on 1 March, counted from 0: 30 December gives (153 * 9 + 2) / 5 + 29 =
  // 304.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era has 146097 days, and 719468 is the distance from 0000-03-01 to 1970-01-01. 1899-12-30
  // comes out as -25569.
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, through the same eras and March-based years; the two must keep the
// same constants.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. On the era's last day, 146096, this is (146096
  // - 100 + 4 - 1) / 365 = 399; without the last term it would be 400, a year too many.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months counted from March as 0: day 304 gives 1522 / 153 = 9, December, and the next line
  // gives 304 - 275 + 1 = 30.
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// 1899-12-30 counted from 1970-01-01.
const int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);

// `hour` stays on the 24-hour clock; AppendFormatted converts it only when writing.
struct Parts {
  int year, month, day, hour, min, sec, msec;
};

Parts Split(TDateTime value) {
  // Whole days and the time of day add up to the value, so a date and a
  // time encoded separately and added decode to the same parts, also before
  // the epoch.
  double whole = std::floor(value);
  // For -1.25 the floor is -2 and the rest 0.75, so the result is 18:00 on 28 December 1899.
  // Rounding to the nearest millisecond absorbs the error of fractions a double cannot hold
  // exactly.
  int64_t ms = std::llround((value - whole) * kMsPerDay);
  if (ms >= kMsPerDay) {  // rounding reached the next midnight
    ms -= kMsPerDay;
    whole += 1;
  }
  Parts p{};
  CivilFromDays(static_cast<int64_t>(whole) + kEpochOffset, p.year, p.month, p.day);
  p.hour = static_cast<int>(ms / 3600000);
  p.min = static_cast<int>(ms / 60000 % 60);
  p.sec = static_cast<int>(ms / 1000 % 60);
  p.msec = static_cast<int>(ms % 1000);
  return p;
}

std::string TwoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// Copies the am/pm token's letters in the case the format wrote them.
std::string AmPmAsWritten(const std::string& token, bool pm) {
  // token is "am/pm" or "a/p" in any case
  if (token.size() == 5) return pm ? token.substr(3, 2) : token.substr(0, 2);
  return pm ? token.substr(2, 1) : token.substr(0, 1);
}

// Looks through the whole format beforehand because the hour usually stands before its am/pm
// marker. Markers inside quotes don't count, and an unclosed quote hides the rest, matching how
// AppendFormatted copies quoted text.
bool UsesTwelveHourClock(const std::string& format) {
  char quote = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (dos::ascii::HasNoCaseAt(format, i, "ampm") ||
               dos::ascii::HasNoCaseAt(format, i, "am/pm") ||
               dos::ascii::HasNoCaseAt(format, i, "a/p")) {
      return true;
    }
  }
  return false;
}

// Declared ahead because the two helpers below and AppendFormatted call each other.
void AppendFormatted(std::string& out, const std::string& format, const Parts& p,
                     const FormatSettings& fs, int depth);

void AppendShortDate(std::string& out, const Parts& p, const FormatSettings& fs, int depth) {
  AppendFormatted(out, fs.ShortDateFormat, p, fs, depth + 1);
}

void AppendLongTime(std::string& out, const Parts& p, const FormatSettings& fs, int depth) {
  AppendFormatted(out, fs.LongTimeFormat, p, fs, depth + 1);
}

void AppendFormatted(std::string& out, const std::string& format, const Parts& p,
                     const FormatSettings& fs, int depth) {
  // The regional formats could, in principle, name "c" themselves.
  if (depth > 2) return;
  // Decided for each format string separately, so a long time format reached through "c" follows
  // its own marker, not the outer format's.
  const bool twelve = UsesTwelveHourClock(format);
  size_t i = 0;
  // Consumes a run of one letter in either case and returns its length. It moves `i` itself, so
  // the cases that use it must not advance again. `letter` must be lower case.
  auto run = [&](char letter) {
    size_t n = 0;
    while (i + n < format.size() && dos::ascii::ToLower(format[i + n]) == letter) ++n;
    i += n;
    return n;
  };
  while (i < format.size()) {
    const char c = format[i];
    const char lower = dos::ascii::ToLower(c);
    if (c == '"' || c == '\'') {
      const size_t end = format.find(c, i + 1);
      // An unclosed quote takes everything to the end of the format as literal text; an empty pair
      // of quotes adds nothing.
      const size_t stop = end == std::string::npos ? format.size() : end;
      out.append(format, i + 1, stop - i - 1);
      i = end == std::string::npos ? format.size() : end + 1;
      continue;
    }
    // An "a" that starts none of the three markers is copied as plain text.
    if (lower == 'a') {
      if (dos::ascii::HasNoCaseAt(format, i, "ampm")) {
        out += p.hour < 12 ? fs.TimeAMString : fs.TimePMString;
        i += 4;
        continue;
      }
      if (dos::ascii::HasNoCaseAt(format, i, "am/pm")) {
        out += AmPmAsWritten(format.substr(i, 5), p.hour >= 12);
        i += 5;
        continue;
      }
      if (dos::ascii::HasNoCaseAt(format, i, "a/p")) {
        out += AmPmAsWritten(format.substr(i, 3), p.hour >= 12);
        i += 3;
        continue;
      }
      out += c;
      ++i;
      continue;
    }
    switch (lower) {
      case 'c':
        ++i;
        AppendShortDate(out, p, fs, depth);
        // An exact midnight shows the date alone; even one millisecond past it brings the time
        // back.
        if (p.hour != 0 || p.min != 0 || p.sec != 0 || p.msec != 0) {
          out += ' ';
          AppendLongTime(out, p, fs, depth);
        }
        break;
      case 'y': {
        const size_t n = run('y');
        // Three or more letters give the full year without padding; one or two give 2005 as "05".
        out += n <= 2 ? TwoDigits(p.year % 100) : std::to_string(p.year);
        break;
      }
      case 'm': {
        // "m" is the month even next to hours; minutes are "n". Longer runs still give two digits,
        // never a month name.
        const size_t n = run('m');
        out += n >= 2 ? TwoDigits(p.month) : std::to_string(p.month);
        break;
      }
      case 'd': {
        const size_t n = run('d');
        out += n >= 2 ? TwoDigits(p.day) : std::to_string(p.day);
        break;
      }
      case 'h': {
        const size_t n = run('h');
        int hour = p.hour;
        if (twelve) {
          // Hours 0 and 12 both become 12, and 13 becomes 1.
          hour %= 12;
          if (hour == 0) hour = 12;
        }
        out += n >= 2 ? TwoDigits(hour) : std::to_string(hour);
        break;
      }
      case 'n': {
        const size_t n = run('n');
        out += n >= 2 ? TwoDigits(p.min) : std::to_string(p.min);
        break;
      }
      case 's': {
        const size_t n = run('s');
        out += n >= 2 ? TwoDigits(p.sec) : std::to_string(p.sec);
        break;
      }
      default:
        // '/', ':' and everything else stand for themselves.
        out += c;
        ++i;
        break;
    }
  }
}

}  // namespace

// Day 0 is 30 December 1899, so 1 January 1900 gives 2. The day is checked last because its limit
// depends on a valid year and month.
TDateTime EncodeDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    throw EConvertError("Invalid argument to date encode");
  return static_cast<TDateTime>(DaysFromCivil(year, month, day) - kEpochOffset);
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
    throw EConvertError("Invalid argument to time encode");
  // The sum is in whole milliseconds, at most 86399999, so it fits an int and the result stays
  // below 1; 18:00 gives 0.75.
  return static_cast<TDateTime>(((hour * 60 + min) * 60 + sec) * 1000 + msec) / kMsPerDay;
}

TDateTime FileDateToDateTime(int32_t dosStamp) {
  // Unsigned, so that shifting brings in zeros: years from 2044 on set the top bit and would
  // otherwise come out negative.
  const uint32_t s = static_cast<uint32_t>(dosStamp);
  // The date is checked first, so a stamp of -1 (nothing found) reports the
  // date error.
  const TDateTime date =
      EncodeDate(static_cast<int>(s >> 25) + 1980, static_cast<int>(s >> 21 & 0x0F),
                 static_cast<int>(s >> 16 & 0x1F));
  // Seconds are stored halved, so only even ones occur; a field of 30 or 31 becomes 60 or 62 and
  // makes EncodeTime throw.
  const TDateTime time =
      EncodeTime(static_cast<int>(s >> 11 & 0x1F), static_cast<int>(s >> 5 & 0x3F),
                 static_cast<int>(s & 0x1F) * 2, 0);
  return date + time;
}

// Milliseconds are dropped, not rounded into the seconds: 59.999 seconds gives 59.
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min,
                    int& sec) {
  const Parts p = Split(value);
  year = p.year;
  month = p.month;
  day = p.day;
  hour = p.hour;
  min = p.min;
  sec = p.sec;
}

// The value is split once, so all tokens, nested formats included, show the same rounded instant.
std::string FormatDateTime(const std::string& format, TDateTime value) {
  std::string out;
  AppendFormatted(out, format, Split(value), RegionalSettings(), 0);
  return out;
}

std::string DateTimeToStr(TDateTime value) {
  return FormatDateTime("c", value);
}
