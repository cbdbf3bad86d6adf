// The host gets in the way: a directory that cannot be read, a file that
// vanishes between listing and click, and symbolic links that loop. Each
// failure reaches the user as the platform's text, the windows stay where
// they were, and no other file is touched.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "fileops/FileOps.h"
#include "forms/Fchngdlg.h"
#include "forms/Sound1.h"
#include "forms/Sound2.h"
#include "platform/sysutils/SysUtils.h"
#include "tests/stress/StressFixture.h"
#include "tests/support/InOutErrors.h"

namespace stresstest {
namespace {

// What the main window shows, to compare before and after a failure.
struct MainView {
  std::string dir;
  std::vector<std::string> dirItems;
  int dirIndex = -1;
  std::string fileDir;
  std::vector<std::string> files;
  int fileIndex = -1;
  std::string count;
  std::string info;
  bool operator==(const MainView&) const = default;
};

MainView ViewOfMain() {
  return {frmSound->dirMain->Directory(),  frmSound->dirMain->ItemTexts(),
          frmSound->dirMain->ItemIndex(),  frmSound->filMain->Directory(),
          frmSound->filMain->Items(),      frmSound->filMain->ItemIndex(),
          frmSound->lblNumWavs->Caption(), frmSound->lblInfo->Caption()};
}

std::string Describe(const MainView& v) {
  std::string out = "dir " + v.dir + " [" + std::to_string(v.dirIndex) + "], files " + v.fileDir +
                    " [" + std::to_string(v.fileIndex) + "]:";
  for (const auto& f : v.files) out += " " + f;
  return out + ", " + v.count;
}

int RowOf(const std::vector<std::string>& texts, const std::string& text) {
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == text) return static_cast<int>(i);
  return -1;
}

int LastRowOf(const std::vector<std::string>& texts, const std::string& text) {
  for (size_t i = texts.size(); i-- > 0;)
    if (texts[i] == text) return static_cast<int>(i);
  return -1;
}

constexpr uid_t kNobody = 65534;

// --- A directory without read permission ---------------------------------------

// Root reads every directory whatever its mode, so the operations run in a
// child process that gives up root first. The child reports what it found
// wrong, one line each, through a pipe; an empty report is a pass.
TEST_F(StressTest, UnreadableDirectoryGivesFileAccessDeniedAndLeavesTheListsWhereTheyWere) {
  MakeDrives();
  drives->WriteFile("c/sounds/alpha.wav", "aa");
  drives->WriteFile("c/sounds/beta.wav", "bbb");
  drives->WriteFile("c/sounds/locked/secret.wav", "hidden away");
  drives->MakeDir("c/sounds/open");
  CreateWindows("c/sounds");
  ClickInMain("beta.wav");
  ASSERT_EQ(InfoFirstLine(), "Filename: beta.wav");
  messages.clear();

  // The unprivileged user must reach the tree, and not read the locked folder.
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(drives->Root(), ec);
       !ec && it != std::filesystem::end(it); it.increment(ec))
    if (it->is_directory()) chmod(it->path().c_str(), 0755);
  chmod(drives->Root().c_str(), 0755);
  ASSERT_EQ(chmod(drives->Host("c/sounds/locked").c_str(), 0), 0);
  const TreePicture before = PictureOf(drives->Root() + "/c");
  const MainView start = ViewOfMain();

  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(report[0]);
    alarm(60);  // a hang ends as a failure, not as a stuck run
    std::string failures;
    auto expect = [&](bool ok, const std::string& what) {
      if (!ok) failures += what + "\n";
    };
    // A gmock matcher checked here, its explanation in the report.
    auto expectThat = [&](const auto& action, const auto& matcher, const std::string& what) {
      ::testing::StringMatchResultListener why;
      const bool ok = ::testing::ExplainMatchResult(matcher, action, &why);
      expect(ok, what + ": " + why.str());
    };
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) {
      failures = "SKIP cannot drop to uid 65534: " + std::string(std::strerror(errno));
    } else if (access(drives->Host("c/sounds/locked").c_str(), R_OK) == 0) {
      failures = "SKIP uid 65534 can still read a folder of mode 000";
    } else {
      // A double-click on the folder in the directory list.
      const int row = RowOf(frmSound->dirMain->ItemTexts(), "locked");
      expect(row >= 0, "the locked folder is not in the directory list");
      DoubleClickItem(frmSound->dirMain, row);
      const auto reports = ErrorReports();
      expect(reports == std::vector<std::string>{"File access denied."},
             "double-click: reports " + std::to_string(reports.size()) +
                 (reports.empty() ? "" : ", first: " + reports.front()));
      expect(MessageTexts().empty(), "double-click: a message box besides the error report");
      expect(ViewOfMain() == start, "double-click moved the main window: " +
                                        Describe(ViewOfMain()) + " (was " + Describe(start) + ")");

      // The file list given the folder directly.
      expectThat([&] { frmSound->filMain->SetDirectory("c:\\sounds\\locked"); },
                 testsupport::ThrowsInOutError(5, "File access denied"), "file list");
      expect(ViewOfMain() == start, "the file list moved: " + Describe(ViewOfMain()));

      // A copy into the folder: the create error, and nothing left behind.
      expectThat([] { FileOps::CopyFileTo("C:\\SOUNDS\\beta.wav", "C:\\SOUNDS\\LOCKED"); },
                 ::testing::ThrowsMessage<EFCreateError>(
                     ::testing::StrEq("Cannot create file C:\\SOUNDS\\LOCKED\\beta.wav")),
                 "copy");

      // The directory list still works afterwards.
      const int open = RowOf(frmSound->dirMain->ItemTexts(), "open");
      DoubleClickItem(frmSound->dirMain, open);
      expect(frmSound->dirMain->Directory() == "c:\\sounds\\open",
             "could not go on to another folder: " + frmSound->dirMain->Directory());
      expect(frmSound->lblNumWavs->Caption() == "Total wav's: 0", frmSound->lblNumWavs->Caption());
    }
    const ssize_t written = write(report[1], failures.data(), failures.size());
    (void)written;
    _exit(0);
  }
  close(report[1]);
  std::string failures;
  char buffer[4096];
  for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;)
    failures.append(buffer, size_t(got));
  close(report[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died (signal " << WTERMSIG(status) << ")";
  if (failures.rfind("SKIP ", 0) == 0) GTEST_SKIP() << failures.substr(5);
  EXPECT_EQ(failures, "");

  chmod(drives->Host("c/sounds/locked").c_str(), 0);
  EXPECT_EQ(Differences(before, PictureOf(drives->Root() + "/c")), "");
}

// --- A file that vanishes between listing and click ------------------------------

class VanishedFileTest : public StressTest {
 protected:
  // C:\SOUNDS lists alpha, beta and gamma; alpha is selected and described;
  // then beta disappears from the host behind the program's back.
  void MakeWorld() {
    MakeDrives();
    drives->WriteFile("c/sounds/alpha.wav", "aa");
    drives->WriteFile("c/sounds/beta.wav", "bbb");
    drives->WriteFile("c/sounds/gamma.wav", "gggg");
    drives->MakeDir("c/target");
    CreateWindows("c/sounds");
    ClickInMain("alpha.wav");
    ASSERT_EQ(InfoFirstLine(), "Filename: alpha.wav");
    ASSERT_EQ(std::remove(drives->Host("c/sounds/beta.wav").c_str()), 0);
    messages.clear();
  }
};

TEST_F(VanishedFileTest, ClickGivesTheDateEncodeErrorAndKeepsTheLabel) {
  ASSERT_NO_FATAL_FAILURE(MakeWorld());
  const std::string info = frmSound->lblInfo->Caption();
  const TreePicture before = PictureOf(drives->Root() + "/c");

  ClickInMain("beta.wav");
  EXPECT_EQ(ErrorReports(), std::vector<std::string>{"Invalid argument to date encode."});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, "Belvane version 1.5");
  EXPECT_EQ(frmSound->lblInfo->Caption(), info);
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 3");

  // The program goes on: the next click describes the next file.
  ClickInMain("gamma.wav");
  EXPECT_EQ(InfoFirstLine(), "Filename: gamma.wav");
  EXPECT_EQ(InfoLastLine(), "Filesize: 4 bytes");
  EXPECT_EQ(Differences(before, PictureOf(drives->Root() + "/c")), "");
}

// Every file command given on the vanished file ends in the platform's or
// the program's own text, and touches nothing.
TEST_F(VanishedFileTest, EveryCommandOnTheVanishedFileReportsAndTouchesNothing) {
  struct Case {
    const char* command;
    std::function<void()> run;
    std::vector<std::string> reports;
    std::vector<std::string> boxes;
  };
  const std::vector<Case> cases = {
      {"delete",
       [this] {
         answers = {mrYes};
         frmSound->cmdDelete->Click();
       },
       {},
       {"Delete C:\\SOUNDS\\beta.wav?", "There was a problem.  The file was not deleted"}},
      {"copy",
       [this] { CopyThroughDialog("c:\\target"); },
       {"Cannot open file C:\\SOUNDS\\beta.wav."},
       {"Copy C:\\SOUNDS\\beta.wav to c:\\target?"}},
      {"move",
       [this] { MoveThroughDialog("c:\\target"); },
       {"Cannot open file C:\\SOUNDS\\beta.wav."},
       {"Move C:\\SOUNDS\\beta.wav to c:\\target?"}},
      {"rename",
       [this] {
         RunModal([] { frmSound->cmdRename->Click(); },
                  [](TForm*) {
                    frmRename->txtDestName->SetText("omega.wav");
                    frmRename->cmdOk->Click();
                  });
       },
       {},
       {"File not renamed!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_NO_FATAL_FAILURE(MakeWorld());
    // Selected by the program, as a click would before the file went.
    frmSound->filMain->SetItemIndex(IndexInMain("beta.wav"));
    const TreePicture before = PictureOf(drives->Root() + "/c");
    c.run();
    EXPECT_EQ(ErrorReports(), c.reports);
    EXPECT_EQ(MessageTexts(), c.boxes);
    EXPECT_EQ(Differences(before, PictureOf(drives->Root() + "/c")), "");
    TearDown();
    messages.clear();
    answers.clear();
  }
}

// --- Symbolic links that loop ----------------------------------------------------

// A folder holding links to themselves, to each other, a link named like a
// WAV file that loops, and a link back up the tree. Listing, entering and
// querying never hang; only the real files are listed.
TEST_F(StressTest, SymbolicLinkLoopsNeitherHangNorCrashNorGetListed) {
  MakeDrives();
  drives->WriteFile("c/loops/real.wav", "real");
  drives->MakeDir("c/target");
  const std::string dir = drives->Host("c/loops");
  ASSERT_EQ(symlink("self.wav", (dir + "/self.wav").c_str()), 0);
  ASSERT_EQ(symlink("pong.wav", (dir + "/ping.wav").c_str()), 0);
  ASSERT_EQ(symlink("ping.wav", (dir + "/pong.wav").c_str()), 0);
  ASSERT_EQ(symlink("selfdir", (dir + "/selfdir").c_str()), 0);
  ASSERT_EQ(symlink("..", (dir + "/up").c_str()), 0);
  const TreePicture before = PictureOf(drives->Root() + "/c");

  CreateWindows("c");
  const int row = RowOf(frmSound->dirMain->ItemTexts(), "loops");
  ASSERT_GE(row, 0);
  DoubleClickItem(frmSound->dirMain, row);
  EXPECT_TRUE(ErrorReports().empty()) << ErrorReports().front();
  ASSERT_EQ(frmSound->dirMain->Directory(), "c:\\loops");
  EXPECT_EQ(frmSound->filMain->Items(), std::vector<std::string>{"real.wav"});
  EXPECT_EQ(frmSound->lblNumWavs->Caption(), "Total wav's: 1");
  EXPECT_EQ(InfoFirstLine(), "Filename: real.wav");
  const auto subdirs = frmSound->dirMain->ItemTexts();
  EXPECT_EQ(RowOf(subdirs, "selfdir"), -1) << "a looping link is no directory";

  // The link back up is a directory like any other, and entering it again
  // and again only goes deeper by name.
  for (int i = 0; i < 3; ++i) {
    const int up = LastRowOf(frmSound->dirMain->ItemTexts(), "up");
    ASSERT_GE(up, 0) << "round " << i;
    DoubleClickItem(frmSound->dirMain, up);
    // The last "loops" is the subdirectory; the first is the folder above.
    const int loops = LastRowOf(frmSound->dirMain->ItemTexts(), "loops");
    ASSERT_GE(loops, 0) << "round " << i;
    DoubleClickItem(frmSound->dirMain, loops);
  }
  EXPECT_EQ(frmSound->dirMain->Directory(), "c:\\loops\\up\\loops\\up\\loops\\up\\loops");
  EXPECT_EQ(frmSound->filMain->Items(), std::vector<std::string>{"real.wav"});
  EXPECT_TRUE(ErrorReports().empty());

  // The queries on the looping names answer without hanging.
  for (const char* name : {"C:\\LOOPS\\SELF.WAV", "C:\\LOOPS\\PING.WAV", "C:\\LOOPS\\SELFDIR"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(FileOps::HasAttributes(name, 0x10));
    EXPECT_THROW(FileOps::FileStampOf(name), EConvertError);
    EXPECT_THROW(FileOps::CopyFileTo(name, "C:\\TARGET"), EFOpenError);
  }
  EXPECT_EQ(Differences(before, PictureOf(drives->Root() + "/c")), "");
}

}  // namespace
}  // namespace stresstest
