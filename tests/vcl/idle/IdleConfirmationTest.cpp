// The application's event loop confirms a folder of another machine's drive
// while it waits for input: the user's next action finds the folder trusted
// and reads none of it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/Folders.h"
#include "platform/dos/Search.h"
#include "tests/support/FuseMount.h"
#include "tests/support/TempDrives.h"

namespace {

using testsupport::FuseMount;

TEST(IdleConfirmation, TheEventLoopConfirmsAForeignFolderBeforeTheNextAction) {
  FuseMount fuse(FuseMount::Options{0, 0, true, false});
  testsupport::TempDrives drives("c=fixed,{root}/c\nf=network," + fuse.MountPoint() + "\n");
  FILE* f = fopen((fuse.MountPoint() + "/bell.wav").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(fclose(f), 0);
  auto readings = [&] { return fuse.Requests()["opendir"]; };
  auto list = [] {
    const dos::ActionScope click;
    return dos::ListNames("F:\\", {"*.*"}, 0, 0).value;
  };

  ASSERT_EQ(list(), std::vector<std::string>{"bell.wav"});
  const long provisional = readings();
  // The event loop runs, as between two clicks of the user's.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return readings() == provisional + 1 && dos::testing::ConfirmationsSettled(); }, 10000))
      << "no confirming reading while the window waited";
  const long confirmed = readings();
  EXPECT_EQ(list(), std::vector<std::string>{"bell.wav"});
  EXPECT_EQ(readings(), confirmed) << "the action after the confirmation read the folder";
}

}  // namespace
