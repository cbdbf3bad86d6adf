// The copy benchmark's helper, a small program of its own so that every
// copier it measures is a fresh process, measured the same way:
//
//   bench_copy_tool copy SOURCE DEST     FileOps::CopyFileTo(SOURCE, DEST), DOS
//                                        names on the drives of drives.ini
//   bench_copy_tool measure PROGRAM ...  runs PROGRAM with its arguments and
//                                        prints "seconds peak-KiB status"
//
// `measure` starts the program with fork() and exec(): the child's peak
// resident size as wait4() reports it then starts from this small program's
// own pages, the same for every copier, and never from the benchmark's.
// (A vfork() would start it from this program's whole resident size.)
// status is the exit status, or 128 + the signal that ended it.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "fileops/FileOps.h"

namespace {

int Copy(const char* source, const char* dest) {
  try {
    FileOps::CopyFileTo(source, dest);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "FileOps::CopyFileTo: %s\n", e.what());
    return 1;
  }
}

int Measure(char** argv) {
  const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    return 1;
  }
  if (pid == 0) {
    if (devnull >= 0) dup2(devnull, 1);  // what a copier prints is no result
    execvp(argv[0], argv);
    std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) {
    std::perror("wait4");
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("%.6f %ld %d\n", seconds, usage.ru_maxrss, code);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "copy") == 0) return Copy(argv[2], argv[3]);
  if (argc >= 3 && std::strcmp(argv[1], "measure") == 0) return Measure(argv + 2);
  std::fprintf(stderr, "usage: %s copy SOURCE DEST | measure PROGRAM [ARG...]\n", argv[0]);
  return 2;
}
