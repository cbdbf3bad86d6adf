// Listing a directory the way the file list does, against the shell
// pipeline `find DIR -maxdepth 1 -iname '*.wav' | sort -f` on the same
// directory. Prints the ratio of the two for each size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/dos/Dos.h"

namespace {

namespace fs = std::filesystem;

const int kSizes[] = {1000, 10000, 100000};

std::string& Root() {
  static std::string root;
  return root;
}

std::string DirName(int n) {
  return "D" + std::to_string(n);
}

// Half of the entries are WAV files, a third have long names.
void Populate(const std::string& dir, int n) {
  fs::create_directories(dir);
  for (int i = 0; i < n; ++i) {
    const bool wav = i % 2 == 0;
    const bool longName = i % 3 == 0;
    std::string name = longName ? (wav ? "Long recording take " : "Long notes for take ") +
                                      std::to_string(i) + (wav ? ".wav" : ".txt")
                                : (wav ? "S" : "T") + std::to_string(i) + (wav ? ".WAV" : ".TXT");
    int fd = open((dir + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
  }
}

void SetUpWorld() {
  std::string templ = (fs::temp_directory_path() / "belvane-bench-XXXXXX").string();
  if (!mkdtemp(templ.data())) std::abort();
  Root() = templ;
  fs::create_directories(templ + "/config/belvane");
  std::ofstream(templ + "/config/belvane/drives.ini") << "[Drives]\nx=fixed," << templ << "/x\n";
  setenv("XDG_CONFIG_HOME", (templ + "/config").c_str(), 1);
  for (int n : kSizes) Populate(templ + "/x/" + DirName(n), n);
  dos::Reset();
}

void BM_FindEntries(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::string pattern = "X:\\" + DirName(n) + "\\*.WAV";
  std::vector<dos::Entry> out;
  for (auto _ : state) {
    if (dos::FindEntries(pattern, 0, out, false) != 0) state.SkipWithError("FindEntries failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["found"] = double(out.size());
}

void BM_FindSortPipeline(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::string cmd =
      "find '" + Root() + "/x/" + DirName(n) + "' -maxdepth 1 -iname '*.wav' | sort -f > /dev/null";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("pipeline failed");
  }
}

BENCHMARK(BM_FindEntries)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FindSortPipeline)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Keeps the real time per iteration of each run for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> realMs;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0)
        realMs[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SetUpWorld();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%10s %16s %16s %8s\n", "entries", "FindEntries ms", "find|sort ms", "ratio");
  for (int n : kSizes) {
    const std::string arg = "/" + std::to_string(n) + "/real_time";
    auto a = reporter.realMs.find("BM_FindEntries" + arg);
    auto b = reporter.realMs.find("BM_FindSortPipeline" + arg);
    if (a == reporter.realMs.end() || b == reporter.realMs.end()) continue;
    std::printf("%10d %16.2f %16.2f %8.2f\n", n, a->second, b->second, a->second / b->second);
  }
  std::error_code ec;
  fs::remove_all(Root(), ec);
  benchmark::Shutdown();
  return 0;
}
