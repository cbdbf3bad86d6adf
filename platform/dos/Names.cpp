// 8.3 names, aliases for every other host name, and the record of aliases
// handed out.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "platform/dos/Dos.h"
#include "platform/dos/Internal.h"

namespace dos {
namespace detail {

namespace {

constexpr char kHashDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kNarrowestHash = 3;
constexpr int kWidestHash = 7;
// Probes tried at one hash width before the hash takes another character of
// the base; keeps a crowded directory linear instead of quadratic.
constexpr uint32_t kProbesPerWidth = 16;

// A fixed hash (FNV-1a, 64 bits), so aliases are the same in every run.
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

std::string AliasFromHash(std::string_view hostName, uint64_t hash, int width, uint32_t probe) {
  std::string_view s = hostName;
  while (!s.empty() && s.front() == '.') s.remove_prefix(1);
  std::string_view base = s, ext;
  size_t dot = s.rfind('.');
  if (dot != std::string_view::npos && dot > 0) {
    base = s.substr(0, dot);
    ext = s.substr(dot + 1);
  }
  std::string alias;
  alias.reserve(12);
  const size_t prefixLen = size_t(kWidestHash - width);
  for (char c : base) {
    if (alias.size() == prefixLen) break;
    if (c != '.' && IsValidDosChar(static_cast<unsigned char>(c))) alias += ascii::ToUpper(c);
  }
  alias += '~';
  uint64_t v = probe == 0 ? hash : Mix(hash + probe);
  char digits[kWidestHash];
  for (int i = width - 1; i >= 0; --i) {
    digits[i] = kHashDigits[v % 36];
    v /= 36;
  }
  alias.append(digits, size_t(width));
  size_t extStart = alias.size();
  for (char c : ext) {
    if (alias.size() - extStart == 3) break;
    if (c != '.' && IsValidDosChar(static_cast<unsigned char>(c))) {
      if (alias.size() == extStart) alias += '.', ++extStart;
      alias += ascii::ToUpper(c);
    }
  }
  return alias;
}

std::mutex g_aliasMutex;
std::unordered_map<std::string, std::string>& AliasRecord() {
  static std::unordered_map<std::string, std::string> record;
  return record;
}

}  // namespace

bool IsValidDosChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return c != 0 && std::strchr("!#$%&'()-@^_{}~`", c) != nullptr;
}

std::string AliasOf(std::string_view hostName, int width, uint32_t probe) {
  return AliasFromHash(hostName, Fnv1a(hostName), width, probe);
}

std::vector<std::string> AssignDosNames(const std::vector<std::string_view>& hostNames) {
  const size_t n = hostNames.size();
  std::vector<std::string> out(n);
  std::unordered_set<std::string> taken;
  taken.reserve(n * 2);

  // Valid 8.3 names are their own DOS names; of case twins the byte-wise
  // smallest host name keeps the plain name, whatever the listing order.
  std::unordered_map<std::string_view, size_t> plainOwner;
  plainOwner.reserve(n);
  std::vector<size_t> needAlias;
  for (size_t i = 0; i < n; ++i) {
    out[i] = ShortNameOf(std::string(hostNames[i]));
    if (out[i].empty()) {
      needAlias.push_back(i);
      continue;
    }
    auto [it, inserted] = plainOwner.try_emplace(out[i], i);
    if (inserted) continue;
    if (hostNames[i] < hostNames[it->second]) {
      needAlias.push_back(it->second);
      it->second = i;
    } else {
      needAlias.push_back(i);
    }
  }
  for (auto& [name, owner] : plainOwner) taken.insert(out[owner]);
  if (needAlias.empty()) return out;

  // Aliases: a name whose first alias no other name of the directory wants
  // keeps it; the others probe further hash values in host-name order, and
  // widen the hash (narrowing the base) when a width is crowded.
  std::vector<uint64_t> hash(needAlias.size());
  std::unordered_map<std::string, uint32_t> wanted;
  wanted.reserve(needAlias.size() * 2);
  std::vector<std::string> first(needAlias.size());
  for (size_t j = 0; j < needAlias.size(); ++j) {
    hash[j] = Fnv1a(hostNames[needAlias[j]]);
    first[j] = AliasFromHash(hostNames[needAlias[j]], hash[j], kNarrowestHash, 0);
    ++wanted[first[j]];
  }
  std::vector<size_t> contested;
  for (size_t j = 0; j < needAlias.size(); ++j) {
    if (wanted[first[j]] == 1 && !taken.count(first[j])) {
      taken.insert(first[j]);
      out[needAlias[j]] = std::move(first[j]);
    } else {
      contested.push_back(j);
    }
  }
  std::sort(contested.begin(), contested.end(),
            [&](size_t a, size_t b) { return hostNames[needAlias[a]] < hostNames[needAlias[b]]; });
  for (size_t j : contested) {
    std::string_view name = hostNames[needAlias[j]];
    std::string chosen;
    for (int width = kNarrowestHash; width <= kWidestHash && chosen.empty(); ++width) {
      uint32_t probes = width == kWidestHash ? UINT32_MAX : kProbesPerWidth;
      for (uint32_t k = 0; k < probes; ++k) {
        std::string cand = AliasFromHash(name, hash[j], width, k);
        if (taken.insert(cand).second) {
          chosen = std::move(cand);
          break;
        }
      }
    }
    out[needAlias[j]] = std::move(chosen);
  }
  return out;
}

void RecordAliases(const std::vector<std::string_view>& hostNames,
                   const std::vector<std::string>& dosNames) {
  std::lock_guard<std::mutex> lock(g_aliasMutex);
  auto& record = AliasRecord();
  for (size_t i = 0; i < hostNames.size(); ++i) {
    const std::string& dos = dosNames[i];
    if (dos.find('~') == std::string::npos) continue;
    if (ShortNameOf(std::string(hostNames[i])) == dos) continue;  // a plain name
    auto it = record.find(dos);
    if (it == record.end())
      record.emplace(dos, std::string(hostNames[i]));
    else if (it->second != hostNames[i])
      it->second.assign(hostNames[i]);
  }
}

bool LookupAlias(const std::string& alias, std::string& hostName) {
  std::lock_guard<std::mutex> lock(g_aliasMutex);
  auto& record = AliasRecord();
  auto it = record.find(alias);
  if (it == record.end()) return false;
  hostName = it->second;
  return true;
}

void ForgetAliases() {
  std::lock_guard<std::mutex> lock(g_aliasMutex);
  AliasRecord().clear();
}

}  // namespace detail

using detail::IsValidDosChar;

std::string ShortNameOf(const std::string& hostName) {
  if (hostName.empty() || hostName == "." || hostName == "..") return "";
  size_t dot = hostName.find('.');
  std::string_view base = hostName, ext;
  if (dot != std::string::npos) {
    base = std::string_view(hostName).substr(0, dot);
    ext = std::string_view(hostName).substr(dot + 1);
    // "NAME." is not the host name of "NAME", so it needs an alias.
    if (ext.empty() || ext.size() > 3) return "";
  }
  if (base.empty() || base.size() > 8) return "";
  for (char c : base)
    if (!IsValidDosChar(static_cast<unsigned char>(c))) return "";
  for (char c : ext)
    if (!IsValidDosChar(static_cast<unsigned char>(c))) return "";
  return ascii::Upper(hostName);
}

bool IsValidDosName(const std::string& name) {
  size_t dot = name.find('.');
  std::string_view base = name, ext;
  if (dot != std::string::npos) {
    base = std::string_view(name).substr(0, dot);
    ext = std::string_view(name).substr(dot + 1);
  }
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  for (char c : base)
    if (!IsValidDosChar(static_cast<unsigned char>(c))) return false;
  for (char c : ext)
    if (!IsValidDosChar(static_cast<unsigned char>(c))) return false;
  return true;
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
