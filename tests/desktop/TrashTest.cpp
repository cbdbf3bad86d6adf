// The desktop's trash through the window system's routine: a delete puts the
// file in the home trash, or in the volume's .Trash-$uid on another file
// system, with a .trashinfo a file manager restores it by; the setting off
// deletes, and a move never uses the trash.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fileops/FileOps.h"
#include "platform/desktop/Trash.h"
#include "platform/dos/Dos.h"
#include "platform/dos/Files.h"
#include "platform/dos/Search.h"
#include "tests/support/FuseMount.h"
#include "tests/support/TempDrives.h"

namespace {

namespace fs = std::filesystem;

std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteHost(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every byte value, so that a restore that changed one would show.
std::string EveryByte() {
  std::string bytes = "RIFF";
  for (int i = 0; i < 4096; ++i) bytes += char(i * 7 % 256);
  return bytes;
}

std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (!fs::is_directory(dir)) return names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

// The trash's form of a path: every byte but the unreserved ones and '/'
// as %XX.
std::string PercentEncoded(const std::string& s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string PercentDecoded(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The value of a key of a .trashinfo, "" when it has none.
std::string InfoValue(const std::string& info, const std::string& key) {
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return {};
}

// Drive f is a folder of the volume under test; the home folder (and its
// data folder, where the home trash is) is the test's own.
struct Volume {
  const char* name;
  // The folder drive f maps, and the trash its files go to.
  std::function<std::string(const testsupport::TempDrives&)> root;
  std::function<std::string(const testsupport::TempDrives&)> trash;
};

std::string HomeTrash(const testsupport::TempDrives& world) {
  return world.Root() + "/home/.local/share/Trash";
}

class DesktopTrash : public ::testing::Test {
 protected:
  void SetUp() override {
    oldHome_ = getenv("HOME") ? getenv("HOME") : "";
    oldData_ = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    dos::SetTrashRoutine(desktop::MoveToTrash);
  }
  void TearDown() override {
    dos::SetTrashRoutine(nullptr);
    setenv("HOME", oldHome_.c_str(), 1);
    if (oldData_.empty())
      unsetenv("XDG_DATA_HOME");
    else
      setenv("XDG_DATA_HOME", oldData_.c_str(), 1);
  }
  // A world whose drive f is at `fRoot` ("{root}/f" for the home's volume).
  std::unique_ptr<testsupport::TempDrives> World(const std::string& fRoot,
                                                 const std::string& options = "") {
    auto world = std::make_unique<testsupport::TempDrives>("c=fixed,{root}/c\nf=fixed," + fRoot +
                                                           "\n" + options);
    const std::string home = world->MakeDir("home");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    world->MakeDir("f");
    return world;
  }

 private:
  std::string oldHome_;
  std::string oldData_;
};

// Deletes a file (a long name) on drive f by its DOS name and checks the
// trash: the file with its bytes, the .trashinfo's Path and DeletionDate,
// and a restore by that path.
void DeleteAndRestore(const std::string& fRoot, const std::string& trash,
                      const std::string& name = "My Drum Loop.wav") {
  const std::string host = fRoot + "/" + name;
  const std::string bytes = EveryByte();
  WriteHost(host, bytes);
  std::string alias;
  const dos::Result<std::vector<dos::Entry>> listed = dos::FindEntries("F:\\*.WAV", 0);
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed.value.size(), 1u);
  alias = listed.value[0].dosName;
  const std::time_t before = std::time(nullptr);

  ASSERT_EQ(dos::TrashEntry("F:\\" + alias), dos::kOk);
  EXPECT_FALSE(fs::exists(host));
  ASSERT_EQ(NamesIn(trash + "/files"), std::vector<std::string>{name});
  ASSERT_EQ(NamesIn(trash + "/info"), std::vector<std::string>{name + ".trashinfo"});
  const std::string info = ReadHost(trash + "/info/" + name + ".trashinfo");
  EXPECT_EQ(info.rfind("[Trash Info]\n", 0), 0u) << info;

  // Path: the original place, percent-encoded; absolute, or relative to the
  // volume's top folder for a volume's own trash.
  std::string path = PercentDecoded(InfoValue(info, "Path"));
  if (!path.empty() && path[0] != '/') path = fs::path(trash).parent_path().string() + "/" + path;
  EXPECT_EQ(fs::weakly_canonical(path), fs::weakly_canonical(host)) << info;
  EXPECT_EQ(InfoValue(info, "Path"),
            PercentEncoded(InfoValue(info, "Path").front() == '/'
                               ? host
                               : fs::relative(host, fs::path(trash).parent_path()).string()))
      << "percent-encoded";

  // DeletionDate: local time, YYYY-MM-DDThh:mm:ss, about now.
  const std::string date = InfoValue(info, "DeletionDate");
  ASSERT_TRUE(std::regex_match(date, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)"))) << info;
  std::tm tm{};
  ASSERT_NE(strptime(date.c_str(), "%Y-%m-%dT%H:%M:%S", &tm), nullptr);
  tm.tm_isdst = -1;
  const std::time_t deleted = std::mktime(&tm);
  EXPECT_LE(before - 1, deleted);
  EXPECT_LE(deleted, std::time(nullptr) + 1);

  // A file manager's restore: the file back at the .trashinfo's path, the
  // .trashinfo gone; the same bytes come back.
  ASSERT_EQ(rename((trash + "/files/" + name).c_str(), path.c_str()), 0);
  ASSERT_EQ(unlink((trash + "/info/" + name + ".trashinfo").c_str()), 0);
  EXPECT_EQ(ReadHost(host), bytes);
}

// The account has no data folder yet: it is made, private to the user.
TEST_F(DesktopTrash, OnTheHomeVolumeAFileGoesToTheHomeTrash) {
  auto world = World("{root}/f");
  DeleteAndRestore(world->Host("f"), HomeTrash(*world));
  for (const char* made : {"/home/.local", "/home/.local/share"})
    EXPECT_EQ(fs::status(world->Root() + made).permissions() & fs::perms::all, fs::perms::owner_all)
        << made;
}

TEST_F(DesktopTrash, OnAFatVolumeAFileGoesToTheVolumesOwnTrash) {
  testsupport::FatMount fat;
  auto world = World(fat.MountPoint());
  DeleteAndRestore(fat.MountPoint(), fat.MountPoint() + "/.Trash-" + std::to_string(getuid()));
  EXPECT_TRUE(NamesIn(HomeTrash(*world) + "/files").empty());
}

TEST_F(DesktopTrash, OnAFuseVolumeAFileGoesToTheVolumesOwnTrash) {
  testsupport::FuseMount fuse;
  auto world = World(fuse.MountPoint());
  DeleteAndRestore(fuse.MountPoint(), fuse.MountPoint() + "/.Trash-" + std::to_string(getuid()));
  EXPECT_TRUE(NamesIn(HomeTrash(*world) + "/files").empty());
}

// A '%' in a name is written as %25, so that a file manager's decoding of
// the path gives the name back.
TEST_F(DesktopTrash, ANameWithAPercentSignComesBackUnderItsName) {
  auto world = World("{root}/f");
  DeleteAndRestore(world->Host("f"), HomeTrash(*world), "50% louder & more.wav");
}

// Two deletes of one name keep both files, each under a name of its own.
TEST_F(DesktopTrash, TheSameNameTwiceKeepsBoth) {
  auto world = World("{root}/f");
  for (const char* bytes : {"first", "second"}) {
    world->WriteFile("f/ding.wav", bytes);
    ASSERT_EQ(dos::TrashEntry("F:\\DING.WAV"), dos::kOk) << bytes;
  }
  std::vector<std::string> kept;
  for (const std::string& name : NamesIn(HomeTrash(*world) + "/files"))
    kept.push_back(ReadHost(HomeTrash(*world) + "/files/" + name));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(NamesIn(HomeTrash(*world) + "/info").size(), 2u);
}

TEST_F(DesktopTrash, TheSettingOffDeletes) {
  auto world = World("{root}/f", "[Options]\nTrash=off\n");
  world->WriteFile("f/ding.wav", "ding");
  ASSERT_EQ(dos::TrashEntry("F:\\DING.WAV"), dos::kOk);
  EXPECT_FALSE(world->Exists("f/ding.wav"));
  EXPECT_TRUE(NamesIn(HomeTrash(*world) + "/files").empty());
}

// A move to another volume copies and then deletes its source for real: the
// source was not deleted by the user, so it has no place in the trash.
TEST_F(DesktopTrash, AMoveDeletesItsSourceForReal) {
  testsupport::FatMount fat;
  auto world = World(fat.MountPoint());
  world->WriteFile("c/s/ding.wav", "ding");
  FileOps::MoveFileTo("C:\\S\\DING.WAV", "F:\\DING.WAV");
  EXPECT_FALSE(world->Exists("c/s/ding.wav"));
  EXPECT_EQ(ReadHost(fat.MountPoint() + "/DING.WAV") + ReadHost(fat.MountPoint() + "/ding.wav"),
            "ding");
  EXPECT_TRUE(NamesIn(HomeTrash(*world) + "/files").empty());
  EXPECT_TRUE(NamesIn(fat.MountPoint() + "/.Trash-" + std::to_string(getuid())).empty());
}

}  // namespace
