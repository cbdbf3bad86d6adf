// The regional date and time formats, taken once from the host locale's
// LC_TIME category. The locale is opened on its own (newlocale), so reading
// it never changes the process's global locale under the rest of the
// program.
#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include "platform/sysutils/SysUtils.h"

namespace {

std::mutex gMutex;
std::optional<FormatSettings> gSettings;

bool IsCLocaleName(const std::string& name) {
  return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// The name the host's LC_TIME comes from, as setlocale(LC_TIME, "") would
// pick it.
std::string HostLocaleName() {
  for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) return value;
  }
  return "";
}

void AppendLiteral(std::string& out, const std::string& literal) {
  if (literal.empty()) return;
  bool needsQuotes = false;
  for (unsigned char c : literal)
    if (std::isalpha(c) || c == '"' || c == '\'' || c >= 0x80) needsQuotes = true;
  if (!needsQuotes) {
    out += literal;
    return;
  }
  const char quote = literal.find('"') == std::string::npos ? '"' : '\'';
  out += quote;
  for (char c : literal)
    if (c != quote) out += c;
  out += quote;
}

// Converts a strftime format to the run-time's tokens. Returns false for a
// conversion the tokens cannot show (names of months or days, week numbers,
// ...), so the caller can fall back to the built-in format.
bool ConvertFormat(const std::string& in, const std::string& ampmFormat, std::string& out,
                   bool& twelveHour, int depth = 0) {
  if (depth > 2) return false;
  std::string literal;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      literal += in[i];
      continue;
    }
    if (++i >= in.size()) return false;
    char c = in[i];
    // Flags, widths and the E/O modifiers change nothing we can show.
    while ((c == '-' || c == '_' || c == '0' || c == '^' || c == '#' || c == 'E' || c == 'O' ||
            std::isdigit(static_cast<unsigned char>(c))) &&
           i + 1 < in.size())
      c = in[++i];
    const bool unpadded = in[i - 1] == '-';
    std::string token;
    switch (c) {
      case '%':
        literal += '%';
        continue;
      case 'n':
        literal += '\n';
        continue;
      case 't':
        literal += '\t';
        continue;
      case 'd':
        token = unpadded ? "d" : "dd";
        break;
      case 'e':
        token = "d";
        break;
      case 'm':
        token = unpadded ? "m" : "mm";
        break;
      case 'y':
        token = "yy";
        break;
      case 'Y':
        token = "yyyy";
        break;
      case 'H':
        token = unpadded ? "h" : "hh";
        break;
      case 'k':
        token = "h";
        break;
      case 'I':
        token = unpadded ? "h" : "hh";
        twelveHour = true;
        break;
      case 'l':
        token = "h";
        twelveHour = true;
        break;
      case 'M':
        token = unpadded ? "n" : "nn";
        break;
      case 'S':
        token = unpadded ? "s" : "ss";
        break;
      case 'p':
      case 'P':
        token = "ampm";
        twelveHour = true;
        break;
      case 'D':
        token = "mm/dd/yy";
        break;
      case 'F':
        token = "yyyy-mm-dd";
        break;
      case 'T':
        token = "hh:nn:ss";
        break;
      case 'R':
        token = "hh:nn";
        break;
      case 'r': {
        std::string nested;
        if (!ConvertFormat(ampmFormat.empty() ? "%I:%M:%S %p" : ampmFormat, "", nested, twelveHour,
                           depth + 1))
          return false;
        twelveHour = true;
        token = nested;
        break;
      }
      default:
        return false;
    }
    AppendLiteral(out, literal);
    literal.clear();
    out += token;
  }
  AppendLiteral(out, literal);
  return true;
}

}  // namespace

FormatSettings RegionalSettingsFrom(const std::string& dateFormat, const std::string& timeFormat,
                                    const std::string& timeAmPmFormat, const std::string& am,
                                    const std::string& pm) {
  const FormatSettings builtIn;
  FormatSettings out;
  std::string date, time;
  bool dateTwelve = false, twelve = false;
  if (dateFormat.empty() || timeFormat.empty() ||
      !ConvertFormat(dateFormat, timeAmPmFormat, date, dateTwelve) ||
      !ConvertFormat(timeFormat, timeAmPmFormat, time, twelve))
    return builtIn;
  // A 12-hour clock without its markers would show 2:05 for both 2:05 and
  // 14:05; the built-in formats say which is which.
  if (twelve && (am.empty() || pm.empty())) return builtIn;
  out.ShortDateFormat = date;
  out.LongTimeFormat = time;
  out.TimeAMString = am;
  out.TimePMString = pm;
  return out;
}

FormatSettings RegionalSettingsOfLocale(const std::string& localeName) {
  const std::string name = localeName.empty() ? HostLocaleName() : localeName;
  if (IsCLocaleName(name)) return FormatSettings{};
  locale_t loc = newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return FormatSettings{};  // not installed
  const FormatSettings out = RegionalSettingsFrom(
      nl_langinfo_l(D_FMT, loc), nl_langinfo_l(T_FMT, loc), nl_langinfo_l(T_FMT_AMPM, loc),
      nl_langinfo_l(AM_STR, loc), nl_langinfo_l(PM_STR, loc));
  freelocale(loc);
  return out;
}

const FormatSettings& RegionalSettings() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (!gSettings) gSettings = RegionalSettingsOfLocale("");
  return *gSettings;
}

namespace sysutils::testing {
void SetRegionalSettings(const FormatSettings& settings) {
  std::lock_guard<std::mutex> lock(gMutex);
  gSettings = settings;
}
}  // namespace sysutils::testing
