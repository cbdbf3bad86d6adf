// The run-time's exceptions, file routines and date-and-time text, as the
// program uses them. Qt-free: the file routines stand on the DOS view.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

// An I/O failure with its DOS error code and the platform's text for it.
class EInOutError : public Exception {
 public:
  explicit EInOutError(int code);
  int ErrorCode;
};

class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

class EFOpenError : public Exception {
 public:
  using Exception::Exception;
};

class EFCreateError : public Exception {
 public:
  using Exception::Exception;
};

// The message patterns of the stream exceptions ("Cannot open file %s").
extern const char* const SFOpenError;
extern const char* const SFCreateError;

// Replaces each "%s" of a pattern with the argument.
std::string Format(const std::string& pattern, const std::string& arg);
std::string IntToStr(int64_t value);

// --- File routines over the DOS view --------------------------------------

std::string ExpandFileName(const std::string& name);
std::string ExtractFileName(const std::string& path);
// Whether an ordinary file (not hidden, system or a directory) exists.
bool FileExists(const std::string& name);
bool RenameFile(const std::string& oldName, const std::string& newName);
// Deletes for real: what a move does with its source.
bool DeleteFile(const std::string& name);
// The user's Delete: the file goes to the desktop's trash where there is
// one and drives.ini leaves it on, else it is deleted as DeleteFile does.
bool RecycleFile(const std::string& name);
// The attribute word of a file, or a negative DOS error code.
int FileGetAttr(const std::string& name);
// The DOS time stamp of an ordinary file, or -1 when none is found.
int32_t FileAge(const std::string& name);
// Enters a directory; raises EInOutError when that fails.
void ChDir(const std::string& path);
// The current directory of a drive (0 = current) as the system reports it.
std::string GetDir(char drive = 0);

// --- Date and time ----------------------------------------------------------

// Days since 30 December 1899, with the time of day as the fraction.
using TDateTime = double;

// Raise EConvertError with "Invalid argument to date encode" / "... time
// encode" for values out of range.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime FileDateToDateTime(int32_t dosStamp);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min,
                    int& sec);

// The regional formats, read once from the host locale (LC_TIME) on first
// use; in the C and POSIX locales the built-in ones apply.
struct FormatSettings {
  std::string ShortDateFormat = "m/d/yy";
  std::string LongTimeFormat = "h:nn:ss ampm";
  std::string TimeAMString = "am";
  std::string TimePMString = "pm";
};
const FormatSettings& RegionalSettings();

// The settings of a named locale ("" = the host's, as LC_ALL, LC_TIME or
// LANG name it); the built-in ones for the C and POSIX locales and for a
// locale that is not installed.
FormatSettings RegionalSettingsOfLocale(const std::string& localeName);
// The settings for a locale's strftime formats (D_FMT, T_FMT, T_FMT_AMPM)
// and markers; the built-in ones when a format cannot be shown with the
// run-time's tokens or a 12-hour clock has no markers.
FormatSettings RegionalSettingsFrom(const std::string& dateFormat, const std::string& timeFormat,
                                    const std::string& timeAmPmFormat, const std::string& am,
                                    const std::string& pm);

// Hooks for tests: what only a test calls, to steer or watch the run-time
// routines, lives in sysutils::testing under a plain name, is declared once
// here and is defined in the source of what it reaches. The program calls
// none of them.
namespace sysutils::testing {
// Replaces the settings read from the host.
void SetRegionalSettings(const FormatSettings& settings);
}  // namespace sysutils::testing

// The date in the short date format, then, unless the time is exactly
// midnight, a space and the time in the long time format.
std::string DateTimeToStr(TDateTime value);
std::string FormatDateTime(const std::string& format, TDateTime value);
