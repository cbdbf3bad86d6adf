// The information label: the facts of one file in three lines.
#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>

#include "forms/MainWindowRoutines.h"
#include "forms/Sound1.h"
#include "platform/dos/Paths.h"
#include "tests/forms/main/MainWindowFixture.h"
#include "tests/support/DosNames.h"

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
    forms::ShowFileInfo("C:\\SOUNDS\\ding.wav");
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
    forms::ShowFileInfo(name);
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

// Puts a folder's time a minute back, as a library's folder that nobody has
// written to for a while has: what is known of it is kept between clicks.
void AgeFolder(const std::string& hostDir) {
  timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 60;
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, hostDir.c_str(), times, 0), 0);
}

// Another program changes the folder between two clicks: a file resized
// shows its new size, a file added or renamed is listed after a refresh, a
// file removed gives the date error.
TEST_F(FileInfoTest, AFolderChangedByAnotherProgramBetweenClicksIsSeen) {
  MakeDrives();
  drives->WriteFile("c/sounds/bell.wav", "b");
  drives->WriteFile("c/sounds/ding.wav", "d");
  drives->WriteFile("c/sounds/My Long Name.wav", "long");
  AgeFolder(drives->Host("c/sounds"));
  CreateWindows("c/sounds", Dialogs::leftOut);
  TFileListBox* list = frmSound->filMain;
  auto listed = [](const std::string& host) {
    std::string name = dos::FileNamePart(AliasOf("C:\\SOUNDS", host));
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
  };
  ASSERT_EQ(list->Items(),
            (std::vector<std::string>{"bell.wav", "ding.wav", listed("My Long Name.wav")}));
  ClickItem(list, 1);
  EXPECT_EQ(InfoLastLine(), "Filesize: 1 bytes");

  drives->WriteFile("c/sounds/ding.wav", "dong dong");
  ClickItem(list, 0);
  ClickItem(list, 1);
  EXPECT_EQ(InfoLastLine(), "Filesize: 9 bytes");

  drives->WriteFile("c/sounds/chime.wav", "chime");
  std::filesystem::rename(drives->Host("c/sounds/My Long Name.wav"),
                          drives->Host("c/sounds/My Other Name.wav"));
  list->Update();
  EXPECT_EQ(list->Items(), (std::vector<std::string>{"bell.wav", "chime.wav", "ding.wav",
                                                     listed("My Other Name.wav")}));
  ClickItem(list, 1);
  EXPECT_EQ(InfoLastLine(), "Filesize: 5 bytes");
  ClickItem(list, 3);
  EXPECT_EQ(InfoLastLine(), "Filesize: 4 bytes");

  AgeFolder(drives->Host("c/sounds"));
  ClickItem(list, 0);
  std::filesystem::remove(drives->Host("c/sounds/chime.wav"));
  ClickItem(list, 1);
  ASSERT_EQ(ErrorReports(), std::vector<std::string>{"Invalid argument to date encode."});
  EXPECT_EQ(InfoFirstLine(), "Filename: bell.wav");
}

}  // namespace
}  // namespace mainwindowtest
