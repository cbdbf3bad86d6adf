// Fuzzes the profile-string reader and writer through their public calls.
//
// Input: "section\0key\0value\0" followed by the file's bytes; an input with
// fewer than three NULs is all file, and the write is Defaults/DefDir. The
// file is put in the Windows directory and named by its bare name, as the
// program names marlune.ini.
//
// After one write the file must hold the written value (as a read returns
// it: trimmed, one pair of quotes dropped), every other value must read as
// before, and nothing but one line may have lost bytes. What the write adds
// is checked line by line: a replaced value keeps the rest of its line and
// the line's own line end; a new key or section comes as its own lines, each
// ended by the file's first line end (CR LF in a file without any), and only
// a last line without a line end may get one. A refused write must leave the
// file as it was.
#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/win16/Profile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* kFileName = "FUZZ.INI";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// What a read gives back for a written value.
std::string AsRead(const std::string& written) {
  std::string v = Trim(written);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return v;
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(const std::string& a, const std::string& b) {
  std::string x = Trim(a), y = Trim(b);
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (Lower(x[i]) != Lower(y[i])) return false;
  return true;
}

// A NUL-separated name list as GetPrivateProfileString returns it.
std::vector<std::string> NameList(const char* section, size_t room) {
  std::vector<char> buf(room);
  int n =
      GetPrivateProfileString(section, nullptr, "", buf.data(), static_cast<int>(room), kFileName);
  fuzz::Check(n >= 0 && static_cast<size_t>(n) < room, "name list longer than its buffer");
  fuzz::Check(buf[static_cast<size_t>(n)] == '\0', "name list not NUL-terminated");
  std::vector<std::string> names;
  size_t at = 0;
  while (at < static_cast<size_t>(n)) {
    size_t end = at;
    while (end < static_cast<size_t>(n) && buf[end] != '\0') ++end;
    names.emplace_back(buf.data() + at, end - at);
    at = end + 1;
  }
  return names;
}

using Values = std::vector<std::pair<std::pair<std::string, std::string>, std::string>>;

// Every (section, key) the name lists offer, with the value a read gives.
Values AllValues(size_t room) {
  Values out;
  for (const std::string& section : NameList(nullptr, room))
    for (const std::string& key : NameList(section.c_str(), room))
      out.push_back({{section, key}, win16::ReadProfileString(kFileName, section, key, "\x01")});
  return out;
}

// Reads with small buffers must cut, terminate and stay inside the buffer.
void ReadIntoSmallBuffers(const std::string& section, const std::string& key) {
  for (int size : {1, 2, 3, 8}) {
    std::vector<char> buf(static_cast<size_t>(size));
    int n = GetPrivateProfileString(section.c_str(), key.c_str(), "default", buf.data(), size,
                                    kFileName);
    fuzz::Check(n >= 0 && n < size, "read longer than its buffer");
    fuzz::Check(buf[static_cast<size_t>(n)] == '\0', "read not NUL-terminated");
    n = GetPrivateProfileString(nullptr, nullptr, "", buf.data(), size, kFileName);
    fuzz::Check(n >= 0 && n < size, "section list longer than its buffer");
  }
}

// A line and the line end after it ("" for a last line without one); CR LF,
// LF and CR each end a line, as the reader splits them.
struct TextLine {
  std::string text, end;
  bool operator==(const TextLine&) const = default;
  bool operator<(const TextLine& o) const { return std::tie(text, end) < std::tie(o.text, o.end); }
};

std::vector<TextLine> LinesOf(const std::string& s) {
  std::vector<TextLine> lines;
  size_t at = 0;
  while (at < s.size()) {
    const size_t stop = s.find_first_of("\r\n", at);
    if (stop == std::string::npos) {
      lines.push_back({s.substr(at), ""});
      break;
    }
    const size_t len = (s[stop] == '\r' && stop + 1 < s.size() && s[stop + 1] == '\n') ? 2 : 1;
    lines.push_back({s.substr(at, stop - at), s.substr(stop, len)});
    at = stop + len;
  }
  return lines;
}

std::string Show(const std::vector<TextLine>& lines) {
  std::string out;
  for (const TextLine& l : lines) out += " " + fuzz::Quote(l.text + l.end);
  return out.empty() ? " (none)" : out;
}

// The lines of `after` that are not in `before` must be what a write of
// `value` under `key` in `section` adds, and no more.
void CheckAddedLines(const std::string& before, const std::string& after,
                     const std::string& section, const std::string& key, const std::string& value,
                     const std::string& where) {
  const std::vector<TextLine> a = LinesOf(before), b = LinesOf(after);
  size_t p = 0;
  while (p < a.size() && p < b.size() && a[p] == b[p]) ++p;
  size_t s = 0;
  while (s < a.size() - p && s < b.size() - p && a[a.size() - 1 - s] == b[b.size() - 1 - s]) ++s;
  const std::vector<TextLine> lost(a.begin() + p, a.end() - s), added(b.begin() + p, b.end() - s);
  const std::string detail = "lines lost" + Show(lost) + ", added" + Show(added) + "\n  " + where;
  if (lost.empty() && added.empty()) return;  // the value was there already

  if (lost.size() == 1 && added.size() == 1 && lost[0].end == added[0].end) {
    // The value replaced in its line: the key, '=' and the blanks after it stay.
    const std::string& old = lost[0].text;
    size_t v = old.find('=');
    fuzz::Check(v != std::string::npos, "the write changed a line that holds no key", detail);
    for (++v; v < old.size() && IsBlank(old[v]);) ++v;
    fuzz::Check(added[0].text == old.substr(0, v) + value,
                "the replaced line holds more than its key and the new value", detail);
    return;
  }
  fuzz::Check(lost.size() <= 1, "the write changed more than one line", detail);
  fuzz::Check(added.size() > lost.size(), "the write changed a line's line end or lost a line",
              detail);

  // New lines. A last line without a line end gets the file's own.
  const std::vector<TextLine> firstEnd = LinesOf(before + "\r\n");
  const std::string eol = firstEnd.front().end;
  std::vector<TextLine> expected;
  if (!lost.empty()) {
    fuzz::Check(lost[0].end.empty() && p + 1 == a.size(), "the write changed a line's line end",
                detail);
    expected.push_back({lost[0].text, eol});
  }
  if (added.size() - lost.size() == 2) expected.push_back({"[" + Trim(section) + "]", eol});
  // A lone CR just before a blank LF line would join it: the writer ends
  // its line CR LF there instead.
  const bool beforeLfBlank = s > 0 && b[b.size() - s] == TextLine{"", "\n"};
  expected.push_back({Trim(key) + "=" + value, eol == "\r" && beforeLfBlank ? "\r\n" : eol});
  // Lines equal to their neighbours may be told apart in any order.
  std::vector<TextLine> got = added;
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  fuzz::Check(got == expected, "the write added other lines than its own", detail);
}

}  // namespace

int FuzzProfileOne(const uint8_t* data, size_t size) {
  const std::string path = fuzz::Host("c/WINDOWS/") + kFileName;
  std::vector<std::string> fields;
  std::string text;
  std::string section = "Defaults", key = "DefDir", value = "c:\\sounds";
  if (fuzz::SplitFields(data, size, 3, fields, text)) {
    section = fields[0];
    key = fields[1];
    value = fields[2];
  }
  if (!fuzz::WriteHostFile(path, text)) fuzz::Fail("cannot write the fixture file " + path);

  // Names holding a NUL cannot be listed through the C calls, so the
  // before-and-after comparison needs a text without NULs.
  const bool listable = text.find('\0') == std::string::npos;
  const size_t room = 2 * text.size() + 16;
  Values before;
  if (listable) before = AllValues(room);
  ReadIntoSmallBuffers(section, key);

  const bool ok = win16::WriteProfileString(kFileName, section, key, value);
  std::string after;
  fuzz::Check(fuzz::ReadHostFile(path, after), "file gone after a write");
  const std::string where = "section " + fuzz::Quote(section) + " key " + fuzz::Quote(key) +
                            " value " + fuzz::Quote(value) + "\n  before " + fuzz::Quote(text) +
                            "\n  after  " + fuzz::Quote(after);
  if (!ok) {
    fuzz::Check(after == text, "a refused write changed the file", where);
    return 0;
  }

  const std::string got = win16::ReadProfileString(kFileName, section, key, "\x01");
  fuzz::Check(got == AsRead(value), "a read after the write does not give the written value",
              "read " + fuzz::Quote(got) + "\n  " + where);

  // Bytes lost by the write: what lies between the common beginning and the
  // common end. They must come from a single line (the value replaced).
  size_t p = 0;
  while (p < text.size() && p < after.size() && text[p] == after[p]) ++p;
  size_t s = 0;
  while (s < text.size() - p && s < after.size() - p &&
         text[text.size() - 1 - s] == after[after.size() - 1 - s])
    ++s;
  const std::string lost = text.substr(p, text.size() - p - s);
  fuzz::Check(lost.find_first_of("\r\n") == std::string::npos,
              "the write removed more than part of one line",
              "lost " + fuzz::Quote(lost) + "\n  " + where);

  CheckAddedLines(text, after, section, key, value, where);

  if (listable) {
    for (const auto& [names, old] : before) {
      if (SameName(names.first, section) && SameName(names.second, key)) continue;
      const std::string now =
          win16::ReadProfileString(kFileName, names.first, names.second, "\x01");
      fuzz::Check(now == old, "the write changed another value",
                  "[" + fuzz::Quote(names.first) + "] " + fuzz::Quote(names.second) + " was " +
                      fuzz::Quote(old) + ", now " + fuzz::Quote(now) + "\n  " + where);
    }
  }

  // Writing what is there already changes nothing. (A value with leading
  // blanks is left out: the blanks after '=' are not part of the old value,
  // so each write puts them in once more; a read never sees them.)
  if (value.empty() || !IsBlank(value.front())) {
    fuzz::Check(win16::WriteProfileString(kFileName, section, key, value),
                "the same write failed the second time", where);
    std::string again;
    fuzz::Check(fuzz::ReadHostFile(path, again), "file gone after a second write");
    fuzz::Check(again == after, "writing the same value again changed the file",
                "again  " + fuzz::Quote(again) + "\n  " + where);
  }
  return 0;
}

BELVANE_FUZZ_ENTRY(FuzzProfileOne)
