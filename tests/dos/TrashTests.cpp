// A delete that can be undone: what the DOS view hands the trash routine,
// what it refuses before, and how it checks what went to the trash. The
// trash here is a plain folder of the test's; the desktop's own is tested
// with the window system's routine (tests/vcl).
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/dos/Files.h"
#include "platform/dos/Search.h"
#include "tests/dos/DosTestUtil.h"
#include "tests/support/TempDrives.h"

namespace {

namespace fs = std::filesystem;

// A trash as the freedesktop.org layout has it (files/ and info/), which
// records every host path it is handed.
struct FolderTrash {
  std::string dir;
  std::vector<std::string> handed;
  // What happens at the host path just before the move; another program's
  // doing in the tests that set it.
  std::function<void(const std::string&)> meanwhile;
  bool usable = true;

  std::string Move(const std::string& host) {
    handed.push_back(host);
    if (!usable) return {};
    if (meanwhile) meanwhile(host);
    const std::string name = host.substr(host.rfind('/') + 1);
    const std::string trashed = dir + "/files/" + name;
    std::ofstream(dir + "/info/" + name + ".trashinfo") << "[Trash Info]\nPath=" << host << "\n";
    if (rename(host.c_str(), trashed.c_str()) != 0) return {};
    return trashed;
  }
};

class DosTrash : public ::testing::Test {
 protected:
  explicit DosTrash(const std::string& options = "") : world("c=fixed,{root}/c\n" + options) {
    trash.dir = world.MakeDir("trash");
    world.MakeDir("trash/files");
    world.MakeDir("trash/info");
    world.WriteFile("c/s/ding.wav", "ding");
    world.WriteFile("c/s/My Drum Loop.wav", "loop");
    world.MakeDir("c/s/sub");
    dos::SetTrashRoutine([this](const std::string& host) { return trash.Move(host); });
    dos::Reset();
  }
  ~DosTrash() override { dos::SetTrashRoutine(nullptr); }

  std::vector<std::string> InTrash(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(world.Host("trash/" + folder)))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  testsupport::TempDrives world;
  FolderTrash trash;
};

TEST_F(DosTrash, TheListedFileGoesToTheTrashByItsHostPath) {
  const std::string alias = dostest::DosNameOf(world.Host("c/s"), "My Drum Loop.wav");
  ASSERT_EQ(dos::TrashEntry("C:\\S\\" + alias), dos::kOk);
  EXPECT_EQ(trash.handed, std::vector<std::string>{world.Host("c/s/My Drum Loop.wav")});
  EXPECT_FALSE(world.Exists("c/s/My Drum Loop.wav"));
  EXPECT_EQ(world.ReadFile("trash/files/My Drum Loop.wav"), "loop");
  // The folder's listing knows at once that the file is gone.
  EXPECT_EQ(dostest::FoundNames("C:\\S\\*.WAV", 0), std::vector<std::string>{"DING.WAV"});
}

TEST_F(DosTrash, WhatADeleteRefusesNeverReachesTheTrash) {
  dostest::MakeReadOnly(world.WriteFile("c/s/ro.wav", "keep"));
  int held = -1;
  world.WriteFile("c/s/held.wav", "held");
  const dos::Result<int> opened =
      dos::OpenFile("C:\\S\\HELD.WAV", dos::kRead | dos::kShareDenyWrite);
  ASSERT_TRUE(opened.ok());
  held = opened.value;
  const struct {
    const char* name;
    dos::ErrorCode expected;
  } cases[] = {
      {"C:\\S\\RO.WAV", dos::kAccessDenied},       {"C:\\S\\SUB", dos::kAccessDenied},
      {"C:\\S\\HELD.WAV", dos::kAccessDenied},     {"C:\\S\\NONE.WAV", dos::kFileNotFound},
      {"C:\\NODIR\\NONE.WAV", dos::kPathNotFound}, {"C:\\", dos::kAccessDenied},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dos::TrashEntry(c.name), c.expected) << c.name;
    EXPECT_EQ(dos::TrashEntry(c.name), dos::DeleteEntry(c.name)) << c.name << ": as a delete";
  }
  EXPECT_TRUE(trash.handed.empty());
  EXPECT_TRUE(world.Exists("c/s/ro.wav"));
  EXPECT_TRUE(world.Exists("c/s/held.wav"));
  EXPECT_TRUE(world.Exists("c/s/sub"));
  EXPECT_EQ(dos::CloseFile(held), dos::kOk);
}

// A file replaced after the folder was listed is not the file the user
// picked: it stays, as for any action on a listed name.
TEST_F(DosTrash, AFileThatTookTheListedNameStays) {
  ASSERT_EQ(dostest::FoundNames("C:\\S\\*.WAV", 0).size(), 2u);
  ASSERT_TRUE(dos::ListNames("C:\\S", {"*.wav"}, 0, 0).ok());
  world.WriteFile("c/s/other.wav", "other");
  ASSERT_EQ(rename(world.Host("c/s/other.wav").c_str(), world.Host("c/s/ding.wav").c_str()), 0);
  EXPECT_EQ(dos::TrashEntry("C:\\S\\DING.WAV"), dos::kFileNotFound);
  EXPECT_TRUE(trash.handed.empty());
  EXPECT_EQ(world.ReadFile("c/s/ding.wav"), "other");
}

// Another program puts a file in the checked one's place between the check
// and the move: the file that went to the trash is not the one checked, so
// it comes back under its name, its .trashinfo goes, and the delete fails.
TEST_F(DosTrash, AFileSwappedInDuringTheMoveComesBack) {
  trash.meanwhile = [this](const std::string& host) {
    world.WriteFile("c/s/impostor.wav", "impostor");
    ASSERT_EQ(rename(world.Host("c/s/impostor.wav").c_str(), host.c_str()), 0);
  };
  EXPECT_EQ(dos::TrashEntry("C:\\S\\DING.WAV"), dos::kFileNotFound);
  EXPECT_EQ(world.ReadFile("c/s/ding.wav"), "impostor");
  EXPECT_TRUE(InTrash("files").empty());
  EXPECT_TRUE(InTrash("info").empty());
}

// The same with the file removed and made again under its name, which on
// ext4 and tmpfs most often takes the inode the old one freed: only its
// birth tells the two apart.
TEST_F(DosTrash, AFileMadeAgainDuringTheMoveComesBack) {
  trash.meanwhile = [this](const std::string& host) {
    ASSERT_EQ(unlink(host.c_str()), 0);
    world.WriteFile("c/s/ding.wav", "made again");
  };
  EXPECT_EQ(dos::TrashEntry("C:\\S\\DING.WAV"), dos::kFileNotFound);
  EXPECT_EQ(world.ReadFile("c/s/ding.wav"), "made again");
  EXPECT_TRUE(InTrash("files").empty());
  EXPECT_TRUE(InTrash("info").empty());
}

TEST_F(DosTrash, ASymbolicLinkGoesItselfAndWhatItPointsAtStays) {
  ASSERT_EQ(symlink("ding.wav", world.Host("c/s/soft.wav").c_str()), 0);
  ASSERT_EQ(dos::TrashEntry("C:\\S\\SOFT.WAV"), dos::kOk);
  EXPECT_EQ(world.ReadFile("c/s/ding.wav"), "ding");
  struct stat st;
  ASSERT_EQ(lstat(world.Host("trash/files/soft.wav").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// Where the volume has no usable trash the file is deleted, as without one.
TEST_F(DosTrash, NoUsableTrashDeletes) {
  trash.usable = false;
  ASSERT_EQ(dos::TrashEntry("C:\\S\\DING.WAV"), dos::kOk);
  EXPECT_EQ(trash.handed.size(), 1u);
  EXPECT_FALSE(world.Exists("c/s/ding.wav"));
  EXPECT_TRUE(InTrash("files").empty());
}

// A plain delete (what a move does with its source) never uses the trash.
TEST_F(DosTrash, DeleteEntryDeletesForReal) {
  ASSERT_EQ(dos::DeleteEntry("C:\\S\\DING.WAV"), dos::kOk);
  EXPECT_TRUE(trash.handed.empty());
  EXPECT_FALSE(world.Exists("c/s/ding.wav"));
}

class DosTrashOff : public DosTrash {
 protected:
  DosTrashOff() : DosTrash("[Options]\nTrash=off\n") {}
};

TEST_F(DosTrashOff, TheSettingOffDeletes) {
  ASSERT_EQ(dos::TrashEntry("C:\\S\\DING.WAV"), dos::kOk);
  EXPECT_TRUE(trash.handed.empty());
  EXPECT_FALSE(world.Exists("c/s/ding.wav"));
  EXPECT_TRUE(InTrash("files").empty());
}

TEST(DosTrashSetting, ReadFromTheOptionsSection) {
  const struct {
    const char* options;
    bool enabled;
    bool warned;
  } cases[] = {
      {"", true, false},
      {"[Options]\nTrash=off\n", false, false},
      {"[options]\n  trash = OFF \n", false, false},
      {"[Options]\nTrash=on\n", true, false},
      {"[Options]\nTrash=maybe\n", true, true},
      {"[Options]\nSomethingLater=1\n", true, false},
      {"[Other]\nTrash=off\n", true, false},
  };
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    testsupport::TempDrives world(std::string("c=fixed,{root}/c\n") + c.options);
    EXPECT_EQ(dos::TrashEnabled(), c.enabled) << c.options;
    EXPECT_EQ(dos::Drives().size(), 1u) << c.options;
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("Trash=on or Trash=off") != std::string::npos, c.warned) << c.options << err;
  }
}

// A table of options alone keeps the default drives without a word.
TEST(DosTrashSetting, ATableOfOptionsAloneKeepsTheDefaultDrives) {
  testsupport::TempDrives world;
  {
    std::ofstream ini(world.ConfigDir() + "/drives.ini", std::ios::binary | std::ios::trunc);
    ini << "[Options]\nTrash=off\n";
  }
  ::testing::internal::CaptureStderr();
  dos::Reset();
  EXPECT_FALSE(dos::TrashEnabled());
  ASSERT_EQ(dos::Drives().size(), 1u);
  EXPECT_EQ(dos::Drives()[0].hostRoot, "/");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
