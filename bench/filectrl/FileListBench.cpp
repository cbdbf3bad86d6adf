// How long the file list takes to enter a directory of many entries (half
// of them WAV files, a third with long names), next to what the shell's
// `find DIR -maxdepth 1 -iname '*.wav' | sort -f` takes for the same
// directory. The pipeline's time includes starting find and sort. A run
// whose list or pipeline misses a WAV file gives a failure, not a figure.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "bench/support/BenchWorld.h"
#include "bench/support/Figures.h"
#include "bench/support/FindSort.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TempDrives.h"

namespace {

using Clock = std::chrono::steady_clock;

const int kSizes[] = {1000, 10000, 100000};

using bench::WavCount;

// Fills {root}/c/big with `count` empty files (bench::EntryName).
void MakeEntries(const testsupport::TempDrives& drives, int count) {
  const std::string dir = drives.MakeDir("c/big");
  drives.MakeDir("c/empty");
  for (int i = 0; i < count; ++i) bench::MakeEmptyFile(dir + "/" + bench::EntryName(i));
}

// The best of three runs of the pipeline (output to /dev/null), after one
// whose output is counted: it must list every WAV file. False and why when
// a run failed.
bool FindSortSeconds(const std::string& hostDir, long expected, double& best, std::string& why) {
  const bench::FindSortRun check = bench::RunFindSortCounted(hostDir, expected);
  if (!check.ok) {
    why = check.why;
    return false;
  }
  best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const bench::FindSortRun r = bench::RunFindSort(hostDir);
    if (!r.ok) {
      why = r.why;
      return false;
    }
    best = std::min(best, r.seconds);
  }
  return true;
}

// What each size gave: both times, or why there is no figure.
struct Result {
  double oursMs = 0, findMs = 0;
  std::string failure;
};
std::map<int, Result>& Results() {
  static std::map<int, Result> results;
  return results;
}

void BM_FileListSetDirectory(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Result& result = Results()[count];
  result = Result{};
  testsupport::TempDrives drives;
  MakeEntries(drives, count);
  TForm form(nullptr);
  auto* list = new TFileListBox(&form, &form);
  list->SetMask("*.wav");
  double spent = 0;
  for (auto _ : state) {
    state.PauseTiming();
    list->SetDirectory("c:\\empty");
    state.ResumeTiming();
    const auto start = Clock::now();
    list->SetDirectory("c:\\big");
    spent += std::chrono::duration<double>(Clock::now() - start).count();
    if (list->Count() != WavCount(count)) {
      result.failure = "the list holds " + std::to_string(list->Count()) + " of " +
                       std::to_string(WavCount(count)) + " WAV files";
      state.SkipWithError(result.failure.c_str());
      break;
    }
  }
  if (!result.failure.empty()) return;
  result.oursMs = spent / static_cast<double>(state.iterations()) * 1000;
  double find = 0;
  std::string why;
  if (!FindSortSeconds(drives.Host("c/big"), WavCount(count), find, why)) {
    result.failure = "find|sort: " + why;
    state.SkipWithError(result.failure.c_str());
    return;
  }
  result.findMs = find * 1000;
  state.counters["listed"] = list->Count();
  state.counters["find_ms"] = result.findMs;
  state.counters["vs_find"] = result.oursMs / result.findMs;
}

BENCHMARK(BM_FileListSetDirectory)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int count : kSizes) b->Arg(count);
    })
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  // As the program names itself: its settings folder and warnings go by it.
  diagnostics::SetProgramName("belvane");
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application->Initialize();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::Figures figures;
  for (int count : kSizes) {
    const std::string name =
        "file list " + std::to_string(count) + " entries vs find|sort (+ start-up)";
    auto r = Results().find(count);
    if (r == Results().end())
      figures.Fail(name, "did not run");
    else if (!r->second.failure.empty())
      figures.Fail(name, r->second.failure);
    else
      figures.Add(name, r->second.oursMs, "ms", r->second.findMs,
                  count == 100000 ? "ratio <= 2" : "-");
  }
  return figures.ExitStatus();
}
