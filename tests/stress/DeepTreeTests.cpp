// A tree 40 levels deep, entered level by level through the directory list:
// its DOS paths grow far beyond the old 79- and 255-character limits and are
// never cut.
#include <QApplication>
#include <cstdio>

#include "fileops/FileOps.h"
#include "forms/Sound1.h"
#include "platform/sysutils/SysUtils.h"
#include "tests/stress/StressFixture.h"

namespace stresstest {
namespace {

constexpr int kLevels = 40;

std::string UpperCaseText(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

// Level n is "Level nn of the tree" (a long name, seen through its alias);
// every level also holds a sibling folder and a WAV file of its own.
std::string LevelName(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "Level %02d of the tree", level);
  return name;
}

TEST_F(StressTest, FortyLevelsAreEnteredOneByOneAndTheirPathsAreNeverCut) {
  MakeDrives();
  std::string host = "c";
  for (int level = 1; level <= kLevels; ++level) {
    host += "/" + LevelName(level);
    drives->MakeDir(host + "/zz sibling");
    drives->WriteFile(host + "/at level.wav", std::string(size_t(level), 'x'));
  }
  drives->WriteFile(host + "/Deep Down Sound.wav", "from the bottom of the tree");
  drives->MakeDir("c/target");
  const TreePicture before = PictureOf(drives->Root() + "/c");

  CreateWindows("c");
  std::string expectedDir = "c:";
  for (int level = 1; level <= kLevels; ++level) {
    SCOPED_TRACE("entering level " + std::to_string(level));
    // The root, one open folder per level above, the current one, then its
    // subdirectories: the next level is the first of them.
    const auto texts = frmSound->dirMain->ItemTexts();
    EXPECT_EQ(texts[0], "c:\\");
    if (level > 1) {
      ASSERT_EQ(texts.size(), size_t(level) + 2) << "the next level and its sibling";
    }
    const std::string next = texts[level];
    if (level > 1) {
      EXPECT_EQ(texts[level + 1].find("zzsi"), 0u) << texts[level + 1];
    }
    DoubleClickItem(frmSound->dirMain, level);

    ASSERT_TRUE(ErrorReports().empty()) << ErrorReports().front();
    expectedDir += "\\" + next;
    ASSERT_EQ(frmSound->dirMain->Directory(), expectedDir);
    EXPECT_EQ(frmSound->dirMain->ItemIndex(), level);
    EXPECT_EQ(frmSound->filMain->Directory(), UpperCaseText(expectedDir));
    const int files = level == kLevels ? 2 : 1;
    EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: " + std::to_string(files));
    EXPECT_EQ(frmSound->filMain->ItemIndex(), 0);
  }
  ASSERT_GT(expectedDir.size(), 255u);

  // At the bottom: the file with the long name, selected and described.
  const auto& items = frmSound->filMain->Items();
  ASSERT_EQ(items.size(), 2u);
  const std::string deep = items[0].rfind("at", 0) == 0 ? items[1] : items[0];
  ClickInMain(deep);
  const std::string full = frmSound->filMain->FileName();
  EXPECT_EQ(full, UpperCaseText(expectedDir) + "\\" + deep);
  EXPECT_EQ(InfoFirstLine(), "Filename: " + deep);
  EXPECT_EQ(InfoLastLine(), "Filesize: 27 bytes");

  // Expanding the listed name there, relative to the current directory,
  // gives the whole path, and the file queries find the file by it.
  ChDir(frmSound->filMain->Directory());
  EXPECT_EQ(ExpandFileName(deep), UpperCaseText(full));
  const std::string parent = UpperCaseText(expectedDir.substr(0, expectedDir.rfind('\\')));
  EXPECT_EQ(ExpandFileName(".."), parent);
  EXPECT_EQ(ExpandFileName("..\\AT_LEVEL.WAV"), parent + "\\AT_LEVEL.WAV");
  EXPECT_EQ(FileOps::FileSizeOf(deep), 27);
  EXPECT_TRUE(FileOps::HasAttributes(frmSound->filMain->Directory(), 0x10));

  // Copied from the bottom to the top, through the dialog: the long name
  // and every byte arrive, and nothing else changes.
  CopyThroughDialog("c:\\target");
  EXPECT_FALSE(leftOpen) << (ErrorReports().empty() ? "" : ErrorReports().front());
  TreePicture expected = before;
  expected["target/Deep Down Sound.wav"] = before.at(host.substr(2) + "/Deep Down Sound.wav");
  EXPECT_EQ(Differences(expected, PictureOf(drives->Root() + "/c")), "");

  // And the way back up, one level at a time, ends on the root.
  for (int level = kLevels; level >= 1; --level) {
    DoubleClickItem(frmSound->dirMain, level - 1);
    if (level > 1) {
      ASSERT_EQ(frmSound->dirMain->ItemTexts().size(), size_t(level) + 2) << "at level " << level;
    }
  }
  EXPECT_EQ(frmSound->dirMain->Directory(), "c:\\");
  EXPECT_TRUE(ErrorReports().empty());
}

}  // namespace
}  // namespace stresstest
