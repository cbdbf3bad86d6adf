// The busy pointer: shown only for a folder reading that is late, taken
// away when it ends; and the DOS view tells it of every reading.
#include "platform/desktop/BusyPointer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/dos/Folders.h"
#include "platform/dos/Search.h"
#include "tests/support/TempDrives.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;
using desktop::BusyPointer;

// Counts the calls of the two callbacks; atomic, so that a test may read the counts while another
// thread changes them.
struct Pointer {
  std::atomic<int> shown{0}, hidden{0};
};

TEST(BusyPointer, AReadingThatEndsInTimeLeavesThePointerAlone) {
  Pointer p;
  {
    // Ten minutes is far longer than the loop takes, so no reading here can become late. The inner
    // scope destroys the object before the counts are checked.
    BusyPointer busy(
        std::chrono::minutes(10), [&] { ++p.shown; }, [&] { ++p.hidden; });
    for (int i = 0; i < 100; ++i) {
      busy.ReadingBegins();
      busy.ReadingEnds();
    }
  }
  EXPECT_EQ(p.shown, 0);
  EXPECT_EQ(p.hidden, 0);
}

TEST(BusyPointer, ALateReadingShowsItUntilItEnds) {
  Pointer p;
  BusyPointer busy(
      20ms, [&] { ++p.shown; }, [&] { ++p.hidden; });
  // The second round shows that the pointer works again after it was once shown and hidden.
  for (int round = 1; round <= 2; ++round) {
    busy.ReadingBegins();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return p.shown == round; }, 20s)) << "round " << round;
    EXPECT_EQ(p.hidden, round - 1);
    busy.ReadingEnds();
    // Checked without waiting: the hide callback has to have run by the time ReadingEnds returns.
    EXPECT_EQ(p.hidden, round);
  }
  EXPECT_EQ(p.shown, 2) << "shown once per late reading";
}

TEST(BusyPointer, TheDosViewTellsOfEveryReading) {
  testsupport::TempDrives drives;
  drives.WriteFile("c/lib/ding.wav", "d");
  std::vector<bool> told;
  dos::SetFolderReadingObserver([&](bool reading) { told.push_back(reading); });
  EXPECT_EQ(dos::ListNames("C:\\LIB", {"*.*"}, 0, 0).error, dos::kOk);
  // Taken off before the checks, since the observer refers to the local list.
  dos::SetFolderReadingObserver(nullptr);
  ASSERT_FALSE(told.empty());
  // Begin and end have to alternate, starting with a begin; the even count below means that the
  // last reading ended too.
  for (size_t i = 0; i < told.size(); ++i) EXPECT_EQ(told[i], i % 2 == 0) << i;
  EXPECT_EQ(told.size() % 2, 0u);
}

}  // namespace
