// What another program does to a folder is seen at the next look on every
// file system users keep sounds on: the local disk, FAT (two-second stamps,
// no unnamed files) and FUSE (times from the file system's own clock),
// including two changes within one time-stamp tick of a reading.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/dos/Files.h"
#include "platform/dos/Folders.h"
#include "platform/dos/Internal.h"
#include "platform/dos/Paths.h"
#include "platform/dos/Search.h"
#include "tests/support/FuseMount.h"
#include "tests/support/TempDrives.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;
using testsupport::FatMount;
using testsupport::FuseMount;
using testsupport::TempDrives;

// Drive F is a folder of the file system under test.
class Mounted {
 public:
  virtual ~Mounted() = default;
  virtual std::string Root() const = 0;
};

class LocalDisk : public Mounted {
 public:
  LocalDisk() : dir_(std::make_unique<TempDrives>()) {}
  std::string Root() const override { return dir_->MakeDir("local"); }

 private:
  std::unique_ptr<TempDrives> dir_;
};

class OnFuse : public Mounted {
 public:
  explicit OnFuse(int stampSeconds) : fuse_(FuseMount::Options{stampSeconds, 0, false}) {}
  std::string Root() const override { return fuse_.MountPoint(); }

 private:
  FuseMount fuse_;
};

class OnFat : public Mounted {
 public:
  std::string Root() const override { return fat_.MountPoint(); }

 private:
  FatMount fat_;
};

struct FileSystem {
  const char* name;
  std::function<std::unique_ptr<Mounted>()> make;
};

const FileSystem kFileSystems[] = {
    {"local disk", [] { return std::make_unique<LocalDisk>(); }},
    {"FAT", [] { return std::make_unique<OnFat>(); }},
    {"FUSE with whole-second stamps", [] { return std::make_unique<OnFuse>(1); }},
    // Times that never move: only a rule that never trusts a first reading
    // of another machine's folder sees these changes.
    {"FUSE with stamps that never move", [] { return std::make_unique<OnFuse>(1000000000); }},
};

void Write(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  ASSERT_EQ(fclose(f), 0);
}

std::vector<std::string> Listed() {
  dos::Result<std::vector<std::string>> out = dos::ListNames("F:\\", {"*.*"}, 0, 0);
  if (!out.ok()) return {"error " + std::to_string(out.error)};
  return std::move(out.value);
}

int64_t SizeOf(const std::string& dosName) {
  const dos::Result<dos::Entry> e = dos::FindFirst("F:\\" + dosName, 0);
  return e.ok() ? e.value.size : -1;
}

struct Change {
  const char* what;
  std::function<void(const std::string& root)> make;
  std::vector<std::string> listed;
};

const Change kChanges[] = {
    {"a file added",
     [](const std::string& r) { Write(r + "/gong.wav", "g"); },
     {"bell.wav", "ding.wav", "gong.wav"}},
    {"a file removed",
     [](const std::string& r) { ASSERT_EQ(unlink((r + "/bell.wav").c_str()), 0); },
     {"ding.wav"}},
    {"a file renamed",
     [](const std::string& r) {
       ASSERT_EQ(rename((r + "/bell.wav").c_str(), (r + "/chime.wav").c_str()), 0);
     },
     {"chime.wav", "ding.wav"}},
    {"two files added one after the other",
     [](const std::string& r) {
       Write(r + "/one.wav", "1");
       Write(r + "/two.wav", "2");
     },
     {"bell.wav", "ding.wav", "one.wav", "two.wav"}},
};

TEST(OtherFileSystems, EveryChangeAnotherProgramMakesIsSeenAtTheNextLook) {
  for (const FileSystem& fs : kFileSystems) {
    SCOPED_TRACE(fs.name);
    const std::unique_ptr<Mounted> mounted = fs.make();
    const std::string root = mounted->Root();
    TempDrives drives("c=fixed,{root}/c\nf=fixed," + root + "\n");
    for (const Change& c : kChanges) {
      SCOPED_TRACE(c.what);
      for (const char* n : {"bell.wav", "ding.wav", "gong.wav", "chime.wav", "one.wav", "two.wav"})
        unlink((root + "/" + n).c_str());
      Write(root + "/bell.wav", "b");
      Write(root + "/ding.wav", "d");
      // Looked at right after its last change, and again a moment later:
      // within one tick of the folder's stamp on every file system here.
      ASSERT_EQ(Listed(), (std::vector<std::string>{"bell.wav", "ding.wav"}));
      ASSERT_EQ(Listed(), (std::vector<std::string>{"bell.wav", "ding.wav"}));
      c.make(root);
      EXPECT_EQ(Listed(), c.listed);
      for (const std::string& name : c.listed) {
        EXPECT_EQ(dos::ResolveExisting("F:\\" + name).error, dos::kOk) << name;
      }
    }
    // A file that grows between two looks shows its new size.
    Write(root + "/ding.wav", "d");
    ASSERT_EQ(SizeOf("DING.WAV"), 1);
    Write(root + "/ding.wav", "a longer sound");
    EXPECT_EQ(SizeOf("DING.WAV"), 14);
  }
}

// --- Folders stamped by another machine's clock ---------------------------

class ForeignFolder : public ::testing::Test {
 protected:
  ForeignFolder()
      : fuse(FuseMount::Options{1, 0, true}),
        drives("c=fixed,{root}/c\nf=network," + fuse.MountPoint() + "\n") {
    Write(fuse.MountPoint() + "/bell.wav", "b");
    dos::testing::SetMonotonicClock([this] { return now; });
  }
  ~ForeignFolder() override { dos::testing::SetMonotonicClock(nullptr); }

  long Readings() const {
    const auto requests = fuse.Requests();
    const auto it = requests.find("opendir");
    return it == requests.end() ? 0 : it->second;
  }
  // The folder is listed at `seconds` on the monotonic clock; how many
  // times it was read for that.
  long ListAt(double seconds, const std::vector<std::string>& expected) {
    now = int64_t(seconds * 1e9);
    const long before = Readings();
    EXPECT_EQ(Listed(), expected) << "at " << seconds << " s";
    return Readings() - before;
  }

  // Another program changes the folder, in a later tick of the server's
  // clock than the folder's stamp, as every change after a confirmed
  // reading is. (The test's monotonic clock runs ahead of the server's.)
  void AddLater(const std::string& name) {
    AfterTheStampOf(fuse.MountPoint());
    Write(fuse.MountPoint() + "/" + name, name);
  }
  // Waits (bounded) until the server's clock is past a folder's stamps.
  static void AfterTheStampOf(const std::string& dir) {
    struct stat st {};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    const time_t stamp = std::max(st.st_mtime, st.st_ctime);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return time(nullptr) > stamp; }, 2s))
        << "the clock did not move";
  }

  FuseMount fuse;
  TempDrives drives;
  int64_t now = 0;
};

// Whole-second stamps: a granularity of two seconds. Read at 0 s, the
// folder is read at every look until one at 2 s or later finds it as it was;
// from then on a look costs no reading, until the folder changes.
TEST_F(ForeignFolder, AReadingIsTrustedOnceALaterOneFindsTheFolderAsItWas) {
  const std::vector<std::string> one{"bell.wav"}, two{"bell.wav", "ding.wav"};
  EXPECT_EQ(ListAt(100.0, one), 1);
  EXPECT_EQ(ListAt(101.5, one), 1) << "provisional: read again";
  EXPECT_EQ(ListAt(102.1, one), 1) << "the confirming reading";
  EXPECT_EQ(ListAt(102.2, one), 0);
  EXPECT_EQ(ListAt(500.0, one), 0);
  AddLater("ding.wav");
  EXPECT_EQ(ListAt(500.1, two), 1);
  EXPECT_EQ(ListAt(500.2, two), 1) << "a new provisional reading";
}

// A change before the later look starts the wait afresh.
TEST_F(ForeignFolder, AChangeBeforeTheLaterLookStartsTheWaitAfresh) {
  const std::vector<std::string> one{"bell.wav"}, two{"bell.wav", "ding.wav"};
  EXPECT_EQ(ListAt(100.0, one), 1);
  AddLater("ding.wav");
  EXPECT_EQ(ListAt(102.5, two), 1);
  EXPECT_EQ(ListAt(103.0, two), 1) << "read at 102.5 s, not yet confirmed";
  EXPECT_EQ(ListAt(104.6, two), 1) << "the confirming reading";
  EXPECT_EQ(ListAt(104.7, two), 0);
}

// A path whose folder is trusted resolves without reading the drive's root
// or any parent, however they change.
TEST_F(ForeignFolder, ATrustedFolderIsReachedWithoutReadingItsParents) {
  ASSERT_EQ(mkdir((fuse.MountPoint() + "/sub").c_str(), 0755), 0);
  Write(fuse.MountPoint() + "/sub/ding.wav", "d");
  auto listSub = [&](double seconds) {
    now = int64_t(seconds * 1e9);
    const dos::Result<std::vector<std::string>> out = dos::ListNames("F:\\SUB", {"*.*"}, 0, 0);
    EXPECT_EQ(out.error, dos::kOk);
    EXPECT_EQ(out.value, std::vector<std::string>{"ding.wav"});
  };
  listSub(100.0);
  listSub(102.1);
  AddLater("gong.wav");  // the root changes: its reading is provisional again
  const long before = Readings();
  for (double at : {103.0, 103.1, 103.2}) {
    now = int64_t(at * 1e9);
    const dos::Result<std::string> host = dos::ResolveExisting("F:\\SUB\\DING.WAV");
    EXPECT_EQ(host.error, dos::kOk);
    EXPECT_EQ(host.value, fuse.MountPoint() + "/sub/ding.wav");
  }
  EXPECT_EQ(Readings() - before, 0);
}

// A trusted folder looked at through the descriptor its reading keeps is
// still looked for by its path once it was renamed or removed.
TEST_F(ForeignFolder, ATrustedFolderRenamedOrRemovedIsGoneAtTheNextLook) {
  const std::string sub = fuse.MountPoint() + "/sub";
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  Write(sub + "/ding.wav", "d");
  auto list = [&](double seconds) {
    now = int64_t(seconds * 1e9);
    return dos::ListNames("F:\\SUB", {"*.*"}, 0, 0).error;
  };
  ASSERT_EQ(list(100.0), dos::kOk);
  ASSERT_EQ(list(102.1), dos::kOk);  // trusted from here on
  AfterTheStampOf(sub);
  ASSERT_EQ(rename(sub.c_str(), (sub + "2").c_str()), 0);
  EXPECT_EQ(list(103.0), dos::kPathNotFound) << "renamed";
  ASSERT_EQ(rename((sub + "2").c_str(), sub.c_str()), 0);
  ASSERT_EQ(list(104.0), dos::kOk);
  ASSERT_EQ(list(106.5), dos::kOk);
  AfterTheStampOf(sub);
  ASSERT_EQ(unlink((sub + "/ding.wav").c_str()), 0);
  ASSERT_EQ(rmdir(sub.c_str()), 0);
  EXPECT_EQ(list(107.0), dos::kPathNotFound) << "removed";
}

// Within one action a folder is read once; the next action reads it again.
TEST_F(ForeignFolder, WithinOneActionTheFolderIsReadOnce) {
  const std::vector<std::string> one{"bell.wav"};
  {
    const dos::ActionScope action;
    EXPECT_EQ(ListAt(100.0, one), 1);
    EXPECT_EQ(ListAt(100.1, one), 0);
    EXPECT_EQ(dos::ResolveExisting("F:\\BELL.WAV").error, dos::kOk);
    EXPECT_EQ(ListAt(100.2, one), 0);
  }
  const dos::ActionScope next;
  EXPECT_EQ(ListAt(100.3, one), 1);
}

// The actions the program's start runs are part of it: the folder is read
// once for all of them. A look at a folder in one action costs nothing more
// in the same action, not even a look at the folder.
TEST_F(ForeignFolder, TheStartIsOneActionAndALookCostsNothingTwice) {
  const std::vector<std::string> one{"bell.wav"};
  {
    const dos::ActionScope starting(dos::ActionScope::kHoldsNested);
    EXPECT_EQ(ListAt(100.0, one), 1);
    {
      const dos::ActionScope windowMade;
      EXPECT_EQ(ListAt(100.1, one), 0);
    }
    const auto before = fuse.Requests();
    EXPECT_EQ(ListAt(100.2, one), 0);
    EXPECT_EQ(fuse.Requests(), before) << "a second look in one action asked the server";
  }
  {
    const dos::ActionScope click;
    EXPECT_EQ(ListAt(100.3, one), 1) << "the next action reads the provisional folder again";
  }
}

// Waits (bounded) until the clock is past a folder's stamps, so that what
// is made next is stamped later.
void PastTheStampOf(const std::string& dir) {
  struct stat st {};
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  const time_t stamp = std::max(st.st_mtime, st.st_ctime);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return time(nullptr) > stamp; }, 2s))
      << "the clock did not move";
}

// On a network drive a listed name reaches the listed file or nothing as on
// a local disk, from the looks the action makes there anyway: another
// program's new folder under the listed path, a file made again under the
// listed name or a link put in its place is never acted on.
TEST(NetworkListedFiles, ANameReachesTheListedFileOrNothing) {
  struct Replacement {
    const char* what;
    std::function<void(const std::string& drums)> make;
  };
  const Replacement changes[] = {
      {"the folder replaced",
       [](const std::string& drums) {
         ASSERT_EQ(rename(drums.c_str(), (drums + "-old").c_str()), 0);
         ASSERT_EQ(mkdir(drums.c_str(), 0777), 0);
         PastTheStampOf(drums);
         Write(drums + "/ding.wav", "newcomer");
       }},
      {"the file made again",
       [](const std::string& drums) {
         ASSERT_EQ(unlink((drums + "/ding.wav").c_str()), 0);
         PastTheStampOf(drums);
         Write(drums + "/ding.wav", "newcomer");
       }},
      {"a link in the file's place",
       [](const std::string& drums) {
         ASSERT_EQ(unlink((drums + "/ding.wav").c_str()), 0);
         ASSERT_EQ(symlink("../outside.wav", (drums + "/ding.wav").c_str()), 0);
       }},
  };
  for (const Replacement& c : changes) {
    SCOPED_TRACE(c.what);
    FuseMount fuse;
    TempDrives drives("c=fixed,{root}/c\nf=network," + fuse.MountPoint() + "\n");
    const std::string drums = fuse.MountPoint() + "/drums";
    ASSERT_EQ(mkdir(drums.c_str(), 0777), 0);
    Write(drums + "/ding.wav", "listed");
    Write(fuse.MountPoint() + "/outside.wav", "outside");
    dos::Reset();
    const dos::Result<std::vector<std::string>> listed = dos::ListNames("F:\\DRUMS", {"*.*"}, 0, 0);
    ASSERT_EQ(listed.value, std::vector<std::string>{"ding.wav"});
    c.make(drums);
    EXPECT_EQ(dos::FindFirst("F:\\DRUMS\\DING.WAV", 0).error, dos::kFileNotFound);
    EXPECT_EQ(dos::OpenFile("F:\\DRUMS\\DING.WAV", dos::kRead).error, dos::kFileNotFound);
    EXPECT_EQ(dos::DeleteEntry("F:\\DRUMS\\DING.WAV"), dos::kFileNotFound);
    struct stat st;
    EXPECT_EQ(lstat((drums + "/ding.wav").c_str(), &st), 0) << "the newcomer was deleted";
    std::ifstream outside(fuse.MountPoint() + "/outside.wav");
    std::string bytes;
    outside >> bytes;
    EXPECT_EQ(bytes, "outside");
  }
}

// A file clicked while its folder was as listed is still that file once
// another program adds one beside it: the change time the click saw tells.
TEST(NetworkListedFiles, AClickedFileIsActedOnAfterANewcomerArrives) {
  FuseMount fuse;
  TempDrives drives("c=fixed,{root}/c\nf=network," + fuse.MountPoint() + "\n");
  Write(fuse.MountPoint() + "/ding.wav", "listed");
  dos::Reset();
  ASSERT_EQ(dos::ListNames("F:\\", {"*.*"}, 0, 0).value, std::vector<std::string>{"ding.wav"});
  ASSERT_TRUE(dos::FindFirst("F:\\DING.WAV", 0).ok());
  PastTheStampOf(fuse.MountPoint());
  Write(fuse.MountPoint() + "/gong.wav", "newcomer");
  EXPECT_EQ(dos::DeleteEntry("F:\\DING.WAV"), dos::kOk);
  struct stat st;
  EXPECT_NE(lstat((fuse.MountPoint() + "/ding.wav").c_str(), &st), 0);
}

}  // namespace
