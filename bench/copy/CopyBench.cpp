// Copies one large file with FileOps::CopyFileTo, with `dd bs=8192` (with
// and without a final fsync, as our copy syncs before it takes the
// destination's place) and with `cp`, in one temporary directory, and prints
// the times as ratios and each copier's peak memory. Every copier runs in a
// child process so that its peak resident size can be read from wait4().
//
//   bench_copy [size in MiB, default 1024] [folder, default $TMPDIR or /tmp]
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fileops/FileOps.h"
#include "platform/dos/Dos.h"

namespace fs = std::filesystem;

namespace {

struct Run {
  double seconds = 0;
  long maxRssKiB = 0;
  bool ok = false;
};

// Runs `body` in a child; returns its wall time and peak resident size.
Run InChild(const std::function<int()>& body) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  Run r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.maxRssKiB = usage.ru_maxrss;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

int Exec(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  const int devnull = open("/dev/null", O_WRONLY);
  dup2(devnull, 2);
  execvp(args[0], args.data());
  return 127;
}

void WriteSource(const std::string& path, size_t mib) {
  std::vector<char> block(1 << 20);
  unsigned x = 12345;
  std::ofstream out(path, std::ios::binary);
  for (size_t i = 0; i < mib; ++i) {
    for (char& c : block) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
}

long SelfHighWaterKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t mib = argc > 1 ? std::stoul(argv[1]) : 1024;
  const char* tmp = getenv("TMPDIR");
  std::string base = argc > 2 ? argv[2] : (tmp ? tmp : "/tmp");
  std::string root = base + "/belvane-bench-XXXXXX";
  if (!mkdtemp(root.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  fs::create_directories(root + "/config/belvane");
  fs::create_directories(root + "/c/out");
  std::ofstream(root + "/config/belvane/drives.ini") << "[Drives]\nc=fixed," << root << "/c\n";
  setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  dos::Reset();

  const std::string src = root + "/c/source.bin";
  const std::string dst = root + "/c/out/source.bin";
  std::printf("writing a %zu MiB source in %s ...\n", mib, root.c_str());
  WriteSource(src, mib);
  sync();

  struct Copier {
    const char* name;
    std::function<int()> body;
    std::vector<Run> runs;
  };
  std::vector<Copier> copiers = {
      {"FileOps::CopyFileTo",
       [&] {
         try {
           FileOps::CopyFileTo("C:\\source.bin", "C:\\OUT");
           return 0;
         } catch (const std::exception& e) {
           std::fprintf(stderr, "CopyFileTo: %s\n", e.what());
           return 1;
         }
       },
       {}},
      {"dd bs=8192",
       [&] {
         return Exec({"dd", "if=" + src, "of=" + dst, "bs=8192", "status=none"});
       },
       {}},
      {"dd bs=8192 conv=fsync",
       [&] {
         return Exec({"dd", "if=" + src, "of=" + dst, "bs=8192", "conv=fsync", "status=none"});
       },
       {}},
      {"cp",
       [&] {
         return Exec({"cp", src, dst});
       },
       {}},
  };

  const int rounds = 3;
  for (int round = 0; round < rounds; ++round) {
    for (Copier& c : copiers) {
      sync();
      Run r = InChild(c.body);
      if (!r.ok || !fs::exists(dst) || fs::file_size(dst) != fs::file_size(src))
        std::fprintf(stderr, "%s failed in round %d\n", c.name, round + 1);
      c.runs.push_back(r);
      fs::remove(dst);
    }
  }

  auto best = [](const std::vector<Run>& runs) {
    return std::min_element(runs.begin(), runs.end(),
                            [](const Run& a, const Run& b) { return a.seconds < b.seconds; })
        ->seconds;
  };
  auto peak = [](const std::vector<Run>& runs) {
    long m = 0;
    for (const Run& r : runs) m = std::max(m, r.maxRssKiB);
    return m;
  };
  const double ours = best(copiers[0].runs);
  std::printf("\n%zu MiB, best of %d rounds (page cache warm, sync before each run)\n", mib,
              rounds);
  std::printf("%-24s %10s %10s %14s %14s\n", "copier", "seconds", "MiB/s", "FileOps/this",
              "peak RSS KiB");
  for (const Copier& c : copiers) {
    const double t = best(c.runs);
    std::printf("%-24s %10.3f %10.1f %14.2f %14ld\n", c.name, t, static_cast<double>(mib) / t,
                ours / t, peak(c.runs));
  }
  std::printf("bench process VmHWM: %ld KiB\n", SelfHighWaterKiB());

  fs::remove_all(root);
  return 0;
}
