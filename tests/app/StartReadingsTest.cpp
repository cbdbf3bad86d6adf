// The program's start is one action of the user's: the folders it shows are
// read once for the command line and the four windows together, however
// many windows look at them. On a network drive every reading is a round
// trip more, and a folder there is read again by every later action, so the
// real program is started on the tests' FUSE file system (a network drive
// here), which keeps a journal of what it was asked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FuseMount.h"
#include "tests/support/TempDrives.h"
#include "tests/support/WaitUntil.h"

#ifndef BELVANE_BIN
#define BELVANE_BIN ""
#endif

namespace {

using namespace std::chrono_literals;
using testsupport::FuseMount;
using testsupport::TempDrives;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The real program, started in a folder on the offscreen platform, with its
// screen report in `report`; ended when this goes.
class RunningProgram {
 public:
  RunningProgram(const std::string& startIn, const std::string& report, const std::string& log) {
    pid_ = fork();
    if (pid_ != 0) return;
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    if (chdir(startIn.c_str()) != 0) _exit(126);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("BELVANE_E2E_GEOMETRY", report.c_str(), 1);
    execl(BELVANE_BIN, BELVANE_BIN, static_cast<char*>(nullptr));
    _exit(127);
  }
  ~RunningProgram() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  // Whether it still runs.
  bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
};

TEST(ProgramStart, ReadsEachFolderItShowsOnce) {
  ASSERT_EQ(access(BELVANE_BIN, X_OK), 0) << "the program was not built: '" << BELVANE_BIN << "'";
  // Whole-second stamps: a reading there is not confirmed before two seconds
  // have passed, so what the start reads is all the journal holds.
  FuseMount::Options options(1);
  options.journal = true;
  FuseMount fuse(options);
  std::ofstream(fuse.Backing() + "/bell.wav") << "b";
  ASSERT_EQ(mkdir((fuse.Backing() + "/sounds").c_str(), 0755), 0);
  std::ofstream(fuse.Backing() + "/sounds/ding.wav") << "d";
  TempDrives drives("c=fixed,{root}/c\nn=network," + fuse.MountPoint() + ",\\\\server\\sounds\n",
                    "C:\\WINDOWS");
  drives.MakeDir("c/windows");
  const std::string report = drives.Host("places.tsv");
  const std::string log = drives.Host("belvane.log");

  const RunningProgram program(fuse.MountPoint() + "/sounds", report, log);
  // The main window is shown once the start is over.
  const bool shown = testsupport::WaitUntil(
      [&] { return Read(report).find("\tform\tfrmSound\t1\tBelvane\n") != std::string::npos; },
      60s);
  ASSERT_TRUE(shown) << "the main window was not shown; the program "
                     << (program.Running() ? "still runs" : "ended") << ", its output:\n"
                     << Read(log);

  std::map<std::string, int> readings;
  for (const std::string& line : fuse.Journal())
    if (line.rfind("opendir ", 0) == 0) ++readings[line.substr(8)];
  EXPECT_EQ(readings, (std::map<std::string, int>{{"/", 1}, {"/sounds", 1}}))
      << "a folder the start shows was read more than once";
  EXPECT_NE(Read(report).find("text\tdirMain\tn:\\sounds\n"), std::string::npos);
}

}  // namespace
