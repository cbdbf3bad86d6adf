/*
 * Builds new values for two environment variables from the user's text and the program's own
 * key-value pairs. The Pulse merge parses the user's text for keys and appends only the missing
 * ones; the PipeWire merge looks for no duplicates and relies on order. Nothing here touches the
 * environment: text comes in as an argument and the merged value is returned.
 */
#include "platform/sound/StreamProperties.h"

#include <algorithm>
#include <cstdlib>

namespace sound::sdl {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string Trimmed(const char* text) {
  if (!text) return {};
  std::string s(text);
  const auto first = std::find_if_not(s.begin(), s.end(), IsSpace);
  // For blank text `first` is the end and `last` the beginning, so the test below yields an empty
  // string, not a reversed range.
  const auto last = std::find_if_not(s.rbegin(), s.rend(), IsSpace).base();
  return first < last ? std::string(first, last) : std::string();
}

// A value as PulseAudio writes one: in double quotes, with backslashes
// before the quotes and backslashes it holds.
std::string PulseQuoted(const std::string& value) {
  std::string out = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

std::string JsonQuoted(const std::string& value) {
  return PulseQuoted(value);  // the same escapes serve SPA's JSON
}

}  // namespace

std::vector<std::string> PulsePropertyKeys(const std::string& list) {
  std::vector<std::string> keys;
  size_t i = 0;
  while (true) {
    while (i < list.size() && IsSpace(list[i])) ++i;
    if (i >= list.size()) break;
    const size_t eq = list.find('=', i);
    if (eq == std::string::npos) break;
    std::string key = list.substr(i, eq - i);
    // In `a=1 b c=2` the second key reads as `b c`, so parsing stops with only `a`.
    if (key.empty() || std::any_of(key.begin(), key.end(), IsSpace)) break;
    // Stored before the value is read, so a key with an unterminated value still counts as the
    // user's.
    keys.push_back(std::move(key));
    i = eq + 1;
    if (i < list.size() && (list[i] == '"' || list[i] == '\'')) {
      // A backslash skips two characters, perhaps past the end, hence the >= test below.
      const char quote = list[i++];
      while (i < list.size() && list[i] != quote) i += (list[i] == '\\') ? 2 : 1;
      if (i >= list.size()) break;  // unterminated
      ++i;
    } else {
      while (i < list.size() && !IsSpace(list[i])) ++i;
    }
  }
  return keys;
}

std::string MergedPulseProperties(const char* user, const StreamProperties& ours,
                                  bool (*userHasVariable)(const std::string& key)) {
  std::string merged = Trimmed(user);
  const std::vector<std::string> theirs = PulsePropertyKeys(merged);
  for (const auto& [key, value] : ours) {
    if (std::find(theirs.begin(), theirs.end(), key) != theirs.end()) continue;
    if (userHasVariable && userHasVariable(key)) continue;
    if (!merged.empty()) merged += ' ';
    merged += key + '=' + PulseQuoted(value);
  }
  return merged;
}

std::string MergedPipewireProperties(const char* user, const StreamProperties& ours) {
  std::string inner = Trimmed(user);
  // `{ a = 1 }` becomes `a = 1`, so both sets share one pair of braces.
  if (inner.size() >= 2 && inner.front() == '{' && inner.back() == '}')
    inner = Trimmed(inner.substr(1, inner.size() - 2).c_str());
  std::string merged = "{";
  for (const auto& [key, value] : ours) merged += ' ' + key + " = " + JsonQuoted(value);
  if (!inner.empty()) merged += ' ' + inner;
  return merged + " }";
}

}  // namespace sound::sdl
