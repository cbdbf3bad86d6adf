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

std::string AliasFromHash(std::string_view hostName, uint64_t hash, int width, uint32_t probe) {
  const auto [base, ext] = SplitForAlias(hostName);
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
// The record of aliases handed out: packed alias -> where its long host name
// lies in one buffer of names. A name handed out again under its alias is
// not stored twice.
struct AliasRecordData {
  std::unordered_map<uint64_t, std::pair<uint32_t, uint32_t>> byAlias;
  std::string names;
};
AliasRecordData& AliasRecord() {
  static AliasRecordData record;
  return record;
}
}  // namespace

bool IsValidDosChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return c != 0 && std::strchr("!#$%&'()-@^_{}~`", c) != nullptr;
}

size_t ShortNameInto(std::string_view hostName, char* out) {
  if (hostName.empty() || hostName == "." || hostName == "..") return 0;
  size_t dot = hostName.find('.');
  std::string_view base = hostName, ext;
  if (dot != std::string_view::npos) {
    base = hostName.substr(0, dot);
    ext = hostName.substr(dot + 1);
    // "NAME." is not the host name of "NAME", so it needs an alias.
    if (ext.empty() || ext.size() > 3) return 0;
  }
  if (base.empty() || base.size() > 8) return 0;
  for (char c : base)
    if (!IsValidDosChar(static_cast<unsigned char>(c))) return 0;
  for (char c : ext)
    if (!IsValidDosChar(static_cast<unsigned char>(c))) return 0;
  for (size_t i = 0; i < hostName.size(); ++i) out[i] = ascii::ToUpper(hostName[i]);
  return hostName.size();
}

std::string AliasOf(std::string_view hostName, int width, uint32_t probe) {
  return AliasFromHash(hostName, Fnv1a(hostName), width, probe);
}

namespace {

// Short names are compared as packed integers: each of the 8 + 3 places of
// the name holds one of the 52 valid upper-case characters or nothing, so a
// name is a number in base 53, unique and never 0.
struct PackTable {
  uint8_t code[256] = {};
  constexpr PackTable() {
    constexpr std::string_view punctuation = "!#$%&'()-@^_{}~`";
    uint8_t next = 1;
    for (int c = 1; c < 256; ++c)
      if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
          punctuation.find(char(c)) != std::string_view::npos)
        code[c] = next++;
  }
};
constexpr PackTable kPack;

uint64_t PackParts(std::string_view base, std::string_view ext) {
  uint64_t v = 0;
  for (size_t i = 0; i < 8; ++i)
    v = v * 53 + (i < base.size() ? kPack.code[static_cast<unsigned char>(base[i])] : 0);
  for (size_t i = 0; i < 3; ++i)
    v = v * 53 + (i < ext.size() ? kPack.code[static_cast<unsigned char>(ext[i])] : 0);
  return v;
}

// A set of packed names, or a map from them to a count or an index: open
// addressing over a power-of-two table, 0 for a free slot.
class PackedMap {
 public:
  explicit PackedMap(size_t expected) {
    // Filled to two thirds at most: short probes, and little memory for
    // a large folder.
    size_t cap = 16;
    while (cap < expected + expected / 2) cap <<= 1;
    slots_.assign(cap, Slot{});
  }
  // The slot of a key, claimed when it was free; `fresh` says which.
  uint32_t& At(uint64_t key, bool& fresh) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = Mix(key) & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.key == key) {
        fresh = false;
        return s.value;
      }
      if (s.key == 0) {
        s.key = key;
        fresh = true;
        return s.value;
      }
    }
  }
  bool Insert(uint64_t key) {
    bool fresh;
    At(key, fresh);
    return fresh;
  }
  uint32_t Get(uint64_t key) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = Mix(key) & mask;; i = (i + 1) & mask) {
      if (slots_[i].key == key) return slots_[i].value;
      if (slots_[i].key == 0) return 0;
    }
  }
  // A large folder's table is far bigger than the cache: the slot of a key
  // looked up a few names later is fetched while this one is worked on.
  void Prefetch(uint64_t key) const {
    __builtin_prefetch(&slots_[Mix(key) & (slots_.size() - 1)], 1);
  }

 private:
  struct Slot {
    uint64_t key = 0;
    uint32_t value = 0;
  };
  std::vector<Slot> slots_;
};

// What an alias of a host name is made of besides the hash: the first valid
// characters of its base (up to four, the prefix at the narrowest hash) and
// of its last extension (up to three).
struct AliasParts {
  char prefix[4];
  uint8_t prefixLen = 0;
  char ext[3];
  uint8_t extLen = 0;
  uint64_t hash = 0;
};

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

// The alias at a width and probe, as AliasFromHash spells it: written into
// `out`, its length returned.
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

uint64_t PackSpelled(const char* text, size_t len) {
  std::string_view s(text, len);
  const size_t dot = s.find('.');
  return dot == std::string_view::npos ? PackParts(s, {})
                                       : PackParts(s.substr(0, dot), s.substr(dot + 1));
}

uint64_t PackedAlias(const AliasParts& a, int width, uint32_t probe) {
  char buf[12];
  return PackSpelled(buf, SpellAlias(a, width, probe, buf));
}

// The names an alias of some width can be told apart by: the prefix the
// width leaves, the width and the extension, packed with the hash as zeros.
uint64_t TemplateOf(const AliasParts& a, int width) {
  AliasParts t = a;
  t.hash = 0;
  return PackedAlias(t, width, 0);
}

// A hash width is crowded for a group of names when they would fill more
// than a quarter of its values: probing would then cost more than a step or
// two per name.
bool Crowded(uint32_t names, int width) {
  uint64_t values = 1;
  for (int i = 0; i < width; ++i) values *= 36;
  return names > values / 4;
}

}  // namespace

void AssignShortNames(const std::vector<std::string_view>& hostNames, std::vector<ShortName>& out) {
  const size_t n = hostNames.size();
  out.assign(n, ShortName{});
  auto setName = [&](size_t i, const char* text, size_t len) {
    std::memcpy(out[i].text, text, len);
    out[i].len = static_cast<uint8_t>(len);
  };

  // Valid 8.3 names are their own DOS names; of case twins the byte-wise
  // smallest host name keeps the plain name, whatever the listing order.
  constexpr size_t kAhead = 16;
  std::vector<uint64_t> plainKey(n, 0);
  size_t plainCount = 0;
  for (size_t i = 0; i < n; ++i) {
    char buf[12];
    const size_t len = ShortNameInto(hostNames[i], buf);
    if (len == 0) continue;
    setName(i, buf, len);
    plainKey[i] = PackSpelled(buf, len);
    ++plainCount;
  }
  PackedMap plainOwner(plainCount);
  std::vector<uint32_t> needAlias;
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n && plainKey[i + kAhead] != 0) plainOwner.Prefetch(plainKey[i + kAhead]);
    if (plainKey[i] == 0) {
      needAlias.push_back(uint32_t(i));
      continue;
    }
    bool fresh;
    uint32_t& owner = plainOwner.At(plainKey[i], fresh);
    if (fresh) {
      owner = uint32_t(i);
    } else if (hostNames[i] < hostNames[owner]) {
      needAlias.push_back(owner);
      owner = uint32_t(i);
    } else {
      needAlias.push_back(uint32_t(i));
    }
  }
  if (needAlias.empty()) return;
  // Only a plain name with a tilde can be some name's alias; it is taken
  // (a plain name given up to a case twin stays taken: the twin has it).
  PackedMap taken(needAlias.size() + 16);
  for (size_t i = 0; i < n; ++i)
    if (plainKey[i] != 0 && out[i].View().find('~') != std::string_view::npos)
      taken.Insert(plainKey[i]);
  std::vector<uint64_t>().swap(plainKey);

  // Aliases: a name whose first alias no other name of the directory wants
  // keeps it; the others probe further hash values in host-name order, and
  // widen the hash (narrowing the base) when a width is crowded.
  const size_t m = needAlias.size();
  std::vector<AliasParts> parts(m);
  std::vector<uint64_t> first(m);
  PackedMap wanted(m);
  for (size_t j = 0; j < m; ++j) {
    parts[j] = PartsOf(hostNames[needAlias[j]]);
    first[j] = PackedAlias(parts[j], kNarrowestHash, 0);
    bool fresh;
    ++wanted.At(first[j], fresh);
  }
  std::vector<uint32_t> contested;
  for (size_t j = 0; j < m; ++j) {
    if (wanted.Get(first[j]) == 1 && taken.Insert(first[j])) {
      char buf[12];
      setName(needAlias[j], buf, SpellAlias(parts[j], kNarrowestHash, 0, buf));
    } else {
      contested.push_back(uint32_t(j));
    }
  }
  if (contested.empty()) return;

  // The width each contested name starts probing at: the narrowest at which
  // the names that share its alias's prefix and extension do not crowd the
  // hash. Counted over every name wanting an alias, so it depends on the
  // folder's names alone.
  std::vector<uint8_t> startWidth(m, kNarrowestHash);
  std::vector<uint32_t> group(m);
  std::iota(group.begin(), group.end(), 0u);
  for (int width = kNarrowestHash; width < kWidestHash && !group.empty(); ++width) {
    PackedMap count(group.size());
    std::vector<uint64_t> key(group.size());
    for (size_t g = 0; g < group.size(); ++g) {
      key[g] = TemplateOf(parts[group[g]], width);
      bool fresh;
      ++count.At(key[g], fresh);
    }
    std::vector<uint32_t> crowded;
    for (size_t g = 0; g < group.size(); ++g) {
      if (!Crowded(count.Get(key[g]), width)) continue;
      startWidth[group[g]] = uint8_t(width + 1);
      crowded.push_back(group[g]);
    }
    group = std::move(crowded);
  }

  // Names of uncrowded prefixes go first, in host-name order, as they always
  // have; those of crowded prefixes after them, ordered by their hash.
  std::sort(contested.begin(), contested.end(), [&](uint32_t a, uint32_t b) {
    const bool wideA = startWidth[a] > kNarrowestHash, wideB = startWidth[b] > kNarrowestHash;
    if (wideA != wideB) return wideB;
    if (wideA && parts[a].hash != parts[b].hash) return parts[a].hash < parts[b].hash;
    return hostNames[needAlias[a]] < hostNames[needAlias[b]];
  });
  for (uint32_t j : contested) {
    bool done = false;
    for (int width = startWidth[j]; width <= kWidestHash && !done; ++width) {
      const uint32_t probes = width == kWidestHash ? UINT32_MAX : kProbesPerWidth;
      for (uint32_t k = 0; k < probes; ++k) {
        char buf[12];
        const size_t len = SpellAlias(parts[j], width, k, buf);
        if (taken.Insert(PackSpelled(buf, len))) {
          setName(needAlias[j], buf, len);
          done = true;
          break;
        }
      }
    }
  }
}

std::vector<std::string> AssignDosNames(const std::vector<std::string_view>& hostNames) {
  std::vector<ShortName> names;
  AssignShortNames(hostNames, names);
  std::vector<std::string> out;
  out.reserve(names.size());
  for (const ShortName& s : names) out.emplace_back(s.text, s.len);
  return out;
}

void RecordAliases(const std::vector<std::string_view>& hostNames,
                   const std::vector<ShortName>& dosNames) {
  std::lock_guard<std::mutex> lock(g_aliasMutex);
  AliasRecordData& record = AliasRecord();
  for (size_t i = 0; i < hostNames.size(); ++i) {
    const std::string_view dos = dosNames[i].View();
    if (dos.find('~') == std::string_view::npos) continue;
    char plain[12];
    if (std::string_view(plain, ShortNameInto(hostNames[i], plain)) == dos) continue;  // plain
    const uint64_t key = PackSpelled(dos.data(), dos.size());
    auto it = record.byAlias.find(key);
    if (it != record.byAlias.end() &&
        std::string_view(record.names).substr(it->second.first, it->second.second) == hostNames[i])
      continue;
    const std::pair<uint32_t, uint32_t> at{uint32_t(record.names.size()),
                                           uint32_t(hostNames[i].size())};
    record.names.append(hostNames[i]);
    record.byAlias[key] = at;
  }
}

bool LookupAlias(const std::string& alias, std::string& hostName) {
  if (!IsValidDosName(alias)) return false;
  std::lock_guard<std::mutex> lock(g_aliasMutex);
  const AliasRecordData& record = AliasRecord();
  auto it = record.byAlias.find(PackSpelled(alias.data(), alias.size()));
  if (it == record.byAlias.end()) return false;
  hostName = record.names.substr(it->second.first, it->second.second);
  return true;
}

void ForgetAliases() {
  std::lock_guard<std::mutex> lock(g_aliasMutex);
  AliasRecord().byAlias.clear();
  AliasRecord().names.clear();
  AliasRecord().names.shrink_to_fit();
}

}  // namespace detail

using detail::IsValidDosChar;

std::string ShortNameOf(const std::string& hostName) {
  char buf[12];
  return std::string(buf, detail::ShortNameInto(hostName, buf));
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
