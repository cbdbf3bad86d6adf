// The shell's way to list the WAV files of a folder, the reference the
// listing benchmarks are measured by:
//   find DIR -maxdepth 1 -iname '*.wav' | sort -f
// run as its two programs joined by a pipe (no shell in between). Its time
// includes starting both programs; the benchmarks say so beside the figure.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace bench {

struct FindSortRun {
  bool ok = false;
  double seconds = 0;
  long lines = -1;  // lines sort printed, when counted
  std::string why;  // what went wrong, when not ok
};

namespace detail {

// The child only calls what is safe after fork() in a program with threads.
inline pid_t Spawn(std::vector<std::string> argv, int in, int out) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (in >= 0) dup2(in, 0);
  if (out >= 0) dup2(out, 1);
  execvp(args[0], args.data());
  _exit(127);
}

inline std::string Ending(const char* who, int status) {
  if (WIFEXITED(status))
    return std::string(who) + " exited with " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    return std::string(who) + " died of signal " + std::to_string(WTERMSIG(status));
  return std::string(who) + " ended oddly";
}

}  // namespace detail

// Runs the pipeline once on `dir`. With `countLines` sort's output comes
// back through a pipe and is counted; otherwise it goes to /dev/null.
inline FindSortRun RunFindSort(const std::string& dir, bool countLines = false) {
  FindSortRun r;
  int link[2], back[2] = {-1, -1};
  if (pipe2(link, O_CLOEXEC) != 0 || (countLines && pipe2(back, O_CLOEXEC) != 0)) {
    r.why = "no pipe";
    return r;
  }
  const int devnull = countLines ? -1 : open("/dev/null", O_WRONLY | O_CLOEXEC);
  const auto start = std::chrono::steady_clock::now();
  const pid_t find = detail::Spawn({"find", dir, "-maxdepth", "1", "-iname", "*.wav"}, -1, link[1]);
  const pid_t sort = detail::Spawn({"sort", "-f"}, link[0], countLines ? back[1] : devnull);
  close(link[0]);
  close(link[1]);
  if (devnull >= 0) close(devnull);
  if (countLines) {
    close(back[1]);
    r.lines = 0;
    char buf[65536];
    for (ssize_t n; (n = read(back[0], buf, sizeof buf)) > 0;)
      for (ssize_t i = 0; i < n; ++i) r.lines += buf[i] == '\n';
    close(back[0]);
  }
  int findStatus = 0, sortStatus = 0;
  const bool findWaited = find > 0 && waitpid(find, &findStatus, 0) == find;
  const bool sortWaited = sort > 0 && waitpid(sort, &sortStatus, 0) == sort;
  const bool waited = findWaited && sortWaited;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!waited) {
    r.why = "could not start find and sort";
  } else if (!WIFEXITED(findStatus) || WEXITSTATUS(findStatus) != 0) {
    r.why = detail::Ending("find", findStatus);
  } else if (!WIFEXITED(sortStatus) || WEXITSTATUS(sortStatus) != 0) {
    r.why = detail::Ending("sort", sortStatus);
  } else {
    r.ok = true;
  }
  return r;
}

}  // namespace bench
