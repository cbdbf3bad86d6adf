// Very large directories in the main window: 100,000 files listed with the
// right count and order, and thousands of long names of one prefix, each
// with its own alias.
#include <QApplication>
#include <cstdio>
#include <set>

#include "fileops/FileOps.h"
#include "forms/Sound1.h"
#include "platform/dos/AsciiText.h"
#include "platform/dos/Dos.h"
#include "platform/dos/Search.h"
#include "platform/filectrl_model/FileCtrlModel.h"
#include "tests/stress/StressFixture.h"

namespace stresstest {
namespace {

constexpr int kManyFiles = 100000;

std::string Numbered(const char* pattern, int i) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, i);
  return name;
}

// 100,000 WAV files beside files the mask leaves out (other extensions, a
// hidden one, a directory named like a WAV file). The first and the last
// listed files have contents of their own, so their facts tell them apart.
TEST_F(StressTest, HundredThousandFilesAreCountedListedInOrderAndDescribed) {
  MakeDrives();
  const std::string big = drives->MakeDir("c/big");
  WriteManyFiles(big, kManyFiles, [](int i) { return Numbered("s%05d.wav", i); });
  WriteManyFiles(big, 500, [](int i) { return Numbered("n%05d.txt", i); });
  drives->WriteFile("c/big/.hidden.wav", "h");
  drives->MakeDir("c/big/folder.wav");
  drives->WriteFile("c/big/s00000.wav", "first");
  drives->WriteFile("c/big/s99999.wav", "the last one");
  const TreePicture before = PictureOf(drives->Root() + "/c");

  // Entered through the directory list, as a user opens it.
  CreateWindows("c");
  const auto dirs = frmSound->dirMain->ItemTexts();
  int bigRow = -1;
  for (size_t i = 0; i < dirs.size(); ++i)
    if (dirs[i] == "big") bigRow = static_cast<int>(i);
  ASSERT_GE(bigRow, 0);
  DoubleClickItem(frmSound->dirMain, bigRow);

  EXPECT_TRUE(messages.empty()) << messages.front().text;
  ASSERT_EQ(frmSound->dirMain->Directory(), "c:\\big");
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 100000");
  const auto& items = frmSound->filMain->Items();
  ASSERT_EQ(items.size(), size_t(kManyFiles));
  EXPECT_EQ(items.front(), "s00000.wav");
  EXPECT_EQ(items[1], "s00001.wav");
  EXPECT_EQ(items[54321], "s54321.wav");
  EXPECT_EQ(items.back(), "s99999.wav");
  EXPECT_EQ(frmSound->filMain->ItemIndex(), 0);
  EXPECT_EQ(InfoFirstLine(), "Filename: s00000.wav");
  EXPECT_EQ(InfoLastLine(), "Filesize: 5 bytes");

  // The last row, reached by the mouse at the end of the list.
  ClickItem(frmSound->filMain, kManyFiles - 1);
  EXPECT_EQ(frmSound->filMain->ItemIndex(), kManyFiles - 1);
  EXPECT_EQ(frmSound->filMain->FileName(), "C:\\BIG\\s99999.wav");
  EXPECT_EQ(InfoFirstLine(), "Filename: s99999.wav");
  EXPECT_EQ(InfoLastLine(), "Filesize: 12 bytes");
  EXPECT_TRUE(messages.empty());

  // Re-reading keeps it all.
  AfterChangeRefresh();
  EXPECT_EQ(frmSound->filMain->Count(), kManyFiles);
  EXPECT_EQ(InfoFirstLine(), "Filename: s00000.wav");

  EXPECT_EQ(Differences(before, PictureOf(drives->Root() + "/c")), "");
}

// Thousands of long names that share their first characters: far more than
// one prefix's hash characters can tell apart at their narrowest, so the
// aliases have to widen. Every name still has an alias of its own, and
// each one leads back to its own file.
TEST_F(StressTest, ThousandsOfLongNamesOfOnePrefixEachGetTheirOwnAlias) {
  constexpr int kLongNames = 20000;
  MakeDrives();
  const std::string dir = drives->MakeDir("c/loops");
  WriteManyFiles(dir, kLongNames, [](int i) { return Numbered("Drum Loop %05d.wav", i); });
  drives->MakeDir("c/target");
  // A few with contents of their own, to be found again by their aliases.
  const std::vector<int> marked = {0, 1, 4095, 4096, 12345, kLongNames - 1};
  for (int i : marked)
    drives->WriteFile("c/loops/" + Numbered("Drum Loop %05d.wav", i), Numbered("loop %d", i));

  CreateWindows("c/loops");
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 20000");
  const auto items = frmSound->filMain->Items();
  ASSERT_EQ(items.size(), size_t(kLongNames));
  const std::set<std::string> distinct(items.begin(), items.end());
  EXPECT_EQ(distinct.size(), items.size()) << "two files share one alias";
  for (const std::string& item : items) {
    ASSERT_LE(item.size(), 12u) << item;
    ASSERT_EQ(item.rfind(".wav"), item.size() - 4) << item;
  }

  // Each alias names its own file: the DOS view's own table of the folder
  // gives the marked files' aliases, and each one reads back that file.
  const dos::Result<std::vector<dos::Entry>> entries = dos::ListHostDirectory(dir, false);
  ASSERT_EQ(entries.error, dos::kOk);
  std::map<std::string, std::string> aliasOf;
  for (const dos::Entry& e : entries.value) aliasOf[e.hostName] = dos::ascii::Lower(e.dosName);
  for (int i : marked) {
    const std::string alias = aliasOf[Numbered("Drum Loop %05d.wav", i)];
    SCOPED_TRACE(alias);
    EXPECT_TRUE(distinct.count(alias)) << "not listed";
    EXPECT_EQ(FileOps::FileSizeOf("C:\\LOOPS\\" + alias), int32_t(Numbered("loop %d", i).size()));
  }

  // One of them, copied through the dialog, keeps its long name.
  const TreePicture before = PictureOf(drives->Root() + "/c");
  const std::string alias = aliasOf["Drum Loop 12345.wav"];
  ClickInMain(alias);
  EXPECT_EQ(InfoFirstLine(), "Filename: " + alias);
  EXPECT_EQ(InfoLastLine(), "Filesize: 10 bytes");
  CopyThroughDialog("c:\\target");
  EXPECT_FALSE(leftOpen) << (ErrorReports().empty() ? "" : ErrorReports().front());
  TreePicture expectedAfter = before;
  expectedAfter["target/Drum Loop 12345.wav"] = before.at("loops/Drum Loop 12345.wav");
  EXPECT_EQ(Differences(expectedAfter, PictureOf(drives->Root() + "/c")), "");
}

}  // namespace
}  // namespace stresstest
