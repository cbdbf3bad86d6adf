// How long the file list takes to enter a directory of many entries (half
// of them WAV files, a third with long names), next to what the shell's
// `find DIR -maxdepth 1 -iname '*.wav' | sort -f` takes for the same
// directory. The counter "vs_find" is the ratio of the two.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TempDrives.h"

namespace {

using Clock = std::chrono::steady_clock;

// Fills {root}/c/big with `count` empty files: every second one a WAV
// file, every third one with a long name.
void MakeEntries(const testsupport::TempDrives& drives, int count) {
  const std::string dir = drives.MakeDir("c/big");
  drives.MakeDir("c/empty");
  for (int i = 0; i < count; ++i) {
    std::string name = (i % 3 == 0) ? "A long recorded sound number " + std::to_string(i)
                                    : "S" + std::to_string(i);
    name += (i % 2 == 0) ? ".wav" : ".txt";
    int fd = ::open((dir + "/" + name).c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd >= 0) ::close(fd);
  }
}

double FindSortSeconds(const std::string& hostDir) {
  const std::string command =
      "find '" + hostDir + "' -maxdepth 1 -iname '*.wav' | sort -f > /dev/null";
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) return 0;
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

void BM_FileListSetDirectory(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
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
    benchmark::DoNotOptimize(list->Count());
  }
  const double ours = spent / static_cast<double>(state.iterations());
  const double find = FindSortSeconds(drives.Host("c/big"));
  state.counters["listed"] = list->Count();
  state.counters["find_ms"] = find * 1000;
  if (find > 0) state.counters["vs_find"] = ours / find;
}

BENCHMARK(BM_FileListSetDirectory)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application->Initialize();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
