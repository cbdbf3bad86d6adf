// Copies and moves onto a drive whose file system stores data only when a
// file is closed, and says there that it could not (ENOSPC, EDQUOT): the
// copy fails with "Disk full", nothing takes the destination's name, and a
// move keeps its source. A copy over a file is on the medium before it
// takes the old file's place. Drive F is the tests' FUSE file system.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fileops/FileOps.h"
#include "tests/support/FuseMount.h"
#include "tests/support/InOutErrors.h"
#include "tests/support/TempDrives.h"

namespace {

using testsupport::FuseMount;
using testsupport::TempDrives;
using testsupport::ThrowsInOutError;

const std::string kDing(3 * FileOps::ChunkSize + 11, 'd');

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

FuseMount::Options Failing(int flushError) {
  FuseMount::Options o;
  o.flushError = flushError;
  o.journal = true;
  return o;
}

class CopyToFullDrive : public ::testing::TestWithParam<int> {
 protected:
  CopyToFullDrive()
      : fuse(Failing(GetParam())), drives("c=fixed,{root}/c\nf=fixed," + fuse.MountPoint() + "\n") {
    drives.WriteFile("c/sounds/Ding.wav", kDing);
  }
  std::string OnF(const std::string& name) const { return fuse.Backing() + "/" + name; }

  FuseMount fuse;
  TempDrives drives;
};

TEST_P(CopyToFullDrive, AMoveKeepsItsSourceAndTheDestinationIsAsItWas) {
  EXPECT_THAT([] { FileOps::MoveFileTo("C:\\SOUNDS\\DING.WAV", "F:\\"); },
              ThrowsInOutError(101, "Disk full"));
  EXPECT_EQ(drives.ReadFile("c/sounds/Ding.wav"), kDing) << "the move deleted its source";
  EXPECT_EQ(Names(fuse.Backing()), std::vector<std::string>{});

  Write(OnF("DING.WAV"), "the old ding");
  EXPECT_THAT([] { FileOps::MoveFileTo("C:\\SOUNDS\\DING.WAV", "F:\\"); },
              ThrowsInOutError(101, "Disk full"));
  EXPECT_THAT([] { FileOps::CopyFileTo("C:\\SOUNDS\\DING.WAV", "F:\\DING.WAV"); },
              ThrowsInOutError(101, "Disk full"));
  EXPECT_EQ(drives.ReadFile("c/sounds/Ding.wav"), kDing);
  EXPECT_EQ(Names(fuse.Backing()), std::vector<std::string>{"DING.WAV"});
  EXPECT_EQ(Read(OnF("DING.WAV")), "the old ding");
}

INSTANTIATE_TEST_SUITE_P(DiskFullOrOverQuota, CopyToFullDrive, ::testing::Values(ENOSPC, EDQUOT),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return std::string(p.param == ENOSPC ? "ENOSPC" : "EDQUOT");
                         });

// The order of what the file system was asked: the copy's data synced, then
// the name it takes.
TEST(CopyOntoTheMedium, ACopyOverAFileIsSyncedBeforeItTakesTheFilesPlace) {
  FuseMount fuse(Failing(0));
  TempDrives drives("c=fixed,{root}/c\nf=fixed," + fuse.MountPoint() + "\n");
  drives.WriteFile("c/sounds/Ding.wav", kDing);
  struct Case {
    const char* what;
    void (*act)();
    const char* existing;
  };
  const Case cases[] = {
      {"a copy over a file", [] { FileOps::CopyFileTo("C:\\SOUNDS\\DING.WAV", "F:\\"); },
       "Ding.wav"},
      {"a copy onto a file by name",
       [] { FileOps::CopyFileTo("C:\\SOUNDS\\DING.WAV", "F:\\Ding.wav"); }, "Ding.wav"},
      {"a move to a new name", [] { FileOps::MoveFileTo("C:\\SOUNDS\\DING.WAV", "F:\\"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drives.WriteFile("c/sounds/Ding.wav", kDing);
    for (const std::string& n : Names(fuse.Backing()))
      std::filesystem::remove(fuse.Backing() + "/" + n);
    if (*c.existing) Write(fuse.Backing() + "/" + c.existing, "old");
    const size_t from = fuse.Journal().size();
    c.act();
    const std::vector<std::string> all = fuse.Journal();
    std::string synced;
    bool named = false;
    for (size_t i = from; i < all.size() && !named; ++i) {
      std::istringstream words(all[i]);
      std::string kind, path, to;
      words >> kind >> path >> to;
      if (kind == "fsync") synced = path;
      if (kind == "rename" && to == "/Ding.wav") {
        named = true;
        EXPECT_EQ(synced, path) << "renamed without a sync of the data first";
      }
    }
    EXPECT_TRUE(named) << "no rename gave the copy its name";
    EXPECT_EQ(Read(fuse.Backing() + "/Ding.wav"), kDing);
  }
}

}  // namespace
