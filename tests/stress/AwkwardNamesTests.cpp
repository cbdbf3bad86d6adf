// Host names that DOS cannot hold as they are: spaces, UTF-8, the longest
// name the host allows, names equal but for case, and a name that is
// literally another file's alias. Each is listed, selected, described,
// copied and moved through the real windows, and keeps its long name.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <set>

#include "fileops/FileOps.h"
#include "forms/Sound1.h"
#include "platform/dos/AsciiText.h"
#include "platform/dos/Dos.h"
#include "platform/dos/Paths.h"
#include "platform/dos/Search.h"
#include "platform/filectrl_model/FileCtrlModel.h"
#include "tests/stress/StressFixture.h"
#include "tests/support/FileTimes.h"

namespace stresstest {
namespace {

struct NameCase {
  const char* what;
  std::string hostName;
};

// The longest name the host allows: 255 bytes.
const std::string kLongest = std::string(251, 'L') + ".wav";

std::vector<NameCase> AwkwardNames() {
  return {
      {"spaces", "My Drum Loop.wav"},
      {"UTF-8 accents", "Caf\xc3\xa9 cr\xc3\xa8me.wav"},
      {"UTF-8 only", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.wav"},
      {"twin, mixed case", "Twin.wav"},
      {"twin, lower case", "twin.wav"},
      {"twin, upper case (its own 8.3 name)", "TWIN.WAV"},
      {"two dots", "take.2.final.wav"},
      {"two dots in a row", "trailing dot..wav"},
  };
}

// The listed (lower-case DOS) name of every host name of a folder.
std::map<std::string, std::string> ListedNames(const std::string& hostDir) {
  const dos::Result<std::vector<dos::Entry>> entries = dos::ListHostDirectory(hostDir, false);
  EXPECT_EQ(entries.error, dos::kOk);
  std::map<std::string, std::string> out;
  for (const dos::Entry& e : entries.value) out[e.hostName] = dos::ascii::Lower(e.dosName);
  return out;
}

class AwkwardNamesTest : public StressTest {
 protected:
  // C:\NAMES with every awkward name, each with contents of its own and
  // each born after the one before, and one more file, added later, whose
  // 8.3 host name is the alias the spaced name has. C:\COPIES and C:\MOVED
  // empty.
  void MakeWorld() {
    MakeDrives();
    const std::string names = drives->MakeDir("c/names");
    for (const NameCase& c : AwkwardNames()) {
      testsupport::AfterEveryBirthIn(names);
      drives->WriteFile("c/names/" + c.hostName, c.what);
    }
    drives->WriteFile("c/names/" + kLongest, "the longest name");
    taken = ListedNames(names).at("My Drum Loop.wav");
    testsupport::AfterEveryBirthIn(names);
    drives->WriteFile("c/names/" + taken, "owns the alias");
    drives->MakeDir("c/copies");
    drives->MakeDir("c/moved");
  }
  std::string taken;  // the 8.3 host name that is an older file's alias
};

TEST_F(AwkwardNamesTest, EachNameIsListedWithAnAliasOfItsOwn) {
  MakeWorld();
  CreateWindows("c/names");
  const auto listed = ListedNames(drives->Host("c/names"));
  ASSERT_EQ(listed.size(), AwkwardNames().size() + 2);
  // A name stays with the file that had it first: the newcomer whose 8.3
  // host name is an older file's alias gets an alias of its own, and of
  // the twins the first made keeps the plain name.
  EXPECT_EQ(listed.at("My Drum Loop.wav"), taken) << "the alias moved to a newcomer";
  EXPECT_NE(listed.at(taken), taken);
  EXPECT_EQ(listed.at("Twin.wav"), "twin.wav");

  std::set<std::string> expected;
  for (const auto& [host, dosName] : listed) expected.insert(dosName);
  const auto& items = frmSound->filMain->Items();
  EXPECT_EQ(std::set<std::string>(items.begin(), items.end()), expected);
  EXPECT_EQ(items.size(), expected.size()) << "a name listed twice";
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: " + std::to_string(expected.size()));
  for (const std::string& item : items) {
    EXPECT_LE(item.size(), 12u) << item;
    EXPECT_TRUE(dos::IsValidDosName(dos::ascii::Lower(item))) << item;
  }
  EXPECT_TRUE(messages.empty());
}

// One name at a time: clicked, described with its own size, copied into
// a folder of its own and then moved into another through the destination
// dialog (twins into one folder are a test of their own).
// The long name arrives both times, and nothing but the named file changes.
TEST_F(AwkwardNamesTest, EachNameIsSelectedDescribedCopiedAndMovedKeepingItsLongName) {
  MakeWorld();
  CreateWindows("c/names");
  std::vector<NameCase> cases = AwkwardNames();
  cases.push_back({"the 8.3 name that is an alias elsewhere", taken});

  for (size_t n = 0; n < cases.size(); ++n) {
    const NameCase& c = cases[n];
    SCOPED_TRACE(c.what);
    const std::string copies = "copies" + std::to_string(n);
    const std::string moved = "moved" + std::to_string(n);
    drives->MakeDir("c/" + copies);
    drives->MakeDir("c/" + moved);
    const auto listed = ListedNames(drives->Host("c/names"));
    const std::string item = listed.at(c.hostName);
    const std::string bytes = drives->ReadFile("c/names/" + c.hostName);
    // Every name arrives as it is on the host, byte for byte: a long name
    // and an 8.3 name in any case alike.
    const std::string arrives = c.hostName;
    const TreePicture before = PictureOf(drives->Root() + "/c");
    messages.clear();

    ClickInMain(item);
    EXPECT_EQ(InfoFirstLine(), "Filename: " + item);
    EXPECT_EQ(InfoLastLine(), "Filesize: " + std::to_string(bytes.size()) + " bytes");

    CopyThroughDialog("c:\\" + copies);
    EXPECT_FALSE(leftOpen) << (ErrorReports().empty() ? "" : ErrorReports().front());
    TreePicture expected = before;
    expected[copies + "/" + arrives] = before.at("names/" + c.hostName);
    EXPECT_EQ(Differences(expected, PictureOf(drives->Root() + "/c")), "") << "after the copy";

    ClickInMain(item);
    MoveThroughDialog("c:\\" + moved);
    EXPECT_FALSE(leftOpen) << (ErrorReports().empty() ? "" : ErrorReports().front());
    expected.erase("names/" + c.hostName);
    expected[moved + "/" + arrives] = before.at("names/" + c.hostName);
    EXPECT_EQ(Differences(expected, PictureOf(drives->Root() + "/c")), "") << "after the move";
    EXPECT_EQ(IndexInMain(item), -1) << "still listed after the move";
    EXPECT_EQ(frmSound->lblNumWavs->Caption(),
              "Total wav's: " + std::to_string(frmSound->filMain->Count()));
  }
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 1") << "only the longest is left";
}

// The longest host name: listed and described like the others, and a copy
// must arrive under that same name.
TEST_F(AwkwardNamesTest, TheLongestHostNameIsCopiedAndMovedKeepingIt) {
  MakeWorld();
  CreateWindows("c/names");
  const std::string item = ListedNames(drives->Host("c/names")).at(kLongest);
  ClickInMain(item);
  EXPECT_EQ(InfoFirstLine(), "Filename: " + item);
  EXPECT_EQ(InfoLastLine(), "Filesize: 16 bytes");
  const TreePicture before = PictureOf(drives->Root() + "/c");

  CopyThroughDialog("c:\\copies");
  const auto reports = ErrorReports();
  // A name that uses all of a host name must still be created, whatever
  // the copy needs beside it while it is under way.
  EXPECT_EQ(reports, std::vector<std::string>{}) << "the copy of the longest name failed";
  EXPECT_FALSE(leftOpen) << (reports.empty() ? "" : reports.front());
  TreePicture expected = before;
  expected["copies/" + kLongest] = before.at("names/" + kLongest);
  EXPECT_EQ(Differences(expected, PictureOf(drives->Root() + "/c")), "");

  // Copied again, it replaces the first copy in its place.
  messages.clear();
  ClickInMain(item);
  CopyThroughDialog("c:\\copies");
  EXPECT_EQ(ErrorReports(), std::vector<std::string>{}) << "the second copy failed";
  EXPECT_FALSE(leftOpen);
  EXPECT_EQ(Differences(expected, PictureOf(drives->Root() + "/c")), "") << "after the second copy";

  ClickInMain(item);
  MoveThroughDialog("c:\\moved");
  EXPECT_FALSE(leftOpen) << (ErrorReports().empty() ? "" : ErrorReports().back());
  expected.erase("names/" + kLongest);
  expected["moved/" + kLongest] = before.at("names/" + kLongest);
  EXPECT_EQ(Differences(expected, PictureOf(drives->Root() + "/c")), "");
}

// Twins copied one after the other into one folder arrive under their DOS
// names, each carrying its own host name and bytes: TWIN.WAV first (listed
// under an alias, as the youngest twin), then twin.wav; Twin.wav, the
// oldest, is listed as TWIN.WAV, so its copy replaces the entry that answers
// to that name there, as a copy over an existing name does.
TEST_F(AwkwardNamesTest, TwinsCopiedIntoOneFolderFollowTheirDosNames) {
  MakeWorld();
  CreateWindows("c/names");
  const auto listed = ListedNames(drives->Host("c/names"));
  for (const char* host : {"TWIN.WAV", "twin.wav", "Twin.wav"}) {
    SCOPED_TRACE(host);
    ClickInMain(listed.at(host));
    CopyThroughDialog("c:\\copies");
    EXPECT_FALSE(leftOpen) << (ErrorReports().empty() ? "" : ErrorReports().front());
  }
  const TreePicture names = PictureOf(drives->Host("c/names"));
  const TreePicture copies = PictureOf(drives->Host("c/copies"));
  EXPECT_EQ(copies,
            (TreePicture{{"Twin.wav", names.at("Twin.wav")}, {"twin.wav", names.at("twin.wav")}}))
      << Differences(names, copies);
}

}  // namespace
}  // namespace stresstest
