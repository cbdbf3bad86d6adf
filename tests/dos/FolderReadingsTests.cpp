// When a reading of a folder may stand for the folder, and what one reading
// must get right on its own: whose clock stamps the folder, entries listed
// without a type, a key that moves where times do not, a reading's start
// taken before it and its key before its entries, the kept readings that
// make one look per action, and a drive's medium looked at again in every
// action.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/dos/Folders.h"
#include "platform/dos/Paths.h"
#include "platform/dos/Search.h"
#include "tests/support/FuseMount.h"
#include "tests/support/TempDrives.h"

namespace {

using testsupport::FuseMount;
using testsupport::TempDrives;

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

void SetFolderTime(const std::string& hostDir, timespec mtime) {
  const timespec times[2] = {{0, UTIME_OMIT}, mtime};
  ASSERT_EQ(utimensat(AT_FDCWD, hostDir.c_str(), times, 0), 0) << hostDir;
}

std::vector<std::string> Listed(const std::string& dir) {
  dos::Result<std::vector<std::string>> out = dos::ListNames(dir, {"*.*"}, 0, 0);
  if (!out.ok()) return {"error " + std::to_string(out.error)};
  return std::move(out.value);
}

// A folder's names as the window lists them: in an action of their own.
std::vector<std::string> Look(const std::string& dir) {
  const dos::ActionScope action;
  return Listed(dir);
}

int64_t Nanos(double seconds) {
  return int64_t(seconds * 1e9);
}

// Counts the folder readings made while it lives; `onEnd` runs as each
// reading ends, before the DOS view takes what it read (a clock that moves
// during a reading).
class ReadingCount {
 public:
  explicit ReadingCount(std::function<void()> onEnd = nullptr) {
    dos::SetFolderReadingObserver([this, onEnd](bool reading) {
      if (reading) ++count_;
      if (!reading && onEnd) onEnd();
    });
  }
  ~ReadingCount() { dos::SetFolderReadingObserver(nullptr); }
  ReadingCount(const ReadingCount&) = delete;
  ReadingCount& operator=(const ReadingCount&) = delete;
  // Readings since the last call.
  int Take() { return count_.exchange(0); }

 private:
  std::atomic<int> count_{0};
};

// Undoes the clocks and the file system type a test set.
class TestSeams {
 public:
  ~TestSeams() {
    dos::testing::SetFileSystemType(0);
    dos::testing::SetFolderClock(nullptr);
    dos::testing::SetMonotonicClock(nullptr);
  }
};

// --- Whose clock stamps a folder ---------------------------------------------

// A folder on a file system stamped by another machine's clock is read again
// at the next look, however old its time; one stamped by ours is trusted
// once its time is a granularity old.
TEST(FolderClocks, FoldersOfNetworkAndUserSpaceFileSystemsAreProvisional) {
  const TestSeams seams;
  TempDrives drives;
  const std::string dir = drives.MakeDir("c/lib");
  drives.WriteFile("c/lib/bell.wav", "b");
  dos::testing::SetMonotonicClock([] { return Nanos(100.0); });
  struct Case {
    const char* what;
    unsigned long type;
    bool provisional;
  };
  const Case cases[] = {
      {"NFS", 0x6969, true},        {"SMB", 0x517B, true},        {"CIFS", 0xFF534D42, true},
      {"SMB2", 0xFE534D42, true},   {"FUSE", 0x65735546, true},   {"9P", 0x01021997, true},
      {"Ceph", 0x00C36400, true},   {"AFS", 0x5346414F, true},    {"NCP", 0x564C, true},
      {"ext4", 0xEF53, false},      {"tmpfs", 0x01021994, false}, {"FAT", 0x4d44, false},
      {"btrfs", 0x9123683E, false}, {"XFS", 0x58465342, false},
  };
  ReadingCount readings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dos::testing::SetFileSystemType(c.type);
    SetFolderTime(dir, {time(nullptr) - 1000, 0});
    ASSERT_EQ(Look("C:\\LIB"), std::vector<std::string>{"bell.wav"});
    readings.Take();
    ASSERT_EQ(Look("C:\\LIB"), std::vector<std::string>{"bell.wav"});
    EXPECT_EQ(readings.Take(), c.provisional ? 1 : 0);
  }
}

// --- Entries listed without a type -------------------------------------------

// Where a listing gives no entry types (DT_UNKNOWN), each entry is looked
// at: files, folders and hidden files are what they are.
TEST(UntypedListings, EveryEntryIsLookedAtForItsKind) {
  FuseMount::Options options;
  options.noEntryTypes = true;
  FuseMount fuse(options);
  TempDrives drives("c=fixed,{root}/c\nf=fixed," + fuse.MountPoint() + "\n");
  Write(fuse.Backing() + "/bell.wav", "b");
  Write(fuse.Backing() + "/.hidden.wav", "h");
  ASSERT_EQ(mkdir((fuse.Backing() + "/loops").c_str(), 0755), 0);
  Write(fuse.Backing() + "/loops/kick.wav", "k");
  ASSERT_EQ(symlink("bell.wav", (fuse.Backing() + "/link.wav").c_str()), 0);

  EXPECT_EQ(Look("F:\\"), (std::vector<std::string>{"bell.wav", "link.wav"}));
  const dos::Result<std::vector<dos::Entry>> all =
      dos::FindEntries("F:\\*.*", dos::faAnyFile, false);
  ASSERT_EQ(all.error, dos::kOk);
  std::vector<std::pair<std::string, int>> kinds;
  for (const dos::Entry& e : all.value) kinds.emplace_back(e.hostName, e.attr);
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds, (std::vector<std::pair<std::string, int>>{
                       {".hidden.wav", dos::faArchive | dos::faHidden},
                       {"bell.wav", dos::faArchive},
                       {"link.wav", dos::faArchive},
                       {"loops", dos::faDirectory}}));
  EXPECT_EQ(dos::ChangeDirectory("F:\\LOOPS"), dos::kOk);
  EXPECT_EQ(Look("F:\\LOOPS"), std::vector<std::string>{"kick.wav"});
}

// --- Folders whose times do not move -------------------------------------------

// On a file system whose times never move, the folder's size still does: a
// change after a trusted reading is seen, and its reading is provisional
// again.
TEST(FrozenTimes, AChangeThatMovesOnlyTheSizeIsSeen) {
  const TestSeams seams;
  FuseMount::Options options(1000000000);
  options.namesSize = true;
  FuseMount fuse(options);
  TempDrives drives("c=fixed,{root}/c\nf=network," + fuse.MountPoint() + "\n");
  Write(fuse.Backing() + "/bell.wav", "b");
  int64_t now = 0;
  dos::testing::SetMonotonicClock([&now] { return now; });
  ReadingCount readings;
  auto listAt = [&](double seconds) {
    now = Nanos(seconds);
    return Look("F:\\");
  };
  const std::vector<std::string> one{"bell.wav"}, two{"bell.wav", "ding.wav"};
  EXPECT_EQ(listAt(100.0), one);
  EXPECT_EQ(listAt(102.1), one);  // the confirming reading
  readings.Take();
  EXPECT_EQ(listAt(102.2), one);
  ASSERT_EQ(readings.Take(), 0) << "the folder was never trusted";
  Write(fuse.Backing() + "/ding.wav", "d");
  EXPECT_EQ(listAt(102.3), two);
  readings.Take();
  EXPECT_EQ(listAt(102.4), two);
  EXPECT_EQ(readings.Take(), 1) << "a changed folder was trusted on the first reading of it";
}

// --- A reading's start and its key --------------------------------------------

// A reading that takes long is judged by when it began: one that began
// within the tick of the folder's stamp (by our clock), or within a
// granularity of the first reading (by the monotonic clock, for another
// machine's folder), is not trusted however late it ends.
TEST(SlowReadings, AreJudgedByWhenTheyBegan) {
  const TestSeams seams;
  TempDrives drives;
  const std::string dir = drives.MakeDir("c/lib");
  drives.WriteFile("c/lib/bell.wav", "b");
  const std::vector<std::string> one{"bell.wav"};
  // The path is resolved from here on without a look at the drive's root:
  // the readings below are the folder's own.
  ASSERT_EQ(Look("C:\\LIB"), one);

  {
    SCOPED_TRACE("stamped by our clock");
    const timespec stamp{time(nullptr) - 1000, 123456789};
    int64_t now = int64_t(stamp.tv_sec) * 1000000000 + stamp.tv_nsec + 10000000;
    dos::testing::SetFolderClock([&now] {
      return timespec{time_t(now / 1000000000), long(now % 1000000000)};
    });
    SetFolderTime(dir, stamp);
    // Each reading takes three seconds.
    ReadingCount readings([&now] { now += 3000000000; });
    EXPECT_EQ(Look("C:\\LIB"), one);
    ASSERT_EQ(readings.Take(), 1);
    EXPECT_EQ(Look("C:\\LIB"), one);
    EXPECT_EQ(readings.Take(), 1) << "begun within the stamp's tick, and trusted";
    EXPECT_EQ(Look("C:\\LIB"), one);
    EXPECT_EQ(readings.Take(), 0);
    dos::testing::SetFolderClock(nullptr);
  }
  {
    SCOPED_TRACE("stamped by another machine's clock");
    dos::testing::SetFileSystemType(0x6969);
    // The change time of a local folder has nanoseconds: the stamps'
    // granularity is a tenth of a second.
    SetFolderTime(dir, {time(nullptr) - 1000, 0});
    int64_t now = Nanos(100.0);
    bool slow = false;
    dos::testing::SetMonotonicClock([&now] { return now; });
    ReadingCount readings([&] {
      if (slow) now += Nanos(0.025);
    });
    EXPECT_EQ(Look("C:\\LIB"), one);
    now = Nanos(100.09);
    slow = true;
    EXPECT_EQ(Look("C:\\LIB"), one);  // begun at 100.09 s, ended at 100.115 s
    slow = false;
    readings.Take();
    now = Nanos(100.12);
    EXPECT_EQ(Look("C:\\LIB"), one);
    EXPECT_EQ(readings.Take(), 1) << "a reading begun within the granularity confirmed the first";
    EXPECT_EQ(Look("C:\\LIB"), one);
    EXPECT_EQ(readings.Take(), 0);
    dos::testing::SetMonotonicClock(nullptr);
  }
}

// A change another program makes while the folder is read is seen at the
// next look: the reading's key is the folder's before its entries. (The
// FUSE folder counts as stamped by our clock here, which it is: it passes a
// local folder through.)
TEST(ChangeDuringAReading, IsSeenAtTheNextLook) {
  const TestSeams seams;
  FuseMount::Options options;
  options.addWhileListing = "late.wav";
  FuseMount fuse(options);
  TempDrives drives("c=fixed,{root}/c\nf=fixed," + fuse.MountPoint() + "\n");
  Write(fuse.Backing() + "/bell.wav", "b");
  SetFolderTime(fuse.Backing(), {time(nullptr) - 1000, 0});
  dos::testing::SetFileSystemType(0xEF53);
  ASSERT_EQ(Look("F:\\"), std::vector<std::string>{"bell.wav"});
  EXPECT_EQ(Look("F:\\"), (std::vector<std::string>{"bell.wav", "late.wav"}));
  EXPECT_EQ(dos::ResolveExisting("F:\\LATE.WAV").error, dos::kOk);
}

// --- The readings kept --------------------------------------------------------

// More folders than are kept, looked at one after the other: the reading
// just made is kept (one reading per folder and action), and every other
// folder is looked at afresh in a new action.
TEST(KeptReadings, TheNewestIsKeptAndTheOthersLookedAtAfresh) {
  TempDrives drives;
  const int kFolders = 9;
  for (int i = 0; i < kFolders; ++i) drives.WriteFile("c/f" + std::to_string(i) + "/bell.wav", "b");
  // Trusted readings: only a change moves them.
  for (int i = 0; i < kFolders; ++i)
    SetFolderTime(drives.Host("c/f" + std::to_string(i)), {time(nullptr) - 1000, 0});
  SetFolderTime(drives.Host("c"), {time(nullptr) - 1000, 0});
  ReadingCount readings;
  auto dir = [](int i) { return "C:\\F" + std::to_string(i); };
  for (int i = 0; i < kFolders - 1; ++i) {
    const dos::ActionScope look;
    ASSERT_EQ(Listed(dir(i)), std::vector<std::string>{"bell.wav"});
  }
  for (int i = 0; i < kFolders - 1; ++i)
    drives.WriteFile("c/f" + std::to_string(i) + "/new.wav", "n");
  const std::vector<std::string> two{"bell.wav", "new.wav"};
  const dos::ActionScope last;
  readings.Take();
  ASSERT_EQ(Listed(dir(kFolders - 1)), std::vector<std::string>{"bell.wav"});
  EXPECT_GE(readings.Take(), 1);
  EXPECT_EQ(Listed(dir(kFolders - 1)), std::vector<std::string>{"bell.wav"});
  EXPECT_EQ(readings.Take(), 0) << "the newest reading was not kept";
  for (int i = 0; i < kFolders - 1; ++i) EXPECT_EQ(Listed(dir(i)), two) << dir(i);
}

// --- A drive's medium --------------------------------------------------------

// Whether a drive's medium is there is looked at once an action: a disk put
// in after "not ready" is there at the next action, and one taken out is
// gone at the next.
TEST(DriveMedium, IsLookedAtAgainInEveryAction) {
  TempDrives drives("a=floppy,{root}/disk\nc=fixed,{root}/c\n");
  auto resolve = [] {
    const dos::ActionScope action;
    return dos::ResolveExisting("A:\\BELL.WAV").error;
  };
  auto enter = [] {
    const dos::ActionScope action;
    return dos::ChangeDirectory("A:\\");
  };
  EXPECT_EQ(resolve(), dos::kDriveNotReady);
  EXPECT_EQ(enter(), dos::kDriveNotReady);
  drives.WriteFile("disk/bell.wav", "b");
  EXPECT_EQ(resolve(), dos::kOk);
  EXPECT_EQ(enter(), dos::kOk);
  ASSERT_EQ(dos::ChangeDirectory("C:\\"), dos::kOk);
  ASSERT_EQ(unlink(drives.Host("disk/bell.wav").c_str()), 0);
  ASSERT_EQ(rmdir(drives.Host("disk").c_str()), 0);
  EXPECT_EQ(resolve(), dos::kDriveNotReady);
  EXPECT_EQ(enter(), dos::kDriveNotReady);
}

}  // namespace
