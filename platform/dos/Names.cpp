// 8.3 names and the spelling of aliases for every other host name. Which
// name each entry of a folder gets is NameAssignment.cpp's work.
#include <algorithm>
#include <cstring>

#include "platform/dos/Internal.h"
#include "platform/dos/Paths.h"

namespace dos {
namespace detail {

namespace {

constexpr char kHashDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The parts of a host name an alias is spelled from: the base and the last
// extension, leading dots dropped (".hidden" has no extension).
struct NameParts {
  std::string_view base, ext;
};

NameParts SplitForAlias(std::string_view hostName) {
  std::string_view s = hostName;
  while (!s.empty() && s.front() == '.') s.remove_prefix(1);
  const size_t dot = s.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {s, {}};
  return {s.substr(0, dot), s.substr(dot + 1)};
}

}  // namespace

uint64_t Fnv1a(std::string_view s) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

uint64_t Mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

bool IsValidDosChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return c != 0 && std::strchr("!#$%&'()-@^_{}~`", c) != nullptr;
}

namespace {

// Whether a name has the 8.3 shape: a base of 1 to 8 valid characters and,
// after its one dot, an extension of at most 3. A host name's dot must be
// followed by an extension ("NAME." is not the host name of "NAME").
bool Is83(std::string_view name, bool dotNeedsExtension) {
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dotNeedsExtension && dot != std::string_view::npos && ext.empty()) return false;
  for (std::string_view part : {base, ext})
    for (char c : part)
      if (!IsValidDosChar(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

size_t ShortNameInto(std::string_view hostName, char* out) {
  if (!Is83(hostName, true)) return 0;
  for (size_t i = 0; i < hostName.size(); ++i) out[i] = ascii::ToUpper(hostName[i]);
  return hostName.size();
}

AliasParts PartsOf(std::string_view hostName) {
  AliasParts a;
  a.hash = Fnv1a(hostName);
  const auto [base, ext] = SplitForAlias(hostName);
  for (char c : base) {
    if (a.prefixLen == 4) break;
    if (c != '.' && IsValidDosChar(static_cast<unsigned char>(c)))
      a.prefix[a.prefixLen++] = ascii::ToUpper(c);
  }
  for (char c : ext) {
    if (a.extLen == 3) break;
    if (c != '.' && IsValidDosChar(static_cast<unsigned char>(c)))
      a.ext[a.extLen++] = ascii::ToUpper(c);
  }
  return a;
}

size_t SpellAlias(const AliasParts& a, int width, uint32_t probe, char* out) {
  const size_t prefixLen = std::min<size_t>(a.prefixLen, size_t(kWidestHash - width));
  size_t n = 0;
  for (size_t i = 0; i < prefixLen; ++i) out[n++] = a.prefix[i];
  out[n++] = '~';
  uint64_t v = probe == 0 ? a.hash : Mix(a.hash + probe);
  for (int i = width - 1; i >= 0; --i) {
    out[n + size_t(i)] = kHashDigits[v % 36];
    v /= 36;
  }
  n += size_t(width);
  if (a.extLen > 0) {
    out[n++] = '.';
    for (size_t i = 0; i < a.extLen; ++i) out[n++] = a.ext[i];
  }
  return n;
}

std::string AliasOf(std::string_view hostName, int width, uint32_t probe) {
  char buf[12];
  return std::string(buf, SpellAlias(PartsOf(hostName), width, probe, buf));
}

}  // namespace detail

using detail::IsValidDosChar;

std::string ShortNameOf(const std::string& hostName) {
  char buf[12];
  return std::string(buf, detail::ShortNameInto(hostName, buf));
}

bool IsValidDosName(const std::string& name) {
  return detail::Is83(name, false);
}

std::string CutTo83(const std::string& name) {
  if (name == "." || name == "..") return name;
  size_t dot = name.find('.');
  if (dot == std::string::npos) return name.substr(0, 8);
  std::string base = name.substr(0, std::min<size_t>(dot, 8));
  std::string ext = name.substr(dot + 1, 3);
  return ext.empty() ? base : base + "." + ext;
}

}  // namespace dos
