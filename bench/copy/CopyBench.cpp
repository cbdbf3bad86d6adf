// Copies one large file with FileOps::CopyFileTo, with `dd bs=8192` (with
// and without a final fsync: our copy flushes before it replaces a file or
// ends a move, not on its way to a new name as here) and with `cp`, in one
// temporary directory, and reports the times and each copier's peak
// memory. Every copier is a fresh program started and measured by
// `bench_copy_tool measure`, ours being `bench_copy_tool copy`, so the
// memory figures compare like with like. Our copy of a 64 KiB file gives the
// memory a copy needs whatever the size: the large copy may need no more.
//
// A round that fails, or whose copy differs from the source, fails that
// copier: it gives no figure, only the failure.
//
//   bench_copy [size in MiB, default 1024] [folder, default $TMPDIR or /tmp]
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/BenchWorld.h"
#include "bench/support/Child.h"
#include "bench/support/Figures.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kSmallBytes = 64 << 10;

struct Run {
  double seconds = 0;
  long peakKiB = 0;
};

std::string LastLineOf(const std::string& path) {
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return last;
}

// Runs `argv` through `bench_copy_tool measure`; false and why when it
// could not be run or did not exit with 0. Its standard error goes to
// `errorFile`, whose last line tells why.
bool Measure(const std::vector<std::string>& argv, const std::string& errorFile, Run& run,
             std::string& why) {
  std::vector<std::string> all = {BELVANE_COPY_TOOL, "measure"};
  all.insert(all.end(), argv.begin(), argv.end());
  const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bench::ChildSetup setup;
  setup.out = bench::kPipe;
  if (err >= 0) setup.err = err;
  const bench::ChildEnd measured = bench::RunProgram(all, setup);
  if (err >= 0) close(err);
  if (!measured.Ok()) {
    const std::string said = LastLineOf(errorFile);
    why = "cannot measure it: " + (said.empty() ? measured.why : said);
    return false;
  }
  int code = -1;
  std::istringstream fields(measured.output);
  if (!(fields >> run.seconds >> run.peakKiB >> code)) {
    why = "the measuring tool printed no result";
    return false;
  }
  if (code != 0) {
    const std::string said = LastLineOf(errorFile);
    why = (code > 128 ? "died of signal " + std::to_string(code - 128)
                      : "exited with " + std::to_string(code)) +
          (said.empty() ? "" : ": " + said);
    return false;
  }
  return true;
}

bool SameBytes(const std::string& a, const std::string& b) {
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  if (!x || !y) return false;
  std::vector<char> p(1 << 20), q(1 << 20);
  for (;;) {
    x.read(p.data(), std::streamsize(p.size()));
    y.read(q.data(), std::streamsize(q.size()));
    if (x.gcount() != y.gcount()) return false;
    if (!std::equal(p.begin(), p.begin() + x.gcount(), q.begin())) return false;
    if (x.gcount() == 0 || !x || !y) return x.eof() && y.eof() && x.gcount() == y.gcount();
  }
}

bool WriteSource(const std::string& path, size_t bytes) {
  std::vector<char> block(1 << 20);
  unsigned x = 12345;
  std::ofstream out(path, std::ios::binary);
  for (size_t done = 0; done < bytes && out;) {
    for (char& c : block) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    const size_t n = std::min(block.size(), bytes - done);
    out.write(block.data(), static_cast<std::streamsize>(n));
    done += n;
  }
  return static_cast<bool>(out.flush());
}

struct Copier {
  std::string name;
  std::vector<std::string> argv;
  std::string source, dest;  // host paths, to check the copy
  std::vector<Run> runs{};
  std::string failure{};  // empty while every round did its work

  double Best() const {
    double t = INFINITY;
    for (const Run& r : runs) t = std::min(t, r.seconds);
    return t;
  }
  long Peak() const {
    long m = 0;
    for (const Run& r : runs) m = std::max(m, r.peakKiB);
    return m;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const size_t mib = argc > 1 ? std::stoul(argv[1]) : 1024;
  const char* tmp = getenv("TMPDIR");
  std::string base = argc > 2 ? argv[2] : (tmp ? tmp : "/tmp");
  bench::Figures figures;
  const std::string copyName = "copy " + std::to_string(mib) + " MiB";
  const std::string root = bench::MakeDrives("c=fixed,{root}/c\n", base);
  if (root.empty()) {
    figures.Fail(copyName, "cannot make a folder in " + base + ": " + std::strerror(errno));
    return figures.ExitStatus();
  }
  std::error_code ec;
  fs::create_directories(root + "/c/out", ec);

  const std::string src = root + "/c/source.bin", dst = root + "/c/out/source.bin";
  const std::string small = root + "/c/small.bin", smallDst = root + "/c/out/small.bin";
  std::printf("writing a %zu MiB source in %s ...\n", mib, root.c_str());
  std::fflush(stdout);
  if (!WriteSource(src, mib << 20) || !WriteSource(small, kSmallBytes)) {
    figures.Fail(copyName, "cannot write the source files in " + root);
    fs::remove_all(root, ec);
    return figures.ExitStatus();
  }
  sync();

  std::vector<Copier> copiers = {
      {"FileOps::CopyFileTo", {BELVANE_COPY_TOOL, "copy", "C:\\source.bin", "C:\\OUT"}, src, dst},
      {"dd bs=8192", {"dd", "if=" + src, "of=" + dst, "bs=8192", "status=none"}, src, dst},
      {"dd bs=8192 conv=fsync",
       {"dd", "if=" + src, "of=" + dst, "bs=8192", "conv=fsync", "status=none"},
       src,
       dst},
      {"cp", {"cp", src, dst}, src, dst},
      {"FileOps::CopyFileTo 64 KiB",
       {BELVANE_COPY_TOOL, "copy", "C:\\small.bin", "C:\\OUT"},
       small,
       smallDst},
  };

  const int rounds = 3;
  const std::string errorFile = root + "/stderr.txt";
  for (int round = 1; round <= rounds; ++round) {
    for (Copier& c : copiers) {
      if (!c.failure.empty()) continue;
      sync();
      Run r;
      std::string why;
      if (!Measure(c.argv, errorFile, r, why))
        c.failure = "round " + std::to_string(round) + ": " + why;
      else if (!SameBytes(c.source, c.dest))
        c.failure = "round " + std::to_string(round) + ": the copy differs from the source";
      else
        c.runs.push_back(r);
      if (!c.failure.empty())
        std::fprintf(stderr, "%s failed in %s\n", c.name.c_str(), c.failure.c_str());
      fs::remove(c.dest, ec);
    }
  }

  std::printf("\n%zu MiB, best of %d rounds (page cache warm, sync before each run)\n", mib,
              rounds);
  std::printf("%-28s %10s %10s %14s\n", "copier", "seconds", "MiB/s", "peak RSS KiB");
  for (const Copier& c : copiers) {
    if (!c.failure.empty())
      std::printf("%-28s failed in %s\n", c.name.c_str(), c.failure.c_str());
    else
      std::printf("%-28s %10.3f %10.1f %14ld\n", c.name.c_str(), c.Best(),
                  static_cast<double>(fs::file_size(c.source, ec)) / (1 << 20) / c.Best(),
                  c.Peak());
  }
  std::printf("\n");

  // A figure of ours against a reference, or the failure of either.
  const Copier& ours = copiers[0];
  auto compare = [&](const std::string& name, const Copier& other, bool time,
                     const std::string& target) {
    if (!ours.failure.empty())
      figures.Fail(name, ours.name + " failed in " + ours.failure);
    else if (!other.failure.empty())
      figures.Fail(name, other.name + " failed in " + other.failure);
    else if (time)
      figures.Add(name, ours.Best(), "s", other.Best(), target);
    else
      figures.Add(name, double(ours.Peak()), "KiB", double(other.Peak()), target);
  };
  compare(copyName + " vs dd bs=8192", copiers[1], true, "ratio <= 1.1");
  compare(copyName + " vs dd bs=8192 conv=fsync", copiers[2], true, "-");
  compare(copyName + " vs cp", copiers[3], true, "-");
  compare("copy peak memory vs dd bs=8192", copiers[1], false, "-");
  compare("copy peak memory vs cp", copiers[3], false, "-");
  // Flat: the large copy's peak over the small one's, one 8 KiB buffer
  // whatever the size, so well under a copy that held the file.
  const std::string flat = "copy peak memory: " + std::to_string(mib) + " MiB over 64 KiB";
  const Copier& smallCopy = copiers[4];
  if (!ours.failure.empty())
    figures.Fail(flat, ours.name + " failed in " + ours.failure);
  else if (!smallCopy.failure.empty())
    figures.Fail(flat, smallCopy.name + " failed in " + smallCopy.failure);
  else
    figures.Add(flat, double(ours.Peak() - smallCopy.Peak()), "KiB", NAN, "value < 512");

  fs::remove_all(root, ec);
  return figures.ExitStatus();
}
