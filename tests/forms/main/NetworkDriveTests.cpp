// The main window on a network drive: the folder's confirming reading is
// made while the window waits for the user, and a click while it is still
// in flight (the server holding it) shows the file's facts without waiting
// for it.
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "forms/Sound1.h"
#include "platform/dos/Folders.h"
#include "tests/forms/main/MainWindowFixture.h"
#include "tests/support/FuseMount.h"

namespace mainwindowtest {
namespace {

// Lets a held reading go after a bound, so that a window that waits for it
// ends the test with a failure instead of hanging it.
class Watchdog {
 public:
  explicit Watchdog(FuseMount& fuse)
      : thread_([this, &fuse] {
          std::unique_lock lock(mutex_);
          if (!done_.wait_for(lock, std::chrono::seconds(10), [&] { return stopped_; })) {
            fired = true;
            fuse.ReleaseReadings();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    done_.notify_all();
    thread_.join();
  }
  std::atomic<bool> fired{false};

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool stopped_ = false;
  std::thread thread_;
};

class NetworkDriveTest : public MainWindowTest {
 protected:
  long Readings() { return fuse.Requests()["opendir"]; }
  FuseMount fuse{FuseMount::Options{0, 0, true, true}};
};

TEST_F(NetworkDriveTest, AClickWhileTheConfirmationIsInFlightShowsTheFile) {
  MakeDrives("c=fixed,{root}/c\nn=network," + fuse.MountPoint() + "\n");
  drives->MakeDir("c/sounds");
  for (const char* name : {"bell.wav", "ding.wav"}) {
    FILE* f = std::fopen((fuse.MountPoint() + "/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fclose(f), 0);
  }
  CreateWindows("c/sounds", Dialogs::leftOut);
  {
    // As the user's double-click on the drive's folder.
    const dos::ActionScope enter;
    frmSound->dirMain->SetDirectory("n:\\");
  }
  ASSERT_EQ(frmSound->filMain->Directory(), "N:\\");

  fuse.HoldReadings();
  const long entered = Readings();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Readings() > entered; }, 10000))
      << "the window never began the confirmation";
  {
    const Watchdog watchdog(fuse);
    ClickInMain("ding.wav");
    EXPECT_FALSE(watchdog.fired) << "the click waited for the confirmation";
    EXPECT_FALSE(dos::testing::ConfirmationsSettled()) << "the confirmation was not in flight";
  }
  EXPECT_EQ(InfoFirstLine(), "Filename: ding.wav");
  fuse.ReleaseReadings();

  // Confirmed by the reading the click made meanwhile or by the one that
  // was held; either way the next click reads nothing.
  ASSERT_TRUE(QTest::qWaitFor([] { return dos::testing::ConfirmationsSettled(); }, 10000));
  const long before = Readings();
  ClickInMain("bell.wav");
  EXPECT_EQ(InfoFirstLine(), "Filename: bell.wav");
  EXPECT_EQ(Readings(), before);
}

}  // namespace
}  // namespace mainwindowtest
