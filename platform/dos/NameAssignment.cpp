// Which DOS name each entry of a folder gets: its own 8.3 name where it has
// one, else an alias; one name per entry, unique without regard to case.
//
// Names are settled the way a FAT directory keeps its short names: a name an
// entry had in the previous reading of the folder stays with it for as long
// as the entry is there, and where two entries want one name the older one
// gets it (birth time, then inode), so that a newcomer never takes the name
// of a file that was already there, in this run or in the next. The ages are
// looked at only for entries that actually meet over one name.
#include <algorithm>
#include <cstring>
#include <deque>
#include <numeric>
#include <unordered_map>

#include "platform/dos/Internal.h"

namespace dos {
namespace detail {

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

namespace {

// Probes tried at one hash width before the hash takes another character of
// the base; keeps a crowded directory linear instead of quadratic.
constexpr uint32_t kProbesPerWidth = 16;

uint64_t PackedName(const ShortName& s) {
  return PackSpelled(s.text, s.len);
}

// The names of one folder while they are handed out.
class Assignment {
 public:
  Assignment(const std::vector<std::string_view>& hostNames, std::vector<ShortName>& out,
             const NameHistory& history)
      : hosts_(hostNames),
        out_(out),
        history_(history),
        holder_(0),
        fixed_(hostNames.size(), 0),
        aliasAt_(hostNames.size(), kNone) {
    out_.assign(hostNames.size(), ShortName{});
  }

  void Run() {
    if (AllKept()) return;
    // Room for every entry's name and for the few a contest moves.
    holder_ = PackedMap(hosts_.size() + hosts_.size() / 4 + 16);
    KeepEarlierNames();
    GivePlainNames();
    if (wanting_.empty()) return;
    GiveUncontestedAliases();
    if (queue_.empty()) return;
    ChooseStartWidths();
    OrderContested();
    Probe();
  }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;

  // One entry that needs an alias, and where its probing stands.
  struct Wanting {
    uint32_t index;
    AliasParts parts;
    uint8_t width = kNarrowestHash;  // the width probing starts at, then is at
    uint32_t probe = 0;
  };

  void SetName(uint32_t i, const char* text, size_t len) {
    std::memcpy(out_[i].text, text, len);
    out_[i].len = uint8_t(len);
  }

  // Whether entry a is older than entry b: it keeps a name both want. Ages
  // the file system does not know fall back on the inode, then on the name.
  bool Older(uint32_t a, uint32_t b) {
    const EntryAge& x = AgeOf(a);
    const EntryAge& y = AgeOf(b);
    if (x.bornNs >= 0 && y.bornNs >= 0 && x.bornNs != y.bornNs) return x.bornNs < y.bornNs;
    if (x.ino != y.ino) return x.ino < y.ino;
    return hosts_[a] < hosts_[b];
  }
  const EntryAge& AgeOf(uint32_t i) {
    auto it = ages_.find(i);
    if (it == ages_.end()) it = ages_.emplace(i, history_.ageOf(i)).first;
    return it->second;
  }
  // Whether `claimant` takes a name now held by `holder`.
  bool Wins(uint32_t claimant, uint32_t holder) {
    if (fixed_[holder]) return false;
    if (history_.ageOf) return Older(claimant, holder);
    return false;
  }

  // An entry that loses the name it held goes back to probing.
  void Unseat(uint32_t i) {
    out_[i].len = 0;
    queue_.push_back(WantingOf(i));
  }
  uint32_t WantingOf(uint32_t i) {
    if (aliasAt_[i] == kNone) {
      aliasAt_[i] = uint32_t(wanting_.size());
      wanting_.push_back({i, PartsOf(hosts_[i])});
    }
    return aliasAt_[i];
  }

  // A folder read again with no newcomer keeps every name, and no name is
  // contested: nothing to look up.
  bool AllKept() {
    if (!history_.kept) return false;
    for (const ShortName& k : *history_.kept)
      if (k.len == 0) return false;
    out_ = *history_.kept;
    return true;
  }

  // Names from the previous reading stay; they were unique then and are now.
  void KeepEarlierNames() {
    if (!history_.kept) return;
    for (uint32_t i = 0; i < hosts_.size(); ++i) {
      const ShortName& k = (*history_.kept)[i];
      if (k.len == 0) continue;
      out_[i] = k;
      bool fresh;
      holder_.At(PackedName(k), fresh) = i + 1;
      fixed_[i] = 1;
    }
  }

  // Valid 8.3 names are their own DOS names; of case twins the older (or,
  // without ages, the byte-wise smaller host name) keeps the plain name.
  void GivePlainNames() {
    constexpr size_t kAhead = 16;
    const size_t n = hosts_.size();
    std::vector<uint64_t> plainKey(n, 0);
    for (uint32_t i = 0; i < n; ++i) {
      if (fixed_[i]) continue;
      char buf[12];
      const size_t len = ShortNameInto(hosts_[i], buf);
      if (len == 0) continue;
      SetName(i, buf, len);
      plainKey[i] = PackSpelled(buf, len);
    }
    for (uint32_t i = 0; i < n; ++i) {
      if (fixed_[i]) continue;
      if (i + kAhead < n && plainKey[i + kAhead] != 0) holder_.Prefetch(plainKey[i + kAhead]);
      if (plainKey[i] == 0) {
        WantingOf(i);
        continue;
      }
      bool fresh;
      uint32_t& owner = holder_.At(plainKey[i], fresh);
      if (fresh) {
        owner = i + 1;
        continue;
      }
      const uint32_t other = owner - 1;
      const bool takes =
          !fixed_[other] && (history_.ageOf ? Older(i, other) : hosts_[i] < hosts_[other]);
      const uint32_t loser = takes ? other : i;
      if (takes) owner = i + 1;
      out_[loser].len = 0;
      WantingOf(loser);
    }
  }

  // A name whose first alias no other name of the directory wants keeps it.
  void GiveUncontestedAliases() {
    const size_t m = wanting_.size();
    std::vector<uint64_t> first(m);
    PackedMap wanted(m);
    for (size_t j = 0; j < m; ++j) {
      first[j] = PackedAlias(wanting_[j].parts, kNarrowestHash, 0);
      bool fresh;
      ++wanted.At(first[j], fresh);
    }
    for (uint32_t j = 0; j < m; ++j) {
      const uint32_t i = wanting_[j].index;
      if (wanted.Get(first[j]) == 1) {
        bool fresh;
        uint32_t& owner = holder_.At(first[j], fresh);
        if (fresh || Wins(i, owner - 1)) {
          const uint32_t unseated = fresh ? kNone : owner - 1;
          owner = i + 1;
          char buf[12];
          SetName(i, buf, SpellAlias(wanting_[j].parts, kNarrowestHash, 0, buf));
          if (unseated != kNone) Unseat(unseated);
          continue;
        }
      }
      queue_.push_back(j);
    }
  }

  // The width each contested name starts probing at: the narrowest at which
  // the names that share its alias's prefix and extension do not crowd the
  // hash. Counted over every name wanting an alias, so it depends on the
  // folder's names alone.
  void ChooseStartWidths() {
    std::vector<uint32_t> group(wanting_.size());
    std::iota(group.begin(), group.end(), 0u);
    for (int width = kNarrowestHash; width < kWidestHash && !group.empty(); ++width) {
      PackedMap count(group.size());
      std::vector<uint64_t> key(group.size());
      for (size_t g = 0; g < group.size(); ++g) {
        key[g] = TemplateOf(wanting_[group[g]].parts, width);
        bool fresh;
        ++count.At(key[g], fresh);
      }
      std::vector<uint32_t> crowded;
      for (size_t g = 0; g < group.size(); ++g) {
        if (!Crowded(count.Get(key[g]), width)) continue;
        wanting_[group[g]].width = uint8_t(width + 1);
        crowded.push_back(group[g]);
      }
      group = std::move(crowded);
    }
  }

  // Names of uncrowded prefixes go first, in host-name order, as they always
  // have; those of crowded prefixes after them, ordered by their hash. Where
  // ages are known the order does not change the outcome: a name taken by a
  // younger entry is claimed back.
  void OrderContested() {
    // Sorted in a vector: a deque's iterators make the sort of a large
    // folder's aliases several times slower.
    std::vector<uint32_t> order(queue_.begin(), queue_.end());
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      const Wanting& x = wanting_[a];
      const Wanting& y = wanting_[b];
      const bool wideA = x.width > kNarrowestHash, wideB = y.width > kNarrowestHash;
      if (wideA != wideB) return wideB;
      if (wideA && x.parts.hash != y.parts.hash) return x.parts.hash < y.parts.hash;
      return hosts_[x.index] < hosts_[y.index];
    });
    queue_.assign(order.begin(), order.end());
  }

  // Each contested name takes the first free alias along its probes, or
  // one held by a younger entry, which then probes on from where it was.
  void Probe() {
    constexpr size_t kAhead = 16;
    while (!queue_.empty()) {
      // The first alias of a name a few places on is fetched meanwhile, as
      // the plain names' are.
      if (queue_.size() > kAhead) {
        const Wanting& w = wanting_[queue_[kAhead]];
        holder_.Prefetch(PackedAlias(w.parts, w.width, w.probe));
      }
      const uint32_t j = queue_.front();
      queue_.pop_front();
      const uint32_t i = wanting_[j].index;
      for (;;) {
        char buf[12];
        const size_t len = SpellAlias(wanting_[j].parts, wanting_[j].width, wanting_[j].probe, buf);
        Advance(wanting_[j]);
        bool fresh;
        uint32_t& owner = holder_.At(PackSpelled(buf, len), fresh);
        if (!fresh && !Wins(i, owner - 1)) continue;
        const uint32_t unseated = fresh ? kNone : owner - 1;
        owner = i + 1;
        SetName(i, buf, len);
        // After the slot is written: unseating may grow the tables.
        if (unseated != kNone) Unseat(unseated);
        break;
      }
    }
  }
  static void Advance(Wanting& w) {
    const uint32_t probes = w.width == kWidestHash ? UINT32_MAX : kProbesPerWidth;
    if (++w.probe < probes) return;
    ++w.width;
    w.probe = 0;
  }

  const std::vector<std::string_view>& hosts_;
  std::vector<ShortName>& out_;
  const NameHistory& history_;
  PackedMap holder_;               // packed DOS name -> entry index + 1
  std::vector<uint8_t> fixed_;     // kept from the previous reading
  std::vector<uint32_t> aliasAt_;  // entry -> its place in wanting_
  std::vector<Wanting> wanting_;
  std::deque<uint32_t> queue_;
  std::unordered_map<uint32_t, EntryAge> ages_;
};

}  // namespace

void AssignShortNames(const std::vector<std::string_view>& hostNames, std::vector<ShortName>& out,
                      const NameHistory& history) {
  Assignment(hostNames, out, history).Run();
}

std::vector<std::string> AssignDosNames(const std::vector<std::string_view>& hostNames,
                                        const NameHistory& history) {
  std::vector<ShortName> names;
  AssignShortNames(hostNames, names, history);
  std::vector<std::string> out;
  out.reserve(names.size());
  for (const ShortName& s : names) out.emplace_back(s.text, s.len);
  return out;
}

}  // namespace detail
}  // namespace dos
