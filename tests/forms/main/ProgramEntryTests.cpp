// The program entry: a drive table the program cannot work with stops it
// before any window opens, with one line on standard error and status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/support/TempDrives.h"

namespace mainwindowtest {
namespace {

struct ProgramRun {
  int status = -1;
  std::string stderrText;
};

ProgramRun RunProgram() {
  ProgramRun run;
  const std::string command = std::string("'") + BELVANE_BINARY + "' 2>&1 1>/dev/null </dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.stderrText.append(buffer, got);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

TEST(ProgramEntry, UnusableDriveTableStopsWithOneLineAndStatusTwo) {
  // Drive c holds only {root}/c, so the settings folder, which serves as
  // the Windows directory without [Windows] Dir, lies outside every drive.
  testsupport::TempDrives drives("c=fixed,{root}/c\n");
  const ProgramRun run = RunProgram();
  EXPECT_EQ(run.status, 2);
  ASSERT_FALSE(run.stderrText.empty());
  EXPECT_EQ(run.stderrText.find('\n'), run.stderrText.size() - 1) << run.stderrText;
}

}  // namespace
}  // namespace mainwindowtest
