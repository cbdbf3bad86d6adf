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
#include <cstdio>
#include <cstring>
#include <exception>

#include "bench/support/Child.h"
#include "fileops/FileOps.h"
#include "platform/diagnostics/Diagnostics.h"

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
  bench::ChildSetup setup;
  setup.out = bench::kDevNull;  // what a copier prints is no result
  setup.fork = true;
  const bench::ChildEnd end = bench::Child(argv, setup).Wait();
  if (!end.waited) {
    std::fprintf(stderr, "%s\n", end.why.c_str());
    return 1;
  }
  if (!end.started) std::fprintf(stderr, "%s\n", end.why.c_str());
  std::printf("%.6f %ld %d\n", end.seconds, end.peakKiB, end.Code());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program names itself: its settings folder and warnings go by it.
  diagnostics::SetProgramName("belvane");
  if (argc == 4 && std::strcmp(argv[1], "copy") == 0) return Copy(argv[2], argv[3]);
  if (argc >= 3 && std::strcmp(argv[1], "measure") == 0) return Measure(argv + 2);
  std::fprintf(stderr, "usage: %s copy SOURCE DEST | measure PROGRAM [ARG...]\n", argv[0]);
  return 2;
}
