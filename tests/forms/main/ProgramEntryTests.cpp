// The program entry, on the real binary and without any display: the
// command line's answers, the one line when no display can be opened (never
// Qt's abort), and a drive table the program cannot work with.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "belvane/Version.h"
#include "tests/support/TempDrives.h"

extern char** environ;

namespace mainwindowtest {
namespace {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the binary with the display variables removed and `env` added; its
// standard output and error go to files beside the test world.
ProgramRun RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      const std::string& folder) {
  static const char* const kDropped[] = {
      "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "XDG_RUNTIME_DIR="};
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    bool dropped = false;
    for (const char* name : kDropped)
      dropped = dropped || std::strncmp(*e, name, std::strlen(name)) == 0;
    if (!dropped) environment.push_back(*e);
  }
  environment.insert(environment.end(), env.begin(), env.end());
  std::vector<std::string> argv{BELVANE_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());

  auto pointers = [](std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
  };
  std::vector<char*> argp = pointers(argv), envp = pointers(environment);
  const std::string outPath = folder + "/stdout", errPath = folder + "/stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  ProgramRun run;
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return run;
  int raw = 0;
  waitpid(pid, &raw, 0);
  // A signal shows as 128 + its number, as a shell reports it (134: abort).
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  run.out = ReadAll(outPath);
  run.err = ReadAll(errPath);
  return run;
}

const char kHelp[] =
    "^Usage: belvane \\[options\\] \\[FOLDER \\| FILE\\.wav\\]\n"
    "Keeps a collection of WAV sound files in order\\.\n\n"
    "Options:\n"
    " +-h, --help +Show this help and exit\\.\n"
    " +-v, --version +Show the version and exit\\.\n\n"
    "Arguments:\n"
    " +FOLDER +Open on this folder, for this run only \\(the stored default\n"
    " +directory is kept\\)\\.\n"
    " +FILE\\.wav +Open on the folder of this file, with the file selected\\.\n\n"
    "Report faults to [^\n]+\n[^\n]+\n$";
const char kVersion[] =
    "^belvane " BELVANE_VERSION "\nCopyright \\(C\\) [^\n]+\nLicense MIT[^\n]+\n";
const char kOneLineNoDisplay[] =
    "^belvane: no display found \\([^\n]+\\); start it from a desktop session\n$";
const char kUsageError[] = "^belvane: [^\n]+\nTry 'belvane --help' for more information\\.\n$";

TEST(ProgramEntry, CommandLineAnswersWithoutADisplay) {
  // One drive holds the whole world, settings folder included.
  testsupport::TempDrives drives("c=fixed,{root}\n");
  const std::string runtime = drives.MakeDir("runtime");
  const std::string noCompositor = "XDG_RUNTIME_DIR=" + runtime;
  // A display number nothing listens on.
  const std::string noServer = "DISPLAY=:2718";
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string out;  // patterns for the whole of each stream
    std::string err;
    int status;
  } cases[] = {
      {{"--help"}, {}, kHelp, "^$", 0},
      {{"-h"}, {}, kHelp, "^$", 0},
      {{"--version"}, {}, kVersion, "^$", 0},
      {{"-v"}, {noServer}, kVersion, "^$", 0},
      {{"--help", "/no/such/folder"}, {}, kHelp, "^$", 0},
      {{"--frobnicate"}, {}, "^$", "^belvane: Unknown option 'frobnicate'\\.\n[\\s\\S]*$", 2},
      {{"one", "two"}, {}, "^$", kUsageError, 2},
      {{""}, {}, "^$", kUsageError, 2},
      {{},
       {},
       "^$",
       "^belvane: no display found \\(neither DISPLAY nor WAYLAND_DISPLAY is set\\)",
       1},
      {{}, {noServer}, "^$", kOneLineNoDisplay, 1},
      {{}, {"WAYLAND_DISPLAY=wayland-none", noCompositor}, "^$", kOneLineNoDisplay, 1},
      {{}, {noServer, "WAYLAND_DISPLAY=wayland-none", noCompositor}, "^$", kOneLineNoDisplay, 1},
      {{}, {"QT_QPA_PLATFORM=xcb"}, "^$", kOneLineNoDisplay, 1},
      {{}, {"QT_QPA_PLATFORM=wayland", noCompositor}, "^$", kOneLineNoDisplay, 1},
      {{drives.Root()}, {noServer}, "^$", kOneLineNoDisplay, 1},
  };
  for (const auto& c : cases) {
    std::string label = "belvane";
    for (const std::string& a : c.args) label += " '" + a + "'";
    for (const std::string& e : c.env) label = e + " " + label;
    const ProgramRun run = RunProgram(c.args, c.env, drives.Root());
    EXPECT_EQ(run.status, c.status) << label << "\n" << run.err;
    EXPECT_TRUE(std::regex_search(run.out, std::regex(c.out))) << label << "\n" << run.out;
    EXPECT_TRUE(std::regex_search(run.err, std::regex(c.err))) << label << "\n" << run.err;
  }
}

TEST(ProgramEntry, UnusableDriveTableStopsWithOneLineAndStatusTwo) {
  // Drive c holds only {root}/c, so the settings folder, which serves as
  // the Windows directory without [Windows] Dir, lies outside every drive.
  testsupport::TempDrives drives("c=fixed,{root}/c\n");
  const ProgramRun run = RunProgram({}, {"QT_QPA_PLATFORM=offscreen"}, drives.Root());
  EXPECT_EQ(run.status, 2);
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

}  // namespace
}  // namespace mainwindowtest
