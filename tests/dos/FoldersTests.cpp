// What the DOS view keeps of a folder between two looks at it: never a
// change it could miss. A folder's time is set by hand here to stand for
// file systems with coarse time stamps (a second change in the same second
// leaves the folder's time as it was) and for the moment of the look.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/dos/Files.h"
#include "platform/dos/Folders.h"
#include "platform/dos/Internal.h"
#include "platform/dos/Leftovers.h"
#include "platform/dos/Paths.h"
#include "platform/dos/Search.h"
#include "tests/support/TempDrives.h"

namespace {

using testsupport::TempDrives;

void SetFolderTime(const std::string& hostDir, timespec mtime) {
  timespec times[2] = {{0, UTIME_OMIT}, mtime};
  ASSERT_EQ(utimensat(AT_FDCWD, hostDir.c_str(), times, 0), 0);
}

timespec FolderTime(const std::string& hostDir) {
  struct stat st {};
  EXPECT_EQ(stat(hostDir.c_str(), &st), 0);
  return st.st_mtim;
}

std::vector<std::string> Names(const std::string& dir = "C:\\LIB") {
  dos::Result<std::vector<std::string>> out = dos::ListNames(dir, {"*.*"}, 0, 0);
  if (!out.ok()) return {"error " + std::to_string(out.error)};
  return std::move(out.value);
}

class FolderSnapshots : public ::testing::Test {
 protected:
  FolderSnapshots() {
    dir = drives.MakeDir("c/lib");
    drives.WriteFile("c/lib/bell.wav", "b");
    drives.WriteFile("c/lib/ding.wav", "d");
  }
  ~FolderSnapshots() override { dos::testing::SetFolderClock(nullptr); }

  // The folder's time is `stamp`; the clock reads `sinceStamp` after it.
  void LookAt(timespec stamp, int64_t sinceStampNs) {
    SetFolderTime(dir, stamp);
    const int64_t now = int64_t(stamp.tv_sec) * 1000000000 + stamp.tv_nsec + sinceStampNs;
    dos::testing::SetFolderClock([now] {
      return timespec{time_t(now / 1000000000), long(now % 1000000000)};
    });
  }
  // Another program adds a file in the same tick: the folder's time stays.
  void AddInTheSameTick(const std::string& name) {
    const timespec stamp = FolderTime(dir);
    drives.WriteFile("c/lib/" + name, "x");
    SetFolderTime(dir, stamp);
  }

  TempDrives drives;
  std::string dir;
};

TEST_F(FolderSnapshots, ASecondChangeInTheTickOfTheReadingIsSeen) {
  struct Case {
    const char* what;
    long nanos;          // of the folder's time: 0 on a file system of whole seconds
    int64_t sinceStamp;  // when the folder is read, after its time
  };
  const Case cases[] = {
      {"whole seconds, read in the same second", 0, 400000000},
      {"whole seconds, read in the next second", 0, 1400000000},
      {"fine stamps, read in the same tick", 123456789, 2000000},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LookAt({time(nullptr) - 1000 + n, c.nanos}, c.sinceStamp);
    const std::vector<std::string> before = Names();
    const std::string added = "new" + std::to_string(n++) + ".wav";
    AddInTheSameTick(added);
    std::vector<std::string> expected = before;
    expected.push_back(added);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(dos::ResolveExisting("C:\\LIB\\" + added).error, dos::kOk);
  }
}

// Read long after its time, a snapshot stands for the folder until its key
// moves. A change whose folder time was put back to exactly what it was (as
// touch -d, tar and rsync -t do) still moves the change time, which no
// program can set: the folder is read again.
TEST_F(FolderSnapshots, AFolderPutBackInTimeIsReadAgain) {
  LookAt({time(nullptr) - 1000, 0}, 10000000000);
  EXPECT_EQ(Names(), (std::vector<std::string>{"bell.wav", "ding.wav"}));
  AddInTheSameTick("added.wav");
  EXPECT_EQ(Names(), (std::vector<std::string>{"added.wav", "bell.wav", "ding.wav"}));
  const timespec stamp = FolderTime(dir);
  ASSERT_EQ(unlink((dir + "/bell.wav").c_str()), 0);
  SetFolderTime(dir, stamp);
  EXPECT_EQ(Names(), (std::vector<std::string>{"added.wav", "ding.wav"}));
  EXPECT_EQ(dos::ResolveExisting("C:\\LIB\\BELL.WAV").error, dos::kFileNotFound);
}

// Stamps are compared to the nanosecond: a change within the same second of
// a fine-stamped folder is seen.
TEST_F(FolderSnapshots, AChangeWithinTheSameSecondIsSeen) {
  const timespec stamp{time(nullptr) - 1000, 100000000};
  LookAt(stamp, 10000000000);
  EXPECT_EQ(Names(), (std::vector<std::string>{"bell.wav", "ding.wav"}));
  drives.WriteFile("c/lib/later.wav", "x");
  SetFolderTime(dir, {stamp.tv_sec, 900000000});
  EXPECT_EQ(Names(), (std::vector<std::string>{"bell.wav", "ding.wav", "later.wav"}));
}

// The program's own changes are seen at once, even where the folder's time
// does not move (the same tick, or a file system that does not keep it).
TEST_F(FolderSnapshots, TheProgramsOwnChangesAreSeenAtOnce) {
  drives.MakeDir("c/other");
  struct Case {
    const char* what;
    std::function<int()> change;
    std::vector<std::string> lib;
  };
  auto copyTo = [](const std::string& name) {
    const dos::Result<int> fd = dos::CreateReplacement(name);
    if (!fd.ok()) return int(fd.error);
    if (write(fd.value, "copy", 4) != 4) {
      (void)dos::AbandonReplacement(fd.value);
      return int(dos::kDiskFull);
    }
    return int(dos::CommitReplacement(fd.value, false));
  };
  const Case cases[] = {
      {"rename",
       [] { return dos::RenameEntry("C:\\LIB\\BELL.WAV", "C:\\LIB\\Gong.wav"); },
       {"ding.wav", "gong.wav"}},
      {"delete", [] { return dos::DeleteEntry("C:\\LIB\\GONG.WAV"); }, {"ding.wav"}},
      {"copy in", [&] { return copyTo("C:\\LIB\\Chime.wav"); }, {"chime.wav", "ding.wav"}},
      {"create",
       [] {
         const dos::Result<int> fd = dos::CreateFile("C:\\LIB\\Fresh.wav");
         if (fd.ok()) (void)dos::CloseFile(fd.value);
         return int(fd.error);
       },
       {"chime.wav", "ding.wav", "fresh.wav"}},
      {"move out",
       [] { return dos::RenameEntry("C:\\LIB\\CHIME.WAV", "C:\\OTHER\\CHIME.WAV"); },
       {"ding.wav", "fresh.wav"}},
  };
  const timespec old{time(nullptr) - 1000, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LookAt(old, 10000000000);
    SetFolderTime(drives.Host("c/other"), old);
    Names();
    Names("C:\\OTHER");
    ASSERT_EQ(c.change(), dos::kOk);
    SetFolderTime(dir, old);
    SetFolderTime(drives.Host("c/other"), old);
    EXPECT_EQ(Names(), c.lib);
  }
  EXPECT_EQ(Names("C:\\OTHER"), std::vector<std::string>{"chime.wav"});
  EXPECT_EQ(dos::ResolveExisting("C:\\LIB\\GONG.WAV").error, dos::kFileNotFound);
}

// A link's kind is its target's, which changes without its folder changing:
// a dangling link (a system entry, never listed) whose target appears is
// listed at the next look, and one whose target goes is no longer listed.
TEST_F(FolderSnapshots, ALinkIsListedWhileItsTargetIsThere) {
  const std::string target = drives.Host("c/elsewhere.wav");
  ASSERT_EQ(symlink(target.c_str(), (dir + "/link.wav").c_str()), 0);
  LookAt({time(nullptr) - 1000, 0}, 10000000000);
  EXPECT_EQ(Names(), (std::vector<std::string>{"bell.wav", "ding.wav"}));
  drives.WriteFile("c/elsewhere.wav", "target");
  EXPECT_EQ(Names(), (std::vector<std::string>{"bell.wav", "ding.wav", "link.wav"}));
  ASSERT_EQ(unlink(target.c_str()), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"bell.wav", "ding.wav"}));
  // A link read while its target is there is looked at again all the same.
  drives.WriteFile("c/elsewhere.wav", "target");
  ASSERT_EQ(symlink(target.c_str(), (dir + "/again.wav").c_str()), 0);
  LookAt({time(nullptr) - 900, 0}, 10000000000);
  EXPECT_EQ(Names(), (std::vector<std::string>{"again.wav", "bell.wav", "ding.wav", "link.wav"}));
  ASSERT_EQ(unlink(target.c_str()), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"bell.wav", "ding.wav"}));
}

// The lookup table of a reading always has a free slot, so looking up a
// name that is not there ends, whatever the number of entries. A fault here
// hangs: the lookups run in a child that an alarm stops.
TEST(FolderLookups, ANameThatIsNotThereIsNotFoundInFoldersOfEverySize) {
  TempDrives drives;
  drives.MakeDir("c/lib");
  EXPECT_EXIT(
      {
        alarm(20);
        for (int n = 0; n <= 70; ++n) {
          if (n > 0) drives.WriteFile("c/lib/f" + std::to_string(n - 1), "");
          if (dos::ResolveExisting("C:\\LIB\\MISSING").error != dos::kFileNotFound) _exit(1);
        }
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

namespace {

// What a copy that died while writing left (a hidden sibling with no writer
// holding it) is never listed and is gone after the first look at its
// folder; one still being written is not listed either, and stays.
TEST(FolderLeftovers, ADeadCopysSiblingIsNeverListedAndGoesAtTheFirstLook) {
  TempDrives drives;
  const std::string dir = drives.MakeDir("c/lib");
  drives.WriteFile("c/lib/ding.wav", "d");
  const std::string dead = dir + "/" + dos::detail::NewReplacementSiblingName("big.wav");
  const std::string live = dir + "/" + dos::detail::NewReplacementSiblingName("other.wav");
  drives.WriteFile(dead.substr(drives.Root().size() + 1), "partial");
  const int writer = open(live.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  ASSERT_GE(writer, 0);
  dos::detail::HoldWriterLock(writer);

  const dos::Result<std::vector<dos::Entry>> all =
      dos::FindEntries("C:\\LIB\\*.*", dos::faAnyFile, false);
  ASSERT_EQ(all.error, dos::kOk);
  ASSERT_EQ(all.value.size(), 1u);
  EXPECT_EQ(all.value[0].hostName, "ding.wav");
  EXPECT_FALSE(drives.Exists(dead.substr(drives.Root().size() + 1)));
  EXPECT_TRUE(drives.Exists(live.substr(drives.Root().size() + 1)));
  EXPECT_EQ(Names(), std::vector<std::string>{"ding.wav"});
  close(writer);
}

}  // namespace

namespace {

// The lists shown last are the ones held: after more folders than are
// held, the one listed last is among them, and a file another program put
// under one of its names is never acted on.
TEST(FolderListings, TheListShownLastIsHeldWhenMoreFoldersAreListed) {
  TempDrives drives;
  const std::vector<std::string> folders{"a", "b", "c", "d", "e", "f", "g", "h"};
  for (const std::string& f : folders) drives.WriteFile("c/" + f + "/ding.wav", "listed");
  for (const std::string& f : folders) {
    const dos::Result<std::vector<std::string>> listed = dos::ListNames("C:\\" + f, {"*.*"}, 0, 0);
    ASSERT_EQ(listed.value, std::vector<std::string>{"ding.wav"});
  }
  for (const std::string& f : folders) {
    drives.WriteFile("c/" + f + "/new", "newcomer");
    ASSERT_EQ(
        rename(drives.Host("c/" + f + "/new").c_str(), drives.Host("c/" + f + "/ding.wav").c_str()),
        0);
  }
  for (const char* f : {"h", "g"}) {
    SCOPED_TRACE(f);
    EXPECT_EQ(dos::DeleteEntry(std::string("C:\\") + f + "\\DING.WAV"), dos::kFileNotFound);
    EXPECT_EQ(drives.ReadFile(std::string("c/") + f + "/ding.wav"), "newcomer");
  }
}

// A folder seen under two names (a drive whose root is a link to another
// drive's folder): what the program changes through one name is seen
// through the other at once, within the same action too.
TEST(FolderSnapshotsUnderTwoNames, AChangeThroughOneNameIsSeenThroughTheOther) {
  TempDrives drives("c=fixed,{root}/c\nd=fixed,{root}/d\n");
  drives.WriteFile("c/bell.wav", "b");
  ASSERT_EQ(symlink(drives.Host("c").c_str(), drives.Host("d").c_str()), 0);
  drives.StartIn("c");
  const dos::ActionScope action;
  ASSERT_EQ(Names("D:\\"), std::vector<std::string>{"bell.wav"});
  const dos::Result<int> made = dos::CreateFile("C:\\NEW.WAV");
  ASSERT_TRUE(made.ok());
  ASSERT_EQ(dos::CloseFile(made.value), dos::kOk);
  EXPECT_EQ(Names("D:\\"), (std::vector<std::string>{"bell.wav", "new.wav"}));
  ASSERT_EQ(dos::DeleteEntry("D:\\BELL.WAV"), dos::kOk);
  EXPECT_EQ(Names("C:\\"), std::vector<std::string>{"new.wav"});
}

}  // namespace
