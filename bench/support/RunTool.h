// One run of a plain tool (`stat FILE`, `cat FILE`) as the reference a
// benchmark measures one of the program's actions by: a fresh process in a
// given folder, its output thrown away. Its time includes starting the
// program, as the time of `find | sort` in FindSort.h does.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct ToolRun {
  bool ok = false;
  double seconds = 0;
  std::string why;  // what went wrong, when not ok
};

// Runs `argv` (found on PATH) in `cwd` with standard input and output on
// /dev/null and waits for it; ok when it exited with status 0.
inline ToolRun RunTool(std::vector<std::string> argv, const std::string& cwd = "/") {
  ToolRun r;
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = -1;
  const auto start = std::chrono::steady_clock::now();
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    r.why = "could not start " + argv[0];
    return r;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status))
    r.why = argv[0] + " did not exit";
  else if (WEXITSTATUS(status) != 0)
    r.why = argv[0] + " exited with " + std::to_string(WEXITSTATUS(status));
  else
    r.ok = true;
  return r;
}

}  // namespace bench
