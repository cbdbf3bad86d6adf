// A DOS name stays with the file it was given to: kept from one reading of a
// folder to the next, and settled by age where two files want one name, so a
// file added later never takes the name of one that was there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/dos/Files.h"
#include "platform/dos/Internal.h"
#include "platform/dos/Paths.h"
#include "platform/dos/Search.h"
#include "tests/dos/DosTestUtil.h"
#include "tests/support/FileTimes.h"
#include "tests/support/TempDrives.h"

namespace {

using dos::detail::AliasOf;
using dos::detail::AssignDosNames;
using dos::detail::EntryAge;
using dos::detail::NameHistory;
using dos::detail::ShortName;

// Two names of one pattern whose first aliases are the same, the byte-wise
// smaller first.
std::pair<std::string, std::string> Colliding(const std::string& stem) {
  std::map<std::string, std::string> byAlias;
  for (int i = 0;; ++i) {
    std::string name = stem + std::to_string(i) + ".wav";
    auto [it, fresh] = byAlias.emplace(AliasOf(name, 3, 0), name);
    if (!fresh) return {std::min(it->second, name), std::max(it->second, name)};
  }
}

// Ages given by a table: entry i is born at ages[i].
NameHistory ByAge(const std::vector<int64_t>& born) {
  NameHistory h;
  h.ageOf = [born](uint32_t i) { return EntryAge{born[i], 1000 + i}; };
  return h;
}

ShortName Short(const std::string& s) {
  ShortName n;
  std::copy(s.begin(), s.end(), n.text);
  n.len = uint8_t(s.size());
  return n;
}

TEST(DosNameHistory, OfTwoNamesWantingOneAliasTheOlderKeepsIt) {
  const auto [small, large] = Colliding("Take ");
  const std::string shared = AliasOf(small, 3, 0);
  const std::vector<std::string_view> names{small, large};
  // Without ages the smaller host name keeps it; with ages, the older.
  EXPECT_EQ(AssignDosNames(names)[0], shared);
  EXPECT_EQ(AssignDosNames(names, ByAge({2, 1}))[1], shared);
  EXPECT_EQ(AssignDosNames(names, ByAge({1, 2}))[0], shared);
  const auto twins = AssignDosNames({"ding.wav", "DING.WAV"}, ByAge({1, 2}));
  EXPECT_EQ(twins[0], "DING.WAV");
  EXPECT_NE(twins[1], "DING.WAV");
}

// The name a file reached by probing is its own: a newer file whose first
// alias it is probes on, though no other name wants that alias first.
// Where a file system keeps no birth times (a network drive), the lower
// inode is the older file: a server hands them out as files come.
TEST(DosNameHistory, WithoutBirthTimesTheLowerInodeKeepsTheName) {
  const auto [small, large] = Colliding("Take ");
  const std::string shared = AliasOf(small, 3, 0);
  const std::vector<std::string_view> names{small, large};
  for (const bool smallIsOlder : {true, false}) {
    SCOPED_TRACE(smallIsOlder ? "the smaller name's inode is lower" : "the larger name's is");
    NameHistory h;
    h.ageOf = [smallIsOlder](uint32_t i) {
      return EntryAge{-1, (i == 0) == smallIsOlder ? 100u : 200u};
    };
    EXPECT_EQ(AssignDosNames(names, h)[smallIsOlder ? 0 : 1], shared);
  }
}

TEST(DosNameHistory, ANewcomerNeverTakesAnAliasAnOlderFileProbedTo) {
  const auto [small, large] = Colliding("Field ");
  const std::vector<std::string_view> pair{small, large};
  const std::string probed = AssignDosNames(pair)[1];
  ASSERT_NE(probed, AliasOf(large, 3, 0));
  std::string newcomer;
  for (int i = 0; newcomer.empty(); ++i) {
    const std::string n = large.substr(0, 5) + "newcomer " + std::to_string(i) + ".wav";
    if (AliasOf(n, 3, 0) == probed) newcomer = n;
  }
  const std::vector<std::string_view> three{small, large, newcomer};
  // Without ages the newcomer's first alias goes first, as it always has.
  EXPECT_EQ(AssignDosNames(three)[2], probed);
  const auto aged = AssignDosNames(three, ByAge({1, 2, 3}));
  EXPECT_EQ(aged[0], AliasOf(small, 3, 0));
  EXPECT_EQ(aged[1], probed);
  EXPECT_NE(aged[2], probed);
  // The outcome does not depend on the order the folder lists them in.
  std::vector<size_t> order{0, 1, 2};
  do {
    std::vector<std::string_view> listed;
    std::vector<int64_t> born;
    for (size_t k : order) listed.push_back(three[k]), born.push_back(int64_t(k) + 1);
    const auto got = AssignDosNames(listed, ByAge(born));
    for (size_t p = 0; p < order.size(); ++p) EXPECT_EQ(got[p], aged[order[p]]) << listed[p];
  } while (std::next_permutation(order.begin(), order.end()));
}

// A plain name that is an older file's alias is not the newer file's: it gets
// an alias of its own.
TEST(DosNameHistory, APlainNameNeverTakesAnOlderFilesAlias) {
  const std::string alias = AliasOf("My Drum Loop.wav", 3, 0);
  const auto got = AssignDosNames({"My Drum Loop.wav", alias}, ByAge({1, 2}));
  EXPECT_EQ(got[0], alias);
  EXPECT_NE(got[1], alias);
  EXPECT_TRUE(dos::IsValidDosName(got[1])) << got[1];
}

TEST(DosNameHistory, NamesFromTheLastReadingStayWhateverTheAges) {
  const auto [small, large] = Colliding("Loop ");
  const std::string shared = AliasOf(small, 3, 0);
  std::vector<ShortName> kept{ShortName{}, Short(shared)};
  NameHistory h = ByAge({1, 2});
  h.kept = &kept;
  const auto got = AssignDosNames({small, large}, h);
  EXPECT_EQ(got[1], shared);
  EXPECT_NE(got[0], shared);
}

// A hundred thousand names of one prefix with ages: unique, and the same
// whatever order the folder lists them in.
TEST(DosNameHistory, ACrowdedFolderWithAgesIsUniqueAndOrderFree) {
  std::vector<std::string> names;
  for (int i = 0; i < 100000; ++i) names.push_back("Field take " + std::to_string(i) + ".wav");
  std::vector<int64_t> born(names.size());
  std::mt19937 random(11);
  for (auto& b : born) b = int64_t(random() % 5000);  // many share a tick
  std::vector<std::string_view> views(names.begin(), names.end());
  NameHistory h;
  h.ageOf = [&](uint32_t i) { return EntryAge{born[i], uint64_t(i)}; };
  const auto assigned = AssignDosNames(views, h);
  std::map<std::string, size_t> owner;
  for (size_t i = 0; i < names.size(); ++i)
    ASSERT_TRUE(owner.emplace(assigned[i], i).second) << "duplicate " << assigned[i];

  std::vector<uint32_t> order(names.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  std::vector<std::string_view> shuffled;
  for (uint32_t k : order) shuffled.push_back(views[k]);
  NameHistory hs;
  hs.ageOf = [&](uint32_t i) { return EntryAge{born[order[i]], uint64_t(order[i])}; };
  const auto again = AssignDosNames(shuffled, hs);
  for (size_t p = 0; p < order.size(); ++p) ASSERT_EQ(again[p], assigned[order[p]]) << shuffled[p];
}

// --- In real folders -------------------------------------------------------

class ListedFiles : public ::testing::Test {
 public:
  ListedFiles() { dir = world.MakeDir("c/a"); }

  std::vector<std::string> List() {
    dos::Result<std::vector<std::string>> out = dos::ListNames("C:\\A", {"*.*"}, 0, 0);
    EXPECT_EQ(out.error, dos::kOk);
    return std::move(out.value);
  }
  // Another program adds a file, later than every file there.
  void AddLater(const std::string& name, const std::string& bytes) {
    testsupport::AfterEveryBirthIn(dir);
    world.WriteFile("c/a/" + name, bytes);
  }
  std::string Resolve(const std::string& dosName) {
    const dos::Result<std::string> host = dos::ResolveExisting("C:\\A\\" + dosName);
    return host.ok() ? host.value.substr(host.value.rfind('/') + 1)
                     : "error " + std::to_string(host.error);
  }

  testsupport::TempDrives world;
  std::string dir;
};

// The pair of long names the folder's users met: both want KICK~DEJ.WAV.
const char* const kListed = "Kick 695.wav";
const char* const kNewcomer = "Kick 022.wav";

TEST_F(ListedFiles, ANewcomerNeverTakesTheAliasOfAListedFile) {
  ASSERT_EQ(AliasOf(kListed, 3, 0), AliasOf(kNewcomer, 3, 0));
  const std::string alias = AliasOf(kListed, 3, 0);
  world.WriteFile(std::string("c/a/") + kListed, "695");
  ASSERT_EQ(List(), std::vector<std::string>{dostest::Lower(alias)});
  AddLater(kNewcomer, "022");
  EXPECT_EQ(Resolve(alias), kListed);
  const std::vector<std::string> now = List();
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(Resolve(alias), kListed);
  // Deleting the listed name deletes the listed file.
  ASSERT_EQ(dos::DeleteEntry("C:\\A\\" + alias), dos::kOk);
  EXPECT_FALSE(world.Exists(std::string("c/a/") + kListed));
  EXPECT_EQ(world.ReadFile(std::string("c/a/") + kNewcomer), "022");
}

// A file moved in from another folder keeps its birth time, older than the
// listed file's: the listed file keeps its name all the same.
TEST_F(ListedFiles, AnOlderFileMovedInNeverTakesTheAliasOfAListedFile) {
  const std::string alias = AliasOf(kListed, 3, 0);
  world.WriteFile(std::string("c/elsewhere/") + kNewcomer, "022");
  testsupport::AfterEveryBirthIn(world.Host("c/elsewhere"));
  world.WriteFile(std::string("c/a/") + kListed, "695");
  ASSERT_EQ(List(), std::vector<std::string>{dostest::Lower(alias)});
  ASSERT_EQ(rename(world.Host(std::string("c/elsewhere/") + kNewcomer).c_str(),
                   (dir + "/" + kNewcomer).c_str()),
            0);
  EXPECT_EQ(List().size(), 2u);
  EXPECT_EQ(Resolve(alias), kListed);
}

TEST_F(ListedFiles, ANewcomerNeverTakesThePlainNameOfAListedFile) {
  world.WriteFile("c/a/ding.wav", "lower");
  ASSERT_EQ(List(), std::vector<std::string>{"ding.wav"});
  AddLater("DING.WAV", "upper");
  EXPECT_EQ(Resolve("DING.WAV"), "ding.wav");
  EXPECT_EQ(List().size(), 2u);
  EXPECT_EQ(Resolve("DING.WAV"), "ding.wav");
}

// In the next run nothing is remembered, and the file that was there first
// still keeps its name, though the newcomer sorts first.
TEST_F(ListedFiles, TheOlderFileKeepsItsNameInTheNextRun) {
  const std::string alias = AliasOf(kListed, 3, 0);
  world.WriteFile(std::string("c/a/") + kListed, "695");
  world.WriteFile("c/a/ding.wav", "lower");
  AddLater(kNewcomer, "022");
  world.WriteFile("c/a/DING.WAV", "upper");
  dos::Reset();
  EXPECT_EQ(Resolve(alias), kListed);
  EXPECT_EQ(Resolve("DING.WAV"), "ding.wav");
}

// A listed name whose file has gone reaches nothing, even when another
// file answers to the name now; once listed again, it is that file's name.
TEST_F(ListedFiles, AListedNameWhoseFileWasReplacedIsNotFound) {
  struct Case {
    const char* what;
    std::function<void(ListedFiles&)> change;
    const char* listedHost;
    const char* nowHost;
  };
  const Case cases[] = {
      {"another long name took the alias",
       [](ListedFiles& t) {
         ASSERT_EQ(unlink((t.dir + "/" + kListed).c_str()), 0);
         t.AddLater(kNewcomer, "022");
       },
       kListed, kNewcomer},
      {"the same name on another file",
       [](ListedFiles& t) {
         t.world.WriteFile("c/a/other", "new bytes");
         ASSERT_EQ(rename((t.dir + "/other").c_str(), (t.dir + "/" + kListed).c_str()), 0);
       },
       kListed, kListed},
      {"a case twin took the plain name",
       [](ListedFiles& t) {
         ASSERT_EQ(unlink((t.dir + "/ding.wav").c_str()), 0);
         t.AddLater("DING.WAV", "upper");
       },
       "ding.wav", "DING.WAV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dos::Reset();
    for (const std::string& n : {std::string(kListed), std::string(kNewcomer),
                                 std::string("ding.wav"), std::string("DING.WAV")})
      unlink((dir + "/" + n).c_str());
    world.WriteFile(std::string("c/a/") + c.listedHost, "listed");
    const std::vector<std::string> listed = List();
    ASSERT_EQ(listed.size(), 1u);
    const std::string name = dos::ascii::Upper(listed[0]);
    c.change(*this);
    // First, before any other look at the folder: what a player opens.
    EXPECT_FALSE(dos::OpenForReading("C:\\A\\" + name).ok()) << "a player would open it";
    EXPECT_EQ(Resolve(name), "error 2");
    EXPECT_EQ(dos::DeleteEntry("C:\\A\\" + name), dos::kFileNotFound);
    EXPECT_FALSE(dos::OpenFile("C:\\A\\" + name, dos::kRead).ok());
    EXPECT_NE(world.ReadFile(std::string("c/a/") + c.nowHost), "listed");
    EXPECT_TRUE(world.Exists(std::string("c/a/") + c.nowHost));
    // Listed again, the name is the new file's.
    ASSERT_EQ(List(), listed);
    EXPECT_EQ(Resolve(name), c.nowHost);
    const dos::Result<dos::OpenedFile> played = dos::OpenForReading("C:\\A\\" + name);
    ASSERT_TRUE(played.ok());
    EXPECT_EQ(played.value.hostName, c.nowHost);
    close(played.value.fd);
  }
}

}  // namespace
