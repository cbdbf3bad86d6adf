// DOS names of host entries: 8.3 names, aliases, case twins, collisions.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <regex>
#include <set>

#include "platform/dos/Dos.h"
#include "platform/dos/Internal.h"
#include "platform/dos/Paths.h"
#include "tests/dos/DosTestUtil.h"
#include "tests/support/FileTimes.h"
#include "tests/support/TempDrives.h"

namespace {

// One row of the table below: shortName is the exact result expected from ShortNameOf, in upper
// case whatever the case of host.
struct NameCase {
  const char* label;
  const char* host;
  const char* shortName;  // "" when the host name needs an alias
};

// The limits are eight characters before the dot and three after: "12345678.123" just fits, while
// "longfilename" with twelve and "wave" with four do not. An empty result also answers the empty
// name and ".", so a caller can't tell those from a long name by the result alone.
TEST(DosShortNameOf, ValidNamesAreTheirOwnAndOthersNeedAnAlias) {
  const NameCase cases[] = {
      {"lower 8.3", "ding.wav", "DING.WAV"},
      {"upper 8.3", "DING.WAV", "DING.WAV"},
      {"no extension", "README", "README"},
      {"full length", "12345678.123", "12345678.123"},
      {"punctuation", "{a}~$.!@#", "{A}~$.!@#"},
      {"backtick", "tick`.wav", "TICK`.WAV"},
      {"long base", "longfilename.wav", ""},
      {"long extension", "file.wave", ""},
      {"space", "my file.wav", ""},
      {"two dots", "a.b.c", ""},
      {"leading dot", ".hidden", ""},
      {"trailing dot", "name.", ""},
      {"plus sign", "a+b.wav", ""},
      {"utf-8", "caf\xc3\xa9.wav", ""},
      {"empty", "", ""},
      {"dot", ".", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::ShortNameOf(c.host), c.shortName) << c.label;
}

// The base is cut to its first eight characters and the extension to three, with the case left as
// it came: LONGFILENAME.WAV gives LONGFILE.WAV. A dot with nothing after it is dropped, except in
// "." and "..", and neither a wildcard nor a name with two dots is changed.
TEST(DosCutTo83, CutsBaseAndExtensionAsDosDoes) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"LONGFILENAME.WAV", "LONGFILE.WAV"},
      {"a.wave", "a.wav"},
      {"short", "short"},
      {"abcdefghij", "abcdefgh"},
      {"name.", "name"},
      {".", "."},
      {"..", ".."},
      {"x.y.z", "x.y.z"},
      {"*.wav", "*.wav"},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::CutTo83(c.in), c.out) << c.in;
}

// Lower case counts as valid here, so a name can pass without being in the upper-case form that
// ShortNameOf returns. Wildcards fail, although CutTo83 lets them through, and so do an empty
// base, a second dot and bytes outside ASCII.
TEST(DosValidName, ChecksCharactersAndShape) {
  for (const char* ok : {"DING.WAV", "ding.wav", "A", "{A}~$.!@#", "12345678.123", "X~1"})
    EXPECT_TRUE(dos::IsValidDosName(ok)) << ok;
  for (const char* bad :
       {"", ".WAV", "MY FILE.WAV", "A+B.WAV", "A.B.C", "*.WAV", "A?.WAV", "CAF\xc3\x89", "A\"B"})
    EXPECT_FALSE(dos::IsValidDosName(bad)) << bad;
}

// The parts of an alias that can be read off the host name; the three hash characters between them
// are matched only by their kind.
struct AliasShape {
  const char* label;
  const char* host;
  const char* prefix;     // before the tilde
  const char* extension;  // after the hash, with its dot
};

// Characters that DOS does not allow are dropped before the cut, so "My Drum Loop" gives MYDR and
// "c d e f" gives CDE. A base with no usable character leaves nothing before the tilde. Four
// characters, the tilde and three of hash fill the eight of a DOS base.
TEST(DosAliases, TakeBaseCharactersHashAndLastExtension) {
  testsupport::TempDrives world;
  const AliasShape cases[] = {
      {"long name", "longfilename.wav", "LONG", ".WAV"},
      {"spaces", "My Drum Loop.wav", "MYDR", ".WAV"},
      {"utf-8", "\xe6\x97\xa5\xe6\x9c\xac.wav", "", ".WAV"},
      {"leading dot", ".hidden", "HIDD", ""},
      {"several dots", "archive.tar.gz", "ARCH", ".GZ"},
      {"trailing dot", "name.", "NAME", ""},
      {"spaces in extension", "a b.c d e f", "AB", ".CDE"},
  };
  // The folder is filled before the first name is asked for, so the names are settled among the
  // same seven files throughout.
  for (const auto& c : cases) world.WriteFile(std::string("c/shapes/") + c.host, "x");
  std::set<std::string> seen;
  for (const auto& c : cases) {
    std::string alias = dostest::DosNameOf(world.Host("c/shapes"), c.host);
    // The dot of the extension is escaped so that it matches only a dot: ".WAV" becomes "\.WAV".
    // The prefix goes in as it is, so a new row must keep it to letters and digits.
    std::regex shape(std::string("^") + c.prefix + "~[0-9A-Z]{3}" +
                     std::regex_replace(c.extension, std::regex("\\."), "\\.") + "$");
    EXPECT_TRUE(std::regex_match(alias, shape)) << c.label << ": " << alias;
    EXPECT_TRUE(seen.insert(alias).second) << c.label << ": alias given twice";
  }
}

TEST(DosAliases, DependOnTheHostNameAloneInEveryDirectoryAndRun) {
  testsupport::TempDrives world;
  world.WriteFile("c/one/My Drum Loop.wav", "1");
  world.WriteFile("c/two/other stuff.wav", "2");
  world.WriteFile("c/two/My Drum Loop.wav", "3");
  // Pinned: a fixed hash keeps aliases stored by users (settings, scripts)
  // valid from one run to the next.
  EXPECT_EQ(dostest::DosNameOf(world.Host("c/one"), "My Drum Loop.wav"), "MYDR~M2H.WAV");
  // The neighbour in this folder differs from the one above, yet the alias is the same, since
  // nothing else here wants it.
  EXPECT_EQ(dostest::DosNameOf(world.Host("c/two"), "My Drum Loop.wav"), "MYDR~M2H.WAV");
}

// Without a look at the files, the byte-wise smallest of case twins keeps
// the plain name; in a folder, the oldest does, whatever its case.
TEST(DosAliases, CaseTwinsLeaveThePlainNameToTheOldest) {
  // Listed in the order they are created below, which puts the byte-wise smallest last, so that
  // the two rules pick different winners.
  const std::vector<std::string_view> twins{"Ding.wav", "ding.wav", "DING.WAV"};
  // Upper-case letters come before lower-case ones in ASCII, so DING.WAV is the smallest of the
  // three and wins at index 2.
  EXPECT_EQ(dos::detail::AssignDosNames(twins)[2], "DING.WAV");

  testsupport::TempDrives world;
  const std::string dir = world.MakeDir("c/t");
  for (std::string_view n : twins) {
    // Waiting here gives the files distinct birth times; if two shared one, age could not decide
    // between them.
    testsupport::AfterEveryBirthIn(dir);
    world.WriteFile("c/t/" + std::string(n), std::string(n));
  }
  EXPECT_EQ(dostest::DosNameOf(dir, "Ding.wav"), "DING.WAV");
  std::string a = dostest::DosNameOf(dir, "ding.wav"), b = dostest::DosNameOf(dir, "DING.WAV");
  // The two younger twins would be valid DOS names by themselves, but the plain name is taken, so
  // they get aliases of the usual shape.
  EXPECT_TRUE(std::regex_match(a, std::regex("^DING~[0-9A-Z]{3}\\.WAV$"))) << a;
  EXPECT_TRUE(std::regex_match(b, std::regex("^DING~[0-9A-Z]{3}\\.WAV$"))) << b;
  EXPECT_NE(a, b);
  // Each name reaches its own file.
  for (std::string_view n : twins) {
    // Going back from the DOS name to the host path shows that listing and lookup agree on the
    // owner of a name.
    const dos::Result<std::string> host =
        dos::ResolveExisting("C:\\T\\" + dostest::DosNameOf(dir, std::string(n)));
    ASSERT_EQ(host.error, 0) << n;
    EXPECT_EQ(host.value, dir + "/" + std::string(n));
  }
}

// Two host names whose first aliases are the same.
std::pair<std::string, std::string> CollidingPair() {
  // Maps an alias to the first name that gave it. The search has no bound but must end: with a
  // fixed prefix and extension, three characters out of 36 allow 46,656 aliases, so a repeat comes
  // by the 46,657th name at the latest.
  std::map<std::string, std::string> byAlias;
  for (int i = 0;; ++i) {
    std::string name = "Recording " + std::to_string(i) + ".wav";
    std::string alias = dos::detail::AliasOf(name, 3, 0);
    // emplace leaves an existing entry alone, so when fresh is false it->second is still the
    // earlier name with this alias.
    auto [it, fresh] = byAlias.emplace(alias, name);
    if (!fresh) return {std::min(it->second, name), std::max(it->second, name)};
  }
}

TEST(DosAliases, ACollisionIsBrokenTheSameWayWhateverTheOrder) {
  auto [first, second] = CollidingPair();
  const std::string shared = dos::detail::AliasOf(first, 3, 0);
  // The views point into first and second, which must outlive both lists.
  std::vector<std::string_view> forward{first, second}, backward{second, first};
  auto f = dos::detail::AssignDosNames(forward);
  auto b = dos::detail::AssignDosNames(backward);
  EXPECT_EQ(f[0], shared) << "the byte-wise smaller host name keeps the first alias";
  EXPECT_NE(f[1], shared);
  // The indexes cross because backward lists the same names the other way round: b[1] and f[0]
  // both belong to first.
  EXPECT_EQ(b[1], f[0]);
  EXPECT_EQ(b[0], f[1]);

  testsupport::TempDrives world;
  world.WriteFile("c/col/" + first, "first");
  // The byte-wise smaller name is also made the older, so the rule with ages picks the same winner
  // as the one without.
  testsupport::AfterEveryBirthIn(world.Host("c/col"));
  world.WriteFile("c/col/" + second, "second");
  for (const auto& n : {first, second}) {
    const dos::Result<std::string> host =
        dos::ResolveExisting("C:\\COL\\" + dostest::DosNameOf(world.Host("c/col"), n));
    ASSERT_EQ(host.error, 0);
    EXPECT_EQ(host.value, world.Host("c/col/" + n));
  }
}

TEST(DosAliases, NeverTakeTheNameOfAPlainEntry) {
  testsupport::TempDrives world;
  // The plain file is given the very name that the long one would get in a folder of its own.
  const std::string alias = dos::detail::AliasOf("My Drum Loop.wav", 3, 0);
  world.WriteFile("c/p/" + alias, "plain");
  // The plain file must be the older one: age settles who keeps a name, and a younger plain file
  // could lose it to the alias.
  testsupport::AfterEveryBirthIn(world.Host("c/p"));
  world.WriteFile("c/p/My Drum Loop.wav", "long");
  EXPECT_EQ(dostest::DosNameOf(world.Host("c/p"), alias), alias);
  std::string other = dostest::DosNameOf(world.Host("c/p"), "My Drum Loop.wav");
  EXPECT_NE(other, alias);
  const dos::Result<std::string> host = dos::ResolveExisting("C:\\P\\" + other);
  ASSERT_EQ(host.error, 0);
  EXPECT_EQ(host.value, world.Host("c/p/My Drum Loop.wav"));
}

// The DOS names of one folder as they were handed out before the names were
// kept per folder: stored settings and users' habits rely on them, so they
// never change. Plain names, case twins, long and non-ASCII names, names
// whose first aliases collide (two pairs and a triple) and a plain name that
// is another name's first alias.
struct AliasCase {
  const char* host;
  const char* dos;
};
// The expected names are literal text, not computed with AliasOf, so a change to the hash or to
// the probing shows up here. In the last two rows TAKE~W14.WAV keeps its own name, and "Taken
// Alias.wav", whose first alias that is, has moved on to TAKE~1HM.WAV.
const AliasCase kFixtureAliases[] = {
    {"ding.wav", "DING~PD9.WAV"},
    {"DING.WAV", "DING.WAV"},
    {"Ding.wav", "DING~B7X.WAV"},
    {"README", "README"},
    {"12345678.123", "12345678.123"},
    {"longfilename.wav", "LONG~7I6.WAV"},
    {"file.wave", "FILE~Q7I.WAV"},
    {"My Drum Loop.wav", "MYDR~M2H.WAV"},
    {"my drum loop.wav", "MYDR~VBT.WAV"},
    {"a.b.c", "AB~V27.C"},
    {".hidden", "HIDD~EG5"},
    {".config.ini", "CONF~FDR.INI"},
    {"name.", "NAME~248"},
    {"a+b.wav", "AB~BN1.WAV"},
    {"caf\xc3"
     "\xa9"
     ".wav",
     "CAF~RG9.WAV"},
    {"\xe6"
     "\x97"
     "\xa5"
     "\xe6"
     "\x9c"
     "\xac"
     "\xe8"
     "\xaa"
     "\x9e"
     ".wav",
     "~J17.WAV"},
    {"Kick.wav", "KICK.WAV"},
    {"kick.WAV", "KICK~XUR.WAV"},
    {"Snare Drum 01.wav", "SNAR~TWD.WAV"},
    {"Snare Drum 02.wav", "SNAR~WGW.WAV"},
    {"Snare Drum 03.wav", "SNAR~L03.WAV"},
    {"A long recorded sound number 1.wav", "ALON~WGH.WAV"},
    {"A long recorded sound number 2.wav", "ALON~Q5W.WAV"},
    {"...", "~7IX"},
    {"~tilde~.wav", "~TILDE~.WAV"},
    {"x", "X"},
    {"THISISAVERYLONGNAMEWITHOUTSPACES", "THIS~OG0"},
    {"ext.longext", "EXT~SUJ.LON"},
    {"space .wav", "SPAC~137.WAV"},
    {"tab\x09"
     "name.wav",
     "TABN~5J4.WAV"},
    {"semi;colon.wav", "SEMI~Q1Z.WAV"},
    {"plus+.wav", "PLUS~J1U.WAV"},
    {"[bracket].wav", "BRAC~ZX1.WAV"},
    {"Recording 279.wav", "RECO~PHM.WAV"},
    {"Recording 297.wav", "RECO~QTV.WAV"},
    {"Recording 151.wav", "RECO~02T.WAV"},
    {"Recording 748.wav", "RECO~JOF.WAV"},
    {"Recording 3445.wav", "RECO~5PB.WAV"},
    {"Recording 884.wav", "RECO~9O2.WAV"},
    {"Recording 1058.wav", "RECO~B0C.WAV"},
    {"TAKE~W14.WAV", "TAKE~W14.WAV"},
    {"Taken Alias.wav", "TAKE~1HM.WAV"},
};

TEST(DosAliases, AFixtureFolderKeepsTheNamesItAlwaysHad) {
  std::vector<std::string_view> forward, backward;
  for (const AliasCase& c : kFixtureAliases) forward.emplace_back(c.host);
  // Reversed, the name at i moves to n - 1 - i, which is where b is read below.
  backward.assign(forward.rbegin(), forward.rend());
  const auto f = dos::detail::AssignDosNames(forward);
  const auto b = dos::detail::AssignDosNames(backward);
  const size_t n = forward.size();
  for (size_t i = 0; i < n; ++i) {
    EXPECT_EQ(f[i], kFixtureAliases[i].dos) << kFixtureAliases[i].host;
    EXPECT_EQ(b[n - 1 - i], kFixtureAliases[i].dos) << kFixtureAliases[i].host;
  }

  // The same names read from a real folder, and each found by its name.
  // Made in host-name order, so that of two names that want one DOS name the
  // older is also the one the rule without ages picks.
  testsupport::TempDrives world;
  std::vector<std::string> byHostName;
  for (const AliasCase& c : kFixtureAliases) byHostName.emplace_back(c.host);
  // std::string compares bytes as unsigned values, so names that start with a UTF-8 byte come last
  // and upper case precedes lower: DING.WAV, Ding.wav, ding.wav.
  std::sort(byHostName.begin(), byHostName.end());
  const std::string fixDir = world.MakeDir("c/fix");
  for (const std::string& host : byHostName) {
    // Without the wait several files could share a birth time, and the creation order would no
    // longer settle who is older.
    testsupport::AfterEveryBirthIn(fixDir);
    world.WriteFile("c/fix/" + host, host);
  }
  for (const AliasCase& c : kFixtureAliases) {
    EXPECT_EQ(dostest::DosNameOf(world.Host("c/fix"), c.host), c.dos) << c.host;
    const dos::Result<std::string> host = dos::ResolveExisting(std::string("C:\\FIX\\") + c.dos);
    ASSERT_EQ(host.error, 0) << c.dos;
    EXPECT_EQ(host.value, world.Host(std::string("c/fix/") + c.host));
  }
}

// Three hash characters allow only 46,656 aliases for one prefix, fewer than the 100,000 names, so
// more than half of them can't get a first alias and have to be given something else that is still
// valid and unique.
TEST(DosAliases, AHundredThousandLongNamesOfOnePrefixStayUniqueAndOrderFree) {
  std::vector<std::string> names;
  for (int i = 0; i < 100000; ++i)
    names.push_back("Field recording take " + std::to_string(i) + ".wav");
  std::vector<std::string_view> views(names.begin(), names.end());
  auto assigned = dos::detail::AssignDosNames(views);
  // The keys are views into names, which must stay unchanged until the end; the shuffle below
  // moves only the views.
  std::map<std::string_view, std::string> byHost;
  std::set<std::string> unique;
  for (size_t i = 0; i < names.size(); ++i) {
    ASSERT_TRUE(dos::IsValidDosName(assigned[i])) << assigned[i];
    ASSERT_TRUE(unique.insert(assigned[i]).second) << "duplicate " << assigned[i];
    byHost[views[i]] = assigned[i];
  }
  // A name whose first alias no other name of the folder wants keeps it,
  // however crowded its prefix is.
  std::map<std::string, int> wanted;
  for (const std::string& n : names) ++wanted[dos::detail::AliasOf(n, 3, 0)];
  size_t kept = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string first = dos::detail::AliasOf(names[i], 3, 0);
    // Where several names want one alias, the winner depends on the tie-break, so only uncontested
    // names are checked.
    if (wanted[first] != 1) continue;
    ASSERT_EQ(assigned[i], first) << names[i];
    ++kept;
  }
  // Fails if no name was uncontested, since the loop above would then have checked nothing.
  EXPECT_GT(kept, 0u);
  // The fixed seed makes a failure repeatable.
  std::shuffle(views.begin(), views.end(), std::mt19937(7));
  auto shuffled = dos::detail::AssignDosNames(views);
  // Looked up by host name, not by position, since the shuffle has moved the views.
  for (size_t i = 0; i < views.size(); ++i) ASSERT_EQ(shuffled[i], byHost[views[i]]) << views[i];
}

}  // namespace
