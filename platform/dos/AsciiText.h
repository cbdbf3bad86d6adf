// ASCII case and blanks, the one set of rules for names, drive letters,
// INI text and formats. Deliberately blind to the locale: DOS names and the
// files the program reads are compared byte by byte, and only A-Z and a-z
// have a case.
#pragma once

#include <string>
#include <string_view>

namespace dos::ascii {

constexpr char ToUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char ToLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ToUpper(c);
  return out;
}

inline std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ToLower(c);
  return out;
}

// Equal without regard to case.
constexpr bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ToLower(a[i]) != ToLower(b[i])) return false;
  return true;
}

// Whether `s` holds `word` at `at`, without regard to case.
constexpr bool HasNoCaseAt(std::string_view s, size_t at, std::string_view word) {
  return at <= s.size() && EqualNoCase(s.substr(at, word.size()), word);
}

// A blank inside a line: space or tab.
constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// `s` without the blanks at either end.
constexpr std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace dos::ascii
