// The information label: the facts of one file in three lines.
#include <filesystem>

#include "forms/MainWindowRoutines.h"
#include "forms/Sound1.h"
#include "tests/forms/main/MainWindowFixture.h"

namespace mainwindowtest {
namespace {

class FileInfoTest : public MainWindowTest {};

struct InfoCase {
  const char* name;
  int size;
  int hour, min, sec;
  const char* dateTime;  // with the built-in regional formats
};

// Seconds are stored rounded down to even; midnight shows the date alone.
const InfoCase kCases[] = {
    {"EmptyFileAfternoon", 0, 14, 5, 10, "3/7/96 2:05:10 pm"},
    {"MorningOddSecond", 1234, 9, 3, 7, "3/7/96 9:03:06 am"},
    {"Midnight", 1, 0, 0, 0, "3/7/96"},
    {"Noon", 70000, 12, 0, 0, "3/7/96 12:00:00 pm"},
};

TEST_F(FileInfoTest, LabelHoldsNameDateTimeAndSizeSeparatedByLineFeedCarriageReturn) {
  MakeDrives();
  drives->MakeDir("c/sounds");
  CreateWindows("c/sounds", Dialogs::leftOut);
  for (const InfoCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string host =
        drives->WriteFile("c/sounds/ding.wav", std::string(static_cast<size_t>(c.size), 'x'));
    SetFileTime(host, 1996, 3, 7, c.hour, c.min, c.sec);
    FileOps::ShowFileInfo("C:\\SOUNDS\\ding.wav");
    EXPECT_EQ(frmSound->lblInfo->Caption(), std::string("Filename: ding.wav\n\r") +
                                                "File date and time: " + c.dateTime + "\n\r" +
                                                "Filesize: " + std::to_string(c.size) + " bytes");
  }
}

// The name part is what follows the last backslash or colon.
TEST_F(FileInfoTest, NamePartFollowsTheLastBackslashOrColon) {
  MakeDrives();
  drives->WriteFile("c/sounds/ding.wav", "");
  CreateWindows("c/sounds", Dialogs::leftOut);
  for (const char* name : {"C:\\SOUNDS\\ding.wav", "C:ding.wav", "ding.wav"}) {
    SCOPED_TRACE(name);
    frmSound->lblInfo->SetCaption("");
    FileOps::ShowFileInfo(name);
    EXPECT_EQ(InfoFirstLine(), "Filename: ding.wav");
  }
}

// A file that vanished after it was listed: the date error reaches the error
// report and the label keeps what it showed.
TEST_F(FileInfoTest, VanishedFileReportsTheDateErrorAndKeepsTheLabel) {
  MakeDrives();
  drives->WriteFile("c/sounds/bell.wav", "b");
  drives->WriteFile("c/sounds/ding.wav", "d");
  CreateWindows("c/sounds", Dialogs::leftOut);
  ClickItem(frmSound->filMain, 0);
  const std::string before = frmSound->lblInfo->Caption();
  ASSERT_EQ(InfoFirstLine(), "Filename: bell.wav");

  std::filesystem::remove(drives->Host("c/sounds/ding.wav"));
  ClickItem(frmSound->filMain, 1);

  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].isErrorReport);
  EXPECT_EQ(messages[0].text, "Invalid argument to date encode.");
  EXPECT_EQ(messages[0].caption, "Belvane version 1.5");
  EXPECT_EQ(messages[0].buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(frmSound->lblInfo->Caption(), before);
}

}  // namespace
}  // namespace mainwindowtest
