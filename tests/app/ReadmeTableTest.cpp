// The README's drive table, used as printed, starts the program for a user
// who is not root: its Windows directory is one a user may be unable to
// make (another user's home), and that must never stop the start. The real
// binary runs without a display, so that getting past the drive table shows
// as the one line about the display and its status 1, where a table that
// stops the start gives status 2.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first block of the README's section on drives: the sample drives.ini.
std::string ReadmeDriveTable() {
  const std::string readme = ReadAll(BELVANE_SOURCE_DIR "/README.md");
  const size_t section = readme.find("\n## Drives and host folders\n");
  if (section == std::string::npos) return {};
  const size_t open = readme.find("\n```\n", section);
  if (open == std::string::npos) return {};
  const size_t begin = open + 5;
  const size_t close = readme.find("\n```\n", begin);
  if (close == std::string::npos) return {};
  return readme.substr(begin, close + 1 - begin);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct ProgramRun {
  int status = -1;
  std::string err;
};

// Runs the program as a user without a display: as nobody when the tests
// run as root (whom no permission stops), else as the tester.
ProgramRun RunAsUser(const std::string& home) {
  const std::string errPath = home + "/stderr";
  const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (errFd < 0) return {};
  // The tests' own environment (sanitizer options among it), without a
  // display and with the user's home and settings.
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    static const char* const kDropped[] = {
        "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "XDG_RUNTIME_DIR=",
        "HOME=",    "XDG_CONFIG_HOME="};
    bool dropped = false;
    for (const char* name : kDropped) dropped = dropped || std::string_view(*e).starts_with(name);
    if (!dropped) environment.push_back(*e);
  }
  environment.push_back("HOME=" + home);
  environment.push_back("XDG_CONFIG_HOME=" + home + "/config");
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (dup2(errFd, 2) < 0 || chdir(home.c_str()) != 0) _exit(120);
    if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(121);
    const char* argv[] = {BELVANE_BINARY, nullptr};
    execve(argv[0], const_cast<char**>(argv), envp.data());
    _exit(122);
  }
  close(errFd);
  ProgramRun run;
  int raw = 0;
  if (pid < 0 || waitpid(pid, &raw, 0) != pid) return run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  run.err = ReadAll(errPath);
  return run;
}

TEST(ReadmeDriveTable, AsPrintedStartsTheProgramForAUser) {
  const std::string table = ReadmeDriveTable();
  ASSERT_NE(table.find("[Drives]\n"), std::string::npos) << table;
  ASSERT_NE(table.find("\nDir="), std::string::npos) << table;

  std::string home = (fs::temp_directory_path() / "belvane-readme-XXXXXX").string();
  ASSERT_NE(mkdtemp(home.data()), nullptr);
  fs::create_directories(home + "/config/belvane");
  std::ofstream(home + "/config/belvane/drives.ini", std::ios::binary) << table;
  // The user reads the table; the files the test reads back stay its own.
  for (const std::string& p : {home, home + "/config", home + "/config/belvane"})
    chmod(p.c_str(), 0755);

  const ProgramRun run = RunAsUser(home);
  std::error_code ec;
  fs::remove_all(home, ec);

  EXPECT_EQ(run.status, 1) << run.err;
  const std::vector<std::string> lines = Lines(run.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("belvane: no display found", 0), 0u) << run.err;
  // At most a word on why there is no Windows directory, never a stop.
  EXPECT_LE(lines.size(), 2u) << run.err;
  if (lines.size() == 2) {
    EXPECT_EQ(lines[0].rfind("belvane: the Windows directory ", 0), 0u) << run.err;
  }
}

}  // namespace
