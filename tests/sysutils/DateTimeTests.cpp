// Date-time values, their encoding and the date-and-time text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <locale.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sysutils/SysUtils.h"

namespace {

// Turns calendar parts into day counts, DOS stamps into the same values, and values back into
// parts and text. At adds a whole number of days to a fraction of a day, and Pack builds the
// stamps to unpack. Text depends on shared regional settings, so those tests use a fixture that
// replaces them and puts the old ones back. The last two tests cover placeholder text and the I/O
// error object.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, 0);
}

// Year since 1980 sits in bits 25 to 31, then month, day, hour, minute and the count of two-second
// units in bits 0 to 4. Nothing is masked or checked, so a test can pack month 0 or hour 24.
// 1996-03-07 14:05 with 5 units gives 0x206770A5.
uint32_t Pack(int y, int mo, int d, int h, int mi, int s2) {
  return static_cast<uint32_t>(y - 1980) << 25 | static_cast<uint32_t>(mo) << 21 |
         static_cast<uint32_t>(d) << 16 | static_cast<uint32_t>(h) << 11 |
         static_cast<uint32_t>(mi) << 5 | static_cast<uint32_t>(s2);
}

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The built-in formats, whatever the host's locale says.
class SysUtilsDateText : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to be read before the next line replaces the settings, or TearDown would restore the
    // test's own.
    saved_ = RegionalSettings();
    sysutils::testing::SetRegionalSettings(FormatSettings{});
  }
  void TearDown() override { sysutils::testing::SetRegionalSettings(saved_); }
  FormatSettings saved_;
};

TEST(SysUtilsDateTime, EncodeDateCountsDaysFromTheEpoch) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDate(1899, 12, 31), 1.0);
  // 1996-01-01 is day 35065; 31 days of January, 29 of February and 6 of March bring it to 35131.
  EXPECT_EQ(EncodeDate(1996, 3, 7), 35131.0);
  EXPECT_EQ(EncodeDate(2000, 3, 1) - EncodeDate(2000, 2, 28), 2.0);  // leap year
  EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
}

TEST(SysUtilsDateTime, OutOfRangePartsRaiseTheConvertError) {
  struct Case {
    int y, mo, d;
  };
  // 1900 divides by 100 but not by 400, so it has no 29 February, while 2000 below has one. Years
  // 0 and 10000 lie just outside the accepted range.
  for (Case c : {Case{1996, 0, 1}, Case{1996, 13, 1}, Case{1996, 4, 31}, Case{1996, 3, 0},
                 Case{1900, 2, 29}, Case{1997, 2, 29}, Case{0, 1, 1}, Case{10000, 1, 1}})
    EXPECT_THAT([&] { EncodeDate(c.y, c.mo, c.d); },
                ThrowsMessage<EConvertError>(StrEq("Invalid argument to date encode")))
        << c.y << "-" << c.mo << "-" << c.d;
  EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
  EXPECT_NO_THROW(EncodeDate(1996, 2, 29));

  struct TimeCase {
    int h, mi, s, ms;
  };
  // Each part is one past its limit, so 24:00 is refused rather than carried into the next day.
  for (TimeCase c : {TimeCase{24, 0, 0, 0}, TimeCase{0, 60, 0, 0}, TimeCase{0, 0, 60, 0},
                     TimeCase{0, 0, 0, 1000}, TimeCase{-1, 0, 0, 0}})
    EXPECT_THAT([&] { EncodeTime(c.h, c.mi, c.s, c.ms); },
                ThrowsMessage<EConvertError>(StrEq("Invalid argument to time encode")))
        << c.h << ":" << c.mi << ":" << c.s << "." << c.ms;
}

TEST(SysUtilsDateTime, FileDateToDateTimeUnpacksTheDosForm) {
  EXPECT_DOUBLE_EQ(FileDateToDateTime(static_cast<int32_t>(Pack(1996, 3, 7, 14, 5, 5))),
                   At(1996, 3, 7, 14, 5, 10));
  // The last year seven bits can hold: 2107 - 1980 = 127 sets the top bit, so the int32_t is
  // negative and must still unpack as unsigned bits. 29 units make 58 seconds.
  EXPECT_DOUBLE_EQ(FileDateToDateTime(static_cast<int32_t>(Pack(2107, 12, 31, 23, 59, 29))),
                   At(2107, 12, 31, 23, 59, 58));
  EXPECT_DOUBLE_EQ(FileDateToDateTime(static_cast<int32_t>(Pack(1980, 1, 1, 0, 0, 0))),
                   At(1980, 1, 1));

  // All bits set in -1 unpack to month 15 and hour 31, and the date error is the one expected, so
  // the date has to be checked before the time. In the last row 30 units make 60 seconds, one too
  // many.
  const struct {
    int32_t packed;
    const char* error;
  } refused[] = {
      {-1, "Invalid argument to date encode"},  // what the file routines give for "nothing found"
      {static_cast<int32_t>(Pack(1996, 0, 7, 1, 0, 0)), "Invalid argument to date encode"},
      {static_cast<int32_t>(Pack(1996, 3, 7, 24, 0, 0)), "Invalid argument to time encode"},
      {static_cast<int32_t>(Pack(1996, 3, 7, 1, 0, 30)), "Invalid argument to time encode"},
  };
  for (const auto& c : refused)
    EXPECT_THAT([&] { FileDateToDateTime(c.packed); }, ThrowsMessage<EConvertError>(StrEq(c.error)))
        << c.packed;
}

TEST(SysUtilsDateTime, DecodeReturnsTheEncodedParts) {
  struct Case {
    int y, mo, d, h, mi, s;
  };
  // The 1850 value is a negative day number plus a positive fraction, so decoding must round down
  // to the day: 1899-12-29 06:00 is -0.75, and cutting towards zero would give the 30th. Most
  // seconds have no exact binary fraction either, so the time needs rounding to come back whole.
  for (Case c :
       {Case{1996, 3, 7, 14, 5, 10}, Case{2000, 2, 29, 23, 59, 59}, Case{1980, 1, 1, 0, 0, 0},
        Case{1899, 12, 30, 0, 0, 1}, Case{2107, 12, 31, 12, 0, 0}, Case{1850, 6, 15, 6, 30, 0}}) {
    int y, mo, d, h, mi, s;
    DecodeDateTime(At(c.y, c.mo, c.d, c.h, c.mi, c.s), y, mo, d, h, mi, s);
    EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s}),
              (std::vector<int>{c.y, c.mo, c.d, c.h, c.mi, c.s}));
  }
}

TEST_F(SysUtilsDateText, BuiltInFormats) {
  struct Case {
    TDateTime value;
    const char* text;
  };
  // Hour 0 and hour 12 both read 12 and differ only in the marker. Month, day and hour are not
  // padded, but minutes, seconds and the two-digit year are.
  const Case cases[] = {
      {At(1996, 3, 7, 14, 5, 10), "3/7/96 2:05:10 pm"},
      {At(1996, 3, 7), "3/7/96"},  // midnight: the date alone
      {At(1996, 3, 7, 0, 0, 2), "3/7/96 12:00:02 am"},
      {At(1996, 3, 7, 0, 59, 59), "3/7/96 12:59:59 am"},
      {At(1996, 3, 7, 11, 59, 58), "3/7/96 11:59:58 am"},
      {At(1996, 3, 7, 12, 0, 0), "3/7/96 12:00:00 pm"},
      {At(1996, 3, 7, 12, 30, 4), "3/7/96 12:30:04 pm"},
      {At(1996, 12, 31, 23, 59, 58), "12/31/96 11:59:58 pm"},
      {At(2005, 1, 2, 9, 8, 6), "1/2/05 9:08:06 am"},
  };
  for (const Case& c : cases) EXPECT_EQ(DateTimeToStr(c.value), c.text);
}

TEST_F(SysUtilsDateText, FormatTokens) {
  const TDateTime morning = At(1996, 3, 7, 4, 5, 6);
  const TDateTime evening = At(1996, 3, 7, 16, 5, 6);
  struct Case {
    const char* format;
    TDateTime value;
    const char* text;
  };
  // Minutes are n, since m is the month. A marker after the hour still turns it into 12-hour form
  // (16:05 becomes 04:05 pm), so the formatter has to know of it before it writes the hour. Quoted
  // text is copied without its quotes, and c gives the same text as DateTimeToStr.
  const Case cases[] = {
      {"yyyy-mm-dd hh:nn:ss", morning, "1996-03-07 04:05:06"},
      {"d/m/yy h:n:s", morning, "7/3/96 4:5:6"},
      {"hh:nn", evening, "16:05"},
      {"hh:nn ampm", evening, "04:05 pm"},
      {"h am/pm", morning, "4 am"},
      {"h AM/PM", evening, "4 PM"},
      {"h a/p", evening, "4 p"},
      {"'Date:' yyyy", morning, "Date: 1996"},
      {"\"at\" h", morning, "at 4"},
      {"dd.mm.yyyy", evening, "07.03.1996"},
      {"c", evening, "3/7/96 4:05:06 pm"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.format, c.value), c.text) << c.format;
}

TEST_F(SysUtilsDateText, SettingsReplaceTheFormats) {
  FormatSettings german;
  german.ShortDateFormat = "dd.mm.yyyy";
  german.LongTimeFormat = "hh:nn:ss";
  sysutils::testing::SetRegionalSettings(german);
  EXPECT_EQ(DateTimeToStr(At(1996, 3, 7, 14, 5, 10)), "07.03.1996 14:05:10");
  // Midnight drops the time under replaced formats too.
  EXPECT_EQ(DateTimeToStr(At(1996, 3, 7)), "07.03.1996");
}

TEST_F(SysUtilsDateText, LocaleFormatsAreConverted) {
  const TDateTime t = At(1996, 3, 7, 14, 5, 10);
  struct Case {
    const char *date, *time, *ampm, *am, *pm;
    const char* text;
  };
  // %r is expanded through the third pattern, and the literal h must not be taken for an hour
  // token. One unusable pattern discards both: the last two rows each have one half that could be
  // converted, yet date and time come out in the built-in form.
  const Case cases[] = {
      // as en_US has them
      {"%m/%d/%Y", "%r", "%I:%M:%S %p", "AM", "PM", "03/07/1996 02:05:10 PM"},
      // as de_DE has them
      {"%d.%m.%Y", "%T", "", "", "", "07.03.1996 14:05:10"},
      // ISO date, a literal letter in the time
      {"%F", "%Hh%M", "", "", "", "1996-03-07 14h05"},
      {"%Y/%m/%d", "%H:%M:%S", "", "", "", "1996/03/07 14:05:10"},
      // a 12-hour clock without markers could not tell 2:05 from 14:05
      {"%d/%m/%y", "%I:%M:%S %p", "", "", "", "3/7/96 2:05:10 pm"},
      // names of days and months cannot be shown with the tokens
      {"%a %d %b %Y", "%H:%M:%S", "", "", "", "3/7/96 2:05:10 pm"},
  };
  for (const Case& c : cases) {
    sysutils::testing::SetRegionalSettings(
        RegionalSettingsFrom(c.date, c.time, c.ampm, c.am, c.pm));
    EXPECT_EQ(DateTimeToStr(t), c.text) << c.date << " | " << c.time;
  }
}

TEST_F(SysUtilsDateText, CLocalesAndMissingLocalesUseTheBuiltInFormats) {
  // Converting the C locale's own patterns would give 03/07/96 14:05:10, so these names must lead
  // to the built-in formats instead.
  for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
    sysutils::testing::SetRegionalSettings(RegionalSettingsOfLocale(name));
    EXPECT_EQ(DateTimeToStr(At(1996, 3, 7, 14, 5, 10)), "3/7/96 2:05:10 pm") << name;
  }
}

// Real locales' formats, read from the system as the program reads them at
// start. The test command makes these locales for the tests (LOCPATH), so
// a machine without them fails here instead of leaving the reading unchecked.
TEST_F(SysUtilsDateText, InstalledLocales) {
  const struct {
    const char *locale, *text;
  } cases[] = {
      {"en_US.UTF-8", "03/07/1996 02:05:10 PM"},
      {"de_DE.UTF-8", "07.03.1996 14:05:10"},
  };
  const char* path = std::getenv("LOCPATH");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    // Probes for the locale first, because a missing one silently yields the built-in formats and
    // would show up only as a puzzling text mismatch.
    locale_t loc = newlocale(LC_TIME_MASK, c.locale, static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) {
      ADD_FAILURE() << c.locale << " is not installed (LOCPATH " << (path ? path : "unset")
                    << "); ctest makes it through the host_locales test";
      continue;
    }
    freelocale(loc);
    sysutils::testing::SetRegionalSettings(RegionalSettingsOfLocale(c.locale));
    EXPECT_EQ(DateTimeToStr(At(1996, 3, 7, 14, 5, 10)), c.text);
  }
}

TEST(SysUtilsText, FormatReplacesEachPlaceholder) {
  struct Case {
    const char *pattern, *arg, *text;
  };
  // Only %s is a placeholder; a lone % at the end and %d are copied as they stand.
  const Case cases[] = {
      {"Cannot open file %s", "C:\\SOUNDS\\ding.wav", "Cannot open file C:\\SOUNDS\\ding.wav"},
      {"%s and %s", "x", "x and x"},
      {"a %s b", "%s", "a %s b"},  // the argument is not scanned again
      {"no placeholder", "x", "no placeholder"},
      {"100%", "x", "100%"},
      {"%d %s", "x", "%d x"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.pattern, c.arg), c.text) << c.pattern;
  EXPECT_EQ(Format(SFOpenError, "A"), "Cannot open file A");
  EXPECT_EQ(Format(SFCreateError, "B"), "Cannot create file B");
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-5), "-5");
  // Above 2147483647, so the value must not pass through a 32-bit int.
  EXPECT_EQ(IntToStr(3000000000LL), "3000000000");
}

TEST(SysUtilsText, InOutErrorCarriesCodeAndText) {
  struct Case {
    int code;
    const char* text;
  };
  // Code 42 has no text of its own and falls back to its number.
  for (Case c : {Case{2, "File not found"}, Case{3, "Invalid filename"}, Case{101, "Disk full"},
                 Case{100, "Read beyond end of file"}, Case{42, "I/O error 42"}}) {
    const EInOutError e(c.code);
    EXPECT_EQ(e.ErrorCode, c.code);
    EXPECT_STREQ(e.what(), c.text);
  }
}

}  // namespace
