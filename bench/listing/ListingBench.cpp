// Listing a directory the way the file list does, against the shell
// pipeline `find DIR -maxdepth 1 -iname '*.wav' | sort -f` on the same
// directory, for each size. Our listing is timed in this process; the
// pipeline's time includes starting find and sort, so its start-up alone
// (on an empty folder) is a figure of its own. Each run checks that it
// found every WAV file; a run that did not gives a failure, not a figure.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/support/BenchWorld.h"
#include "bench/support/Figures.h"
#include "bench/support/FindSort.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/dos/Search.h"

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

using bench::WavCount;

// Half of the entries are WAV files (as bench::WavCount counts them), a
// third have long names.
void Populate(const std::string& dir, int n) {
  fs::create_directories(dir);
  for (int i = 0; i < n; ++i) {
    const bool wav = i % 2 == 0;
    const bool longName = i % 3 == 0;
    std::string name = longName ? (wav ? "Long recording take " : "Long notes for take ") +
                                      std::to_string(i) + (wav ? ".wav" : ".txt")
                                : (wav ? "S" : "T") + std::to_string(i) + (wav ? ".WAV" : ".TXT");
    bench::MakeEmptyFile(dir + "/" + name);
  }
}

bool SetUpWorld() {
  Root() = bench::MakeDrives("x=fixed,{root}/x\n");
  if (Root().empty()) return false;
  for (int n : kSizes) Populate(Root() + "/x/" + DirName(n), n);
  fs::create_directories(Root() + "/x/EMPTY");
  dos::Reset();
  return true;
}

void BM_FindEntries(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::string pattern = "X:\\" + DirName(n) + "\\*.WAV";
  std::vector<dos::Entry> out;
  for (auto _ : state) {
    dos::Result<std::vector<dos::Entry>> found = dos::FindEntries(pattern, 0, false);
    if (const int rc = found.error; rc != 0) {
      state.SkipWithError(("FindEntries gave error " + std::to_string(rc)).c_str());
      break;
    }
    out = std::move(found.value);
    if (long(out.size()) != WavCount(n)) {
      state.SkipWithError(("FindEntries found " + std::to_string(out.size()) + " of " +
                           std::to_string(WavCount(n)) + " WAV files")
                              .c_str());
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["found"] = double(out.size());
}

// The pipeline on `dir`, once counted outside the timing (it must list
// every WAV file), then timed with its output to /dev/null.
void TimeFindSort(benchmark::State& state, const std::string& dir, long expected) {
  const bench::FindSortRun check = bench::RunFindSortCounted(dir, expected);
  if (!check.ok) state.SkipWithError(("find|sort: " + check.why).c_str());
  for (auto _ : state) {
    const bench::FindSortRun run = bench::RunFindSort(dir);
    if (!run.ok) {
      state.SkipWithError(("find|sort: " + run.why).c_str());
      break;
    }
  }
}

void BM_FindSortPipeline(benchmark::State& state) {
  const int n = int(state.range(0));
  TimeFindSort(state, Root() + "/x/" + DirName(n), WavCount(n));
}

void BM_FindSortStartUp(benchmark::State& state) {
  TimeFindSort(state, Root() + "/x/EMPTY", 0);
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
BENCHMARK(BM_FindSortStartUp)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the real time per iteration of each run, or why it failed.
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> realMs;
  std::map<std::string, std::string> errors;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      if (r.error_occurred)
        errors[r.benchmark_name()] = r.error_message;
      else if (r.iterations > 0)
        realMs[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of one benchmark run, or "" and why there is none.
  bool Get(const std::string& name, double& ms, std::string& why) const {
    if (auto e = errors.find(name); e != errors.end()) {
      why = e->second;
      return false;
    }
    auto t = realMs.find(name);
    if (t == realMs.end()) {
      why = "did not run";
      return false;
    }
    ms = t->second;
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // As the program names itself: its settings folder and warnings go by it.
  diagnostics::SetProgramName("belvane");
  benchmark::Initialize(&argc, argv);
  bench::Figures figures;
  if (!SetUpWorld()) {
    figures.Fail("listing", "cannot make the folders to list");
    return figures.ExitStatus();
  }
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (int n : kSizes) {
    const std::string name =
        "list " + std::to_string(n) + " entries (DOS view) vs find|sort (+ start-up)";
    const std::string arg = "/" + std::to_string(n) + "/real_time";
    double ours = 0, reference = 0;
    std::string why;
    if (!reporter.Get("BM_FindEntries" + arg, ours, why))
      figures.Fail(name, "FindEntries: " + why);
    else if (!reporter.Get("BM_FindSortPipeline" + arg, reference, why))
      figures.Fail(name, "find|sort: " + why);
    else
      figures.Add(name, ours, "ms", reference, n == 100000 ? "ratio <= 2" : "-");
  }
  double startUp = 0;
  std::string why;
  if (reporter.Get("BM_FindSortStartUp/real_time", startUp, why))
    figures.Add("find|sort start-up alone (empty folder)", startUp, "ms");
  else
    figures.Fail("find|sort start-up alone (empty folder)", why);
  std::error_code ec;
  fs::remove_all(Root(), ec);
  benchmark::Shutdown();
  return figures.ExitStatus();
}
