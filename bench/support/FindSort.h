// The shell's way to list the WAV files of a folder, the reference the
// listing benchmarks are measured by:
//   find DIR -maxdepth 1 -iname '*.wav' | sort -f
// run as its two programs joined by a pipe (no shell in between), each
// started with fork() and exec() as a shell starts them. Its time includes
// starting both programs; the benchmarks say so beside the figure.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "bench/support/Child.h"

namespace bench {

struct FindSortRun {
  bool ok = false;
  double seconds = 0;
  long lines = -1;  // lines sort printed, when counted
  std::string why;  // what went wrong, when not ok
};

// Runs the pipeline once on `dir`. With `countLines` sort's output comes
// back through a pipe and is counted; otherwise it goes to /dev/null.
inline FindSortRun RunFindSort(const std::string& dir, bool countLines = false) {
  FindSortRun r;
  int link[2];
  if (pipe2(link, O_CLOEXEC) != 0) {
    r.why = "no pipe";
    return r;
  }
  ChildSetup findSetup, sortSetup;
  findSetup.fork = sortSetup.fork = true;
  findSetup.out = link[1];
  sortSetup.in = link[0];
  sortSetup.out = countLines ? kPipe : kDevNull;
  Child find({"find", dir, "-maxdepth", "1", "-iname", "*.wav"}, findSetup);
  Child sort({"sort", "-f"}, sortSetup);
  close(link[0]);
  close(link[1]);
  if (countLines) {
    r.lines = 0;
    char buf[65536];
    for (ssize_t n; (n = read(sort.Output(), buf, sizeof buf)) > 0;)
      for (ssize_t i = 0; i < n; ++i) r.lines += buf[i] == '\n';
  }
  const ChildEnd found = find.Wait();
  const ChildEnd sorted = sort.Wait();
  r.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - find.StartedAt()).count();
  if (!found.Ok())
    r.why = found.why;
  else if (!sorted.Ok())
    r.why = sorted.why;
  else
    r.ok = true;
  return r;
}

// The same, counting sort's lines: a run that lists other than `wavs`
// files fails.
inline FindSortRun RunFindSortCounted(const std::string& dir, long wavs) {
  FindSortRun r = RunFindSort(dir, true);
  if (r.ok && r.lines != wavs) {
    r.ok = false;
    r.why = "listed " + std::to_string(r.lines) + " of " + std::to_string(wavs) + " WAV files";
  }
  return r;
}

}  // namespace bench
