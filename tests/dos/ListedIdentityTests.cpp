// A name a list showed reaches the file the list showed, in the folder it
// showed, or nothing: another program that replaces the folder, swaps it or
// a folder on the way for a symbolic link, or removes the file and makes
// another under its name, never gets one of its files acted on, least of
// all one outside every drive.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/dos/Files.h"
#include "platform/dos/Folders.h"
#include "platform/dos/Internal.h"
#include "platform/dos/Paths.h"
#include "platform/dos/Search.h"
#include "tests/dos/DosTestUtil.h"
#include "tests/support/FileTimes.h"
#include "tests/support/TempDrives.h"

namespace {

namespace fs = std::filesystem;
using dos::detail::AliasOf;

// The pair of long names the folder's users met: both want KICK~DEJ.WAV.
const char* const kListed = "Kick 695.wav";
const char* const kNewcomer = "Kick 022.wav";

// Every entry under a host folder, links not followed: a file's bytes, a
// link's target, a folder's mark. Two snapshots differ when anything in
// them was written, removed, renamed or made.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::end(it); ++it) {
    const std::string rel = fs::relative(it->path(), root).string();
    if (it->is_symlink()) {
      out[rel] = "-> " + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      out[rel] = "<dir>";
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      out[rel] = bytes.str();
    }
  }
  return out;
}

void Rename(const std::string& from, const std::string& to) {
  ASSERT_EQ(rename(from.c_str(), to.c_str()), 0) << from << " -> " << to;
}
void Link(const std::string& target, const std::string& at) {
  ASSERT_EQ(symlink(target.c_str(), at.c_str()), 0) << at;
}

// Drive c holds C:\SOUNDS\DRUMS with the listed file and a plain-named
// one; a folder of the same names lies outside every drive.
class DrumsWorld {
 public:
  DrumsWorld() {
    world.MakeDir("outside/drums");
    for (const char* name : {kListed, kNewcomer, "ding.wav"})
      world.WriteFile(std::string("outside/drums/") + name, "outside");
    world.WriteFile(std::string("c/sounds/drums/") + kListed, "listed");
    world.WriteFile("c/sounds/drums/ding.wav", "listed ding");
    world.StartIn("c");
    drums = world.Host("c/sounds/drums");
    alias = dos::ascii::Upper(AliasOf(kListed, 3, 0));
  }

  std::vector<std::string> List(const std::string& folder = "C:\\SOUNDS\\DRUMS") {
    dos::Result<std::vector<std::string>> out = dos::ListNames(folder, {"*.*"}, 0, 0);
    EXPECT_EQ(out.error, dos::kOk) << folder;
    return std::move(out.value);
  }
  // A file made now is born after every entry of the folder.
  void MakeLater(const std::string& relative, const std::string& bytes) {
    const std::string host = world.Host(relative);
    fs::create_directories(host.substr(0, host.rfind('/')));
    testsupport::AfterEveryBirthIn(host.substr(0, host.rfind('/')));
    world.WriteFile(relative, bytes);
  }
  // A new C:\SOUNDS\DRUMS in place of the listed one, holding newcomers
  // under the listed names.
  void NewDrumsFolder() {
    Rename(drums, world.Host("c/old-drums"));
    MakeLater(std::string("c/sounds/drums/") + kNewcomer, "newcomer");
    world.WriteFile("c/sounds/drums/ding.wav", "newcomer ding");
  }

  testsupport::TempDrives world;
  std::string drums;
  std::string alias;
};

// The lists of a test are made as if long after the files were born: the
// clock that stamps the readings reads a minute ahead. A file made after
// the list then passes for one made before, so only tests of what must
// keep working use it.
class ListedLongAgo {
 public:
  ListedLongAgo() {
    dos::testing::SetFolderClock([] {
      timespec t;
      clock_gettime(CLOCK_REALTIME, &t);
      t.tv_sec += 60;
      return t;
    });
  }
  ~ListedLongAgo() { dos::testing::SetFolderClock(nullptr); }
  ListedLongAgo(const ListedLongAgo&) = delete;
  ListedLongAgo& operator=(const ListedLongAgo&) = delete;
};

struct Change {
  const char* what;
  std::function<void(DrumsWorld&)> make;
};

const Change kChanges[] = {
    {"the listed folder replaced by a new one", [](DrumsWorld& t) { t.NewDrumsFolder(); }},
    {"the listed folder swapped for a link outside every drive",
     [](DrumsWorld& t) {
       Rename(t.drums, t.world.Host("c/old-drums"));
       Link(t.world.Host("outside/drums"), t.drums);
     }},
    {"a folder on the way replaced by a new one with a folder of the same name",
     [](DrumsWorld& t) {
       Rename(t.world.Host("c/sounds"), t.world.Host("c/old-sounds"));
       t.MakeLater(std::string("c/sounds/drums/") + kNewcomer, "newcomer");
       t.world.WriteFile("c/sounds/drums/ding.wav", "newcomer ding");
     }},
    {"the listed folder moved outside every drive and reached by a link on the way",
     [](DrumsWorld& t) {
       Rename(t.world.Host("c/sounds"), t.world.Host("outside/sounds"));
       Link(t.world.Host("outside/sounds"), t.world.Host("c/sounds"));
     }},
    {"the listed file removed and made again under its name",
     [](DrumsWorld& t) {
       const std::string listed = t.drums + "/" + kListed;
       const std::string ding = t.drums + "/ding.wav";
       ASSERT_EQ(unlink(listed.c_str()), 0);
       ASSERT_EQ(unlink(ding.c_str()), 0);
       // ext4 hands the next file the inode number just freed: the
       // newcomers have the listed files' inodes and names.
       t.MakeLater(std::string("c/sounds/drums/") + kListed, "newcomer");
       t.world.WriteFile("c/sounds/drums/ding.wav", "newcomer ding");
     }},
    {"the listed file swapped for a link to a file outside every drive",
     [](DrumsWorld& t) {
       const std::string listed = t.drums + "/" + kListed;
       const std::string ding = t.drums + "/ding.wav";
       ASSERT_EQ(unlink(listed.c_str()), 0);
       ASSERT_EQ(unlink(ding.c_str()), 0);
       Link(t.world.Host(std::string("outside/drums/") + kListed), listed);
       Link(t.world.Host("outside/drums/ding.wav"), ding);
     }},
};

struct Action {
  const char* what;
  // The action on a listed name of C:\SOUNDS\DRUMS: its error code.
  std::function<int(const std::string& dosPath)> run;
};

int Closed(const dos::Result<int>& opened) {
  if (opened.ok()) {
    if (dos::AbandonReplacement(opened.value) != dos::kOk) (void)dos::CloseFile(opened.value);
  }
  return opened.error;
}

const Action kActions[] = {
    {"delete", [](const std::string& p) { return int(dos::DeleteEntry(p)); }},
    {"rename", [](const std::string& p) { return int(dos::RenameEntry(p, "C:\\RENAMED.WAV")); }},
    {"open to copy",
     [](const std::string& p) {
       return Closed(dos::OpenFile(p, dos::kRead | dos::kShareDenyWrite));
     }},
    {"open to write", [](const std::string& p) { return Closed(dos::OpenFile(p, dos::kWrite)); }},
    {"copy into a folder",
     [](const std::string& p) { return Closed(dos::CreateCopyReplacement(p, "C:\\")); }},
    {"play",
     [](const std::string& p) {
       const dos::Result<dos::OpenedFile> played = dos::OpenForReading(p);
       if (played.ok()) close(played.value.fd);
       return int(played.error);
     }},
    {"the facts a click shows",
     [](const std::string& p) { return int(dos::FindFirst(p, dos::faAnyFile).error); }},
    {"attributes", [](const std::string& p) { return int(dos::GetAttributes(p).error); }},
    {"resolve", [](const std::string& p) { return int(dos::ResolveExisting(p).error); }},
};

TEST(ListedIdentity, NoActionReachesAFileOtherThanTheListedOne) {
  for (const Change& change : kChanges) {
    for (const Action& action : kActions) {
      for (const bool alias : {true, false}) {
        SCOPED_TRACE(std::string(change.what) + ", " + action.what +
                     (alias ? ", alias" : ", plain"));
        // A world of its own for each: the last may have acted.
        DrumsWorld t;
        ASSERT_EQ(t.List().size(), 2u);
        change.make(t);
        const std::map<std::string, std::string> before = Snapshot(t.world.Root());
        const std::string name = alias ? t.alias : std::string("DING.WAV");
        EXPECT_EQ(action.run("C:\\SOUNDS\\DRUMS\\" + name), dos::kFileNotFound);
        EXPECT_EQ(Snapshot(t.world.Root()), before) << "the action changed the world";
      }
    }
  }
}

// The same changes made inside one action of the user's, after the folder
// was looked at for it: the action's own reading of the folder does not
// stand for a folder another program replaced.
TEST(ListedIdentity, AChangeWithinTheActionIsFoundOutToo) {
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.what);
    DrumsWorld t;
    const dos::ActionScope action;
    ASSERT_EQ(t.List().size(), 2u);
    ASSERT_TRUE(dos::FindFirst("C:\\SOUNDS\\DRUMS\\" + t.alias, dos::faAnyFile).ok());
    change.make(t);
    const std::map<std::string, std::string> before = Snapshot(t.world.Root());
    EXPECT_EQ(dos::DeleteEntry("C:\\SOUNDS\\DRUMS\\" + t.alias), dos::kFileNotFound);
    EXPECT_EQ(dos::DeleteEntry("C:\\SOUNDS\\DRUMS\\DING.WAV"), dos::kFileNotFound);
    EXPECT_EQ(Snapshot(t.world.Root()), before);
  }
}

// What another program does beside the listed file leaves it the listed
// file: a newcomer in its folder, the folder renamed back and forth, a
// change of its bytes.
TEST(ListedIdentity, TheListedFileStaysReachableThroughHarmlessChanges) {
  const Change harmless[] = {
      {"a newcomer beside it", [](DrumsWorld& t) { t.MakeLater("c/sounds/drums/new.wav", "n"); }},
      {"its folder renamed away and back",
       [](DrumsWorld& t) {
         Rename(t.drums, t.world.Host("c/sounds/elsewhere"));
         Rename(t.world.Host("c/sounds/elsewhere"), t.drums);
       }},
      {"its bytes written again",
       [](DrumsWorld& t) {
         std::ofstream(t.drums + "/" + kListed, std::ios::binary | std::ios::app) << " more";
         t.MakeLater("c/sounds/drums/new.wav", "n");
       }},
  };
  for (const Change& change : harmless) {
    SCOPED_TRACE(change.what);
    DrumsWorld t;
    const ListedLongAgo clock;
    ASSERT_EQ(t.List().size(), 2u);
    change.make(t);
    const dos::Result<dos::Entry> facts = dos::FindFirst("C:\\SOUNDS\\DRUMS\\" + t.alias, 0);
    ASSERT_TRUE(facts.ok());
    EXPECT_EQ(facts.value.hostName, kListed);
    EXPECT_EQ(dos::DeleteEntry("C:\\SOUNDS\\DRUMS\\" + t.alias), dos::kOk);
    EXPECT_FALSE(t.world.Exists(std::string("c/sounds/drums/") + kListed));
  }
}

// A folder that was a link before it was listed is the user's own
// arrangement: its files are acted on wherever the link leads.
TEST(ListedIdentity, AFolderLinkedBeforeTheListKeepsWorking) {
  DrumsWorld t;
  Rename(t.world.Host("c/sounds"), t.world.Host("outside/sounds"));
  Link(t.world.Host("outside/sounds"), t.world.Host("c/sounds"));
  const ListedLongAgo clock;
  ASSERT_EQ(t.List().size(), 2u);
  ASSERT_TRUE(dos::FindFirst("C:\\SOUNDS\\DRUMS\\DING.WAV", 0).ok());
  EXPECT_EQ(dos::RenameEntry("C:\\SOUNDS\\DRUMS\\DING.WAV", "C:\\SOUNDS\\DRUMS\\DONG.WAV"),
            dos::kOk);
  EXPECT_EQ(dos::DeleteEntry("C:\\SOUNDS\\DRUMS\\" + t.alias), dos::kOk);
  EXPECT_FALSE(t.world.Exists(std::string("outside/sounds/drums/") + kListed));
  EXPECT_EQ(t.world.ReadFile("outside/sounds/drums/DONG.WAV"), "listed ding");
}

// Once listed again, a name is the file the new list shows.
TEST(ListedIdentity, ListedAgainTheNameIsTheNewFiles) {
  DrumsWorld t;
  ASSERT_EQ(t.List().size(), 2u);
  t.NewDrumsFolder();
  ASSERT_EQ(dos::DeleteEntry("C:\\SOUNDS\\DRUMS\\" + t.alias), dos::kFileNotFound);
  ASSERT_EQ(t.List().size(), 2u);
  EXPECT_EQ(dos::DeleteEntry("C:\\SOUNDS\\DRUMS\\" + t.alias), dos::kOk);
  EXPECT_FALSE(t.world.Exists(std::string("c/sounds/drums/") + kNewcomer));
  EXPECT_EQ(t.world.ReadFile(std::string("c/old-drums/") + kListed), "listed");
}

// A window's file list and its folder list of one path are two lists: a
// folder list made of the new folder does not make the names the file list
// showed the new folder's.
TEST(ListedIdentity, AFolderListOfTheNewFolderLeavesTheFileListsNamesTheirs) {
  DrumsWorld t;
  ASSERT_EQ(t.List().size(), 2u);
  t.NewDrumsFolder();
  ASSERT_TRUE(
      dos::ListNames("C:\\SOUNDS\\DRUMS", {"*.*"}, dos::faDirectory, dos::faDirectory).ok());
  const std::map<std::string, std::string> before = Snapshot(t.world.Root());
  EXPECT_EQ(dos::DeleteEntry("C:\\SOUNDS\\DRUMS\\" + t.alias), dos::kFileNotFound);
  EXPECT_EQ(Closed(dos::CreateCopyReplacement("C:\\SOUNDS\\DRUMS\\" + t.alias, "C:\\")),
            dos::kFileNotFound);
  EXPECT_EQ(Snapshot(t.world.Root()), before);
}

// A destination folder shown in a list and then swapped for a link to a
// folder outside every drive: nothing is made there.
TEST(ListedIdentity, ADestinationSwappedForALinkIsNotWritten) {
  const struct {
    const char* what;
    std::function<int()> run;
  } writes[] = {
      {"copy into it",
       [] {
         return Closed(dos::CreateCopyReplacement("C:\\SOUNDS\\DRUMS\\DING.WAV", "C:\\DEST"));
       }},
      {"replace a file in it",
       [] {
         return Closed(dos::CreateReplacement("C:\\DEST\\DING.WAV", dos::TargetLink::kReplace));
       }},
      {"create a file in it",
       [] {
         const dos::Result<int> made = dos::CreateFile("C:\\DEST\\NEW.WAV");
         if (made.ok()) (void)dos::CloseFile(made.value);
         return int(made.error);
       }},
      {"rename into it",
       [] { return int(dos::RenameEntry("C:\\SOUNDS\\DRUMS\\DING.WAV", "C:\\DEST\\DING.WAV")); }},
  };
  for (const auto& write : writes) {
    SCOPED_TRACE(write.what);
    DrumsWorld t;
    t.world.WriteFile("c/dest/ding.wav", "dest");
    ASSERT_EQ(t.List().size(), 2u);
    ASSERT_EQ(t.List("C:\\DEST").size(), 1u);
    Rename(t.world.Host("c/dest"), t.world.Host("c/old-dest"));
    Link(t.world.Host("outside/drums"), t.world.Host("c/dest"));
    const std::map<std::string, std::string> before = Snapshot(t.world.Root());
    EXPECT_NE(write.run(), dos::kOk);
    EXPECT_EQ(Snapshot(t.world.Root()), before);
  }
}

// --- A change made inside one command, between its look and its act -------

class ChangeWhileActing : public DrumsWorld {
 public:
  ~ChangeWhileActing() { dos::testing::SetBeforeActing(nullptr); }
  // Runs `change` once, at the moment the routine has looked and not yet
  // acted.
  void OnceBeforeActing(std::function<void()> change) {
    dos::testing::SetBeforeActing([change, done = false]() mutable {
      if (done) return;
      done = true;
      change();
    });
  }
  void NewcomerOverTheListedFile() {
    world.WriteFile("c/sounds/drums/.incoming", "newcomer");
    Rename(drums + "/.incoming", drums + "/" + kListed);
  }
  void LinkOverTheListedFile() {
    Link(world.Host(std::string("outside/drums/") + kListed), drums + "/.incoming");
    Rename(drums + "/.incoming", drums + "/" + kListed);
  }
};

TEST(ChangeWhileActing, TheCommandFailsAndLeavesTheNewcomer) {
  const struct {
    const char* what;
    void (ChangeWhileActing::*change)();
    std::function<int(const std::string&)> run;
  } cases[] = {
      {"delete, a newcomer", &ChangeWhileActing::NewcomerOverTheListedFile, kActions[0].run},
      {"delete, a link", &ChangeWhileActing::LinkOverTheListedFile, kActions[0].run},
      {"rename, a newcomer", &ChangeWhileActing::NewcomerOverTheListedFile, kActions[1].run},
      {"rename, a link", &ChangeWhileActing::LinkOverTheListedFile, kActions[1].run},
      {"open to copy, a newcomer", &ChangeWhileActing::NewcomerOverTheListedFile, kActions[2].run},
      {"open to copy, a link", &ChangeWhileActing::LinkOverTheListedFile, kActions[2].run},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ChangeWhileActing t;
    ASSERT_EQ(t.List().size(), 2u);
    std::map<std::string, std::string> after;
    t.OnceBeforeActing([&] {
      (t.*c.change)();
      after = Snapshot(t.world.Root());
    });
    EXPECT_EQ(c.run("C:\\SOUNDS\\DRUMS\\" + t.alias), dos::kFileNotFound);
    EXPECT_EQ(Snapshot(t.world.Root()), after) << "the command touched what took the name";
  }
}

// A move to another drive is a copy and then a delete of its source. A
// file another program puts under the source's name while the copy is
// being named is never the source the delete removes.
TEST(ChangeWhileActing, AMovesDeleteLeavesAFileThatTookTheSourcesName) {
  ChangeWhileActing t;
  t.world.MakeDir("d");
  ASSERT_EQ(t.List().size(), 2u);
  const std::string source = "C:\\SOUNDS\\DRUMS\\" + t.alias;
  const dos::Result<int> copy = dos::CreateCopyReplacement(source, "C:\\");
  ASSERT_TRUE(copy.ok());
  ASSERT_EQ(write(copy.value, "listed", 6), 6);
  t.OnceBeforeActing([&] { t.NewcomerOverTheListedFile(); });
  ASSERT_EQ(dos::CommitReplacement(copy.value), dos::kOk);
  EXPECT_EQ(dos::DeleteEntry(source), dos::kFileNotFound);
  EXPECT_EQ(t.world.ReadFile(std::string("c/sounds/drums/") + kListed), "newcomer");
  EXPECT_EQ(t.world.ReadFile(std::string("c/") + kListed), "listed");
}

// A copy's destination entry replaced after the copy began is kept, and
// the copy fails: it replaces the file it was told of or none.
TEST(ChangeWhileActing, AReplacementKeepsAFileThatTookTheTargetsPlace) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "hidden sibling" : "unnamed file");
    ChangeWhileActing t;
    dos::testing::ForceNamedReplacements(named);
    t.world.WriteFile("c/dest/ding.wav", "dest");
    const dos::Result<int> copy =
        dos::CreateCopyReplacement("C:\\SOUNDS\\DRUMS\\DING.WAV", "C:\\DEST");
    ASSERT_TRUE(copy.ok());
    ASSERT_EQ(write(copy.value, "copy", 4), 4);
    t.OnceBeforeActing([&] {
      t.world.WriteFile("c/dest/.incoming", "newcomer");
      Rename(t.world.Host("c/dest/.incoming"), t.world.Host("c/dest/ding.wav"));
    });
    EXPECT_NE(dos::CommitReplacement(copy.value), dos::kOk);
    dos::testing::ForceNamedReplacements(false);
    EXPECT_EQ(t.world.ReadFile("c/dest/ding.wav"), "newcomer");
  }
}

}  // namespace
