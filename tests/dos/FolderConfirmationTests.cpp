// A folder stamped by another machine's clock is confirmed while the
// program is idle, on a thread of its own: the next action finds it trusted
// and reads nothing, a change another program made before the confirmation
// is still seen by the next action, and the actions go on while a
// confirmation is in flight, the program's own changes outdating it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/dos/Files.h"
#include "platform/dos/Folders.h"
#include "platform/dos/Paths.h"
#include "platform/dos/Search.h"
#include "tests/support/FuseMount.h"
#include "tests/support/TempDrives.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;
using testsupport::FuseMount;
using testsupport::TempDrives;
using testsupport::WaitUntil;

constexpr int kWholeSeconds = 1;
// Times that never move: a change leaves the folder's key as it was, so
// only what a reading finds tells it.
constexpr int kStampsThatNeverMove = 1000000000;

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

// Drive F on the tests' FUSE file system, with a monotonic clock the test
// sets and an event loop the test plays: it notes every wake asked for and
// says when the program is idle.
class ForeignDrive {
 public:
  explicit ForeignDrive(int stampSeconds)
      : fuse(FuseMount::Options{stampSeconds, 0, true, true}),
        drives("c=fixed,{root}/c\nf=network," + fuse.MountPoint() + "\n") {
    dos::testing::SetMonotonicClock([this] { return now.load(); });
    dos::SetConfirmationWaker([this](int64_t dueIn) {
      std::lock_guard lock(mutex_);
      wakes_.push_back(dueIn);
    });
  }
  ~ForeignDrive() {
    fuse.ReleaseReadings();
    EXPECT_TRUE(WaitUntil(dos::testing::ConfirmationsSettled, 10s));
    dos::SetConfirmationWaker(nullptr);
    dos::testing::SetMonotonicClock(nullptr);
  }

  std::string Root() const { return fuse.MountPoint(); }
  void At(double seconds) { now = int64_t(seconds * 1e9); }
  long Count(const std::string& kind) const {
    const auto requests = fuse.Requests();
    const auto it = requests.find(kind);
    return it == requests.end() ? 0 : it->second;
  }
  // Folder readings begun so far: each opens the folder once.
  long Readings() const { return Count("opendir"); }
  int64_t LastWake() {
    std::lock_guard lock(mutex_);
    return wakes_.empty() ? -1 : wakes_.back();
  }
  // The event loop has nothing to do: the confirmations due start, and the
  // test waits for them to end.
  bool Idle() {
    dos::ConfirmFoldersWhileIdle();
    return WaitUntil(dos::testing::ConfirmationsSettled, 10s);
  }
  // Waits (bounded) until the server's clock is past the folder's stamps,
  // so that a change made next moves them.
  void AfterTheStamp() const {
    struct stat st {};
    ASSERT_EQ(stat(Root().c_str(), &st), 0);
    const time_t stamp = std::max(st.st_mtime, st.st_ctime);
    ASSERT_TRUE(WaitUntil([&] { return time(nullptr) > stamp; }, 3s)) << "the clock did not move";
  }

  FuseMount fuse;
  TempDrives drives;
  std::atomic<int64_t> now{0};

 private:
  std::mutex mutex_;
  std::vector<int64_t> wakes_;
};

const std::vector<std::string> kBell{"bell.wav"};
const std::vector<std::string> kBellDing{"bell.wav", "ding.wav"};
const std::vector<std::string> kChimeDing{"chime.wav", "ding.wav"};

// Whole-second stamps: a granularity of two seconds. The event loop is
// woken for the confirmation when it is due and not before; once it is made,
// an action costs a look at the folder and no reading.
TEST(FolderConfirmation, IsMadeWhenDueAndSparesTheNextActionsItsReading) {
  ForeignDrive d(kWholeSeconds);
  Write(d.Root() + "/bell.wav", "b");
  d.At(100.0);
  ASSERT_EQ(Listed(), kBell);
  EXPECT_EQ(d.LastWake(), 2000000000) << "woken when the confirmation is due";

  long before = d.Readings();
  d.At(101.0);
  ASSERT_TRUE(d.Idle());
  EXPECT_EQ(d.Readings() - before, 0) << "idle before it is due";
  EXPECT_EQ(d.LastWake(), 1000000000) << "woken again for the rest of the wait";

  d.At(102.1);
  ASSERT_TRUE(d.Idle());
  EXPECT_EQ(d.Readings() - before, 1) << "the confirming reading";

  before = d.Readings();
  const long listingsBefore = d.Count("readdir");
  {
    const dos::ActionScope click;
    EXPECT_EQ(dos::ResolveExisting("F:\\BELL.WAV").value, d.Root() + "/bell.wav");
    EXPECT_EQ(Listed(), kBell);
  }
  d.At(102.2);
  {
    const dos::ActionScope step;
    EXPECT_EQ(Listed(), kBell);
  }
  EXPECT_EQ(d.Readings() - before, 0);
  EXPECT_EQ(d.Count("readdir") - listingsBefore, 0);
}

// A folder whose modification time was set to a whole second (a copy that
// keeps times) on a file system that stamps to the nanosecond: its change
// time tells the granularity, and the confirmation is due a tenth of a
// second later, not two seconds.
TEST(FolderConfirmation, IsDueAfterTheGranularityTheChangeTimeShows) {
  ForeignDrive d(0);
  Write(d.Root() + "/bell.wav", "b");
  const timespec times[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, d.fuse.Backing().c_str(), times, 0), 0);
  struct stat st {};
  ASSERT_EQ(stat(d.Root().c_str(), &st), 0);
  ASSERT_EQ(st.st_mtim.tv_nsec, 0);
  ASSERT_NE(st.st_ctim.tv_nsec, 0) << "the file system under the mount keeps no nanoseconds";
  d.At(100.0);
  ASSERT_EQ(Listed(), kBell);
  EXPECT_EQ(d.LastWake(), 100000000);
}

// Another program adds a file after the provisional reading and before the
// confirmation: the next action lists it. Where the folder's key moved, the
// confirmation leaves the snapshot out of date and the action reads the
// folder; where it did not (stamps that never move), only the confirming
// reading's own entries can show the file, and the action reads nothing.
TEST(FolderConfirmation, AChangeBeforeItIsSeenAtTheNextAction) {
  struct Case {
    const char* what;
    int stampSeconds;
    bool keyMoves;
  };
  for (const Case& c : {Case{"in a later tick of the server's clock", kWholeSeconds, true},
                        Case{"leaving the folder's key as it was", kStampsThatNeverMove, false}}) {
    SCOPED_TRACE(c.what);
    ForeignDrive d(c.stampSeconds);
    Write(d.Root() + "/bell.wav", "b");
    d.At(100.0);
    ASSERT_EQ(Listed(), kBell);
    if (c.keyMoves) d.AfterTheStamp();
    Write(d.Root() + "/ding.wav", "d");
    d.At(102.1);
    ASSERT_TRUE(d.Idle());
    const long before = d.Readings();
    {
      const dos::ActionScope click;
      EXPECT_EQ(Listed(), kBellDing);
      EXPECT_EQ(dos::ResolveExisting("F:\\DING.WAV").error, dos::kOk);
    }
    EXPECT_EQ(d.Readings() - before, c.keyMoves ? 1 : 0);
  }
}

// Runs the user's actions on a thread of their own, so that a test can tell
// actions that wait for the confirmation from actions that go on: true when
// they ended within the bound.
template <typename Actions>
bool EndWhileHeld(FuseMount& fuse, Actions actions) {
  std::future<void> done = std::async(std::launch::async, actions);
  const bool ended = done.wait_for(10s) == std::future_status::ready;
  // An action that waits for the held reading ends once it is let go.
  if (!ended) fuse.ReleaseReadings();
  done.get();
  return ended;
}

// The confirmation's reading is held by the server, the folder opened and
// not answered. Meanwhile the user clicks, lists, renames and lists again;
// none of it waits. The rename outdates the confirmation, and the actions
// after it end see the file under its new name.
TEST(FolderConfirmation, TheActionsGoOnWhileItIsInFlight) {
  ForeignDrive d(kWholeSeconds);
  Write(d.Root() + "/bell.wav", "b");
  Write(d.Root() + "/ding.wav", "d");
  d.At(100.0);
  ASSERT_EQ(Listed(), kBellDing);

  d.fuse.HoldReadings();
  const long before = d.Readings();
  d.At(102.1);
  dos::ConfirmFoldersWhileIdle();
  ASSERT_TRUE(WaitUntil([&] { return d.Readings() == before + 1; }, 10s))
      << "the confirmation never opened the folder";

  std::string clicked;
  std::vector<std::string> listed, renamed;
  dos::ErrorCode renaming = dos::kOk;
  EXPECT_TRUE(EndWhileHeld(d.fuse, [&] {
    {
      const dos::ActionScope click;
      clicked = dos::ResolveExisting("F:\\BELL.WAV").value;
    }
    {
      const dos::ActionScope list;
      listed = Listed();
    }
    {
      const dos::ActionScope rename;
      renaming = dos::RenameEntry("F:\\BELL.WAV", "F:\\CHIME.WAV");
    }
    {
      const dos::ActionScope list;
      renamed = Listed();
    }
  })) << "an action waited for the confirmation";
  EXPECT_FALSE(dos::testing::ConfirmationsSettled()) << "the confirmation was not held";
  EXPECT_EQ(clicked, d.Root() + "/bell.wav");
  EXPECT_EQ(listed, kBellDing);
  EXPECT_EQ(renaming, dos::kOk);
  EXPECT_EQ(renamed, kChimeDing);

  d.fuse.ReleaseReadings();
  ASSERT_TRUE(WaitUntil(dos::testing::ConfirmationsSettled, 10s));
  d.At(102.5);
  const dos::ActionScope next;
  EXPECT_EQ(Listed(), kChimeDing);
  EXPECT_EQ(dos::ResolveExisting("F:\\BELL.WAV").error, dos::kFileNotFound);
  EXPECT_EQ(dos::ResolveExisting("F:\\CHIME.WAV").error, dos::kOk);
}

// Actions and confirmations at once, with no wait between them: each round
// starts the confirmation due, renames a file (which outdates it) and lists
// the folder, which must show the rename; once the confirmations have ended
// the folder is trusted. (Under ThreadSanitizer this shows what the two
// threads share without a lock.)
TEST(FolderConfirmation, ActionsAndConfirmationsInterleave) {
  ForeignDrive d(kWholeSeconds);
  Write(d.Root() + "/bell.wav", "b");
  Write(d.Root() + "/ding.wav", "d");
  const std::vector<std::string> kDingGong{"ding.wav", "gong.wav"};
  for (int i = 0; i < 40; ++i) {
    d.At(100.0 + 2.5 * i);
    dos::ConfirmFoldersWhileIdle();
    const bool even = i % 2 == 0;
    {
      const dos::ActionScope rename;
      ASSERT_EQ(dos::RenameEntry(even ? "F:\\BELL.WAV" : "F:\\GONG.WAV",
                                 even ? "F:\\GONG.WAV" : "F:\\BELL.WAV"),
                dos::kOk)
          << "round " << i;
    }
    const dos::ActionScope list;
    ASSERT_EQ(Listed(), even ? kDingGong : kBellDing) << "round " << i;
  }
  ASSERT_TRUE(WaitUntil(dos::testing::ConfirmationsSettled, 10s));
  d.At(300.0);
  ASSERT_TRUE(d.Idle());
  const long before = d.Readings();
  const dos::ActionScope next;
  EXPECT_EQ(Listed(), kBellDing);
  EXPECT_EQ(d.Readings(), before);
}

// Holds the confirming thread once its reading is complete and not yet
// kept: the folder was read before what the test does next.
class HeldAtTheEnd {
 public:
  HeldAtTheEnd() : main_(std::this_thread::get_id()) {
    dos::SetFolderReadingObserver([this](bool reading) {
      if (reading || std::this_thread::get_id() == main_) return;
      std::unique_lock lock(mutex_);
      ended_ = true;
      changed_.notify_all();
      changed_.wait(lock, [&] { return released_; });
    });
  }
  ~HeldAtTheEnd() {
    Release();
    EXPECT_TRUE(WaitUntil(dos::testing::ConfirmationsSettled, 10s));
    dos::SetFolderReadingObserver(nullptr);
  }
  bool WaitEnded() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return ended_; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::thread::id main_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ended_ = false;
  bool released_ = false;
};

// A confirmation read before the program renamed a file, and a newer
// reading made since by an action: the confirmation's entries, which the
// folder's key cannot tell from the newer ones here, are never kept.
TEST(FolderConfirmation, OneReadBeforeTheProgramsOwnChangeIsNotKept) {
  ForeignDrive d(kStampsThatNeverMove);
  Write(d.Root() + "/bell.wav", "b");
  Write(d.Root() + "/ding.wav", "d");
  d.At(100.0);
  ASSERT_EQ(Listed(), kBellDing);
  {
    HeldAtTheEnd held;
    d.At(102.1);
    dos::ConfirmFoldersWhileIdle();
    ASSERT_TRUE(held.WaitEnded()) << "the confirmation never read the folder";
    {
      const dos::ActionScope rename;
      ASSERT_EQ(dos::RenameEntry("F:\\BELL.WAV", "F:\\CHIME.WAV"), dos::kOk);
    }
    {
      const dos::ActionScope list;
      EXPECT_EQ(Listed(), kChimeDing);
    }
  }
  d.At(102.2);
  const dos::ActionScope next;
  EXPECT_EQ(Listed(), kChimeDing);
  EXPECT_EQ(dos::ResolveExisting("F:\\BELL.WAV").error, dos::kFileNotFound);
}

}  // namespace
