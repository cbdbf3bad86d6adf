// The sound device's life, measured: how quickly sndPlaySound returns and
// the first buffer goes out with the device open and after it closed idle
// (then the device is opened first: both the open and the first buffer are
// printed), and what the sound service uses while it sits idle after the
// close: its thread's CPU ticks, scheduler run time and wake-ups over 10 s.
//
//   bench_device_life [--idle-seconds N]     (N defaults to 10)
//
// On SDL's dummy driver, which takes samples at a card's pace, unless
// SDL_AUDIODRIVER names another (pulseaudio, alsa: a real sound server or
// card as the environment finds it). Figures go out in the lines of
// bench/support/Figures.h; a run that could not play gives none.
#include <sndfile.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchWorld.h"
#include "bench/support/Figures.h"
#include "bench/support/Playing.h"
#include "bench/support/Samples.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/sound/MMSystem.h"
#include "tests/support/WavFiles.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr int kRounds = 30;

using bench::kChannels;
using bench::kRate;
using bench::Max;
using bench::Median;
using bench::Ms;

struct Round {
  std::vector<double> returnMs, firstFillMs, openMs, fillAfterOpenMs;
  int failed = 0;
};

// One play of `name`, measured; the device's state before it is the
// caller's business.
void PlayOnce(const char* name, Round& r) {
  const auto t0 = Clock::now();
  const BOOL ok = sndPlaySound(name, SND_ASYNC | SND_NODEFAULT);
  const auto t1 = Clock::now();
  r.returnMs.push_back(Ms(t1 - t0));
  const auto times = bench::WaitFirstSamples(t0, 10s);
  if (!ok || !times.filled) {
    ++r.failed;
    return;
  }
  r.firstFillMs.push_back(Ms(times.firstFill - t0));
  if (times.opened) {
    r.openMs.push_back(Ms(times.openTime));
    r.fillAfterOpenMs.push_back(Ms(times.firstFill - t0) - Ms(times.openTime));
  }
  sound::testing::WaitForIdle(10s);
}

struct ThreadUse {
  long ticks = -1;       // utime + stime, in clock ticks
  long long runNs = -1;  // time on a CPU, from the scheduler
  long wakeups = -1;     // voluntary + involuntary context switches
};

ThreadUse Use(const std::string& task) {
  ThreadUse u;
  {
    std::ifstream in(task + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');  // the name may hold spaces
    if (close != std::string::npos) {
      std::istringstream fields(text.substr(close + 2));
      std::string f;
      long utime = 0, stime = 0;
      for (int i = 3; fields >> f; ++i) {  // field 3 is the state
        if (i == 14) utime = std::atol(f.c_str());
        if (i == 15) {
          stime = std::atol(f.c_str());
          u.ticks = utime + stime;
          break;
        }
      }
    }
  }
  {
    std::ifstream in(task + "/schedstat");
    if (in >> u.runNs) {
    } else {
      u.runNs = -1;
    }
  }
  {
    std::ifstream in(task + "/status");
    std::string line;
    long switches = 0;
    int seen = 0;
    while (std::getline(in, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
          line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
        switches += std::atol(line.c_str() + line.find(':') + 1);
        ++seen;
      }
    }
    if (seen == 2) u.wakeups = switches;
  }
  return u;
}

void PrintRow(const char* label, const Round& r) {
  std::printf("%-7s %14.3f %14.3f %17.2f %17.2f %12.2f %12.2f %7d\n", label, Median(r.returnMs),
              Max(r.returnMs), Median(r.firstFillMs), Max(r.firstFillMs), Median(r.openMs),
              Median(r.fillAfterOpenMs), r.failed);
}

}  // namespace

int main(int argc, char** argv) {
  // As the program names itself: its settings folder and warnings go by it.
  diagnostics::SetProgramName("belvane");
  int idleSeconds = 10;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--idle-seconds") idleSeconds = std::atoi(argv[i + 1]);
  bench::Figures figures;

  const std::string dir = bench::MakeDriveC();
  if (dir.empty()) {
    figures.Fail("device life", "cannot make a temporary folder");
    return figures.ExitStatus();
  }
  if (!testsupport::WriteWav(dir + "/tick.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, kChannels, kRate,
                             kRate / 20)) {
    figures.Fail("device life", "could not write the test file in " + dir);
  } else {
    const char* name = "C:\\TICK.WAV";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string driver = getenv("SDL_AUDIODRIVER");
    sound::testing::SetDeviceFormat(kRate, kChannels);
    const bool firstPlayed = sndPlaySound(name, SND_SYNC);
    // The period the driver gave the device (it stays open a while after
    // the play), which the first buffers are measured against.
    const double periodMs = sound::testing::DevicePeriodMs();
    const bool opened = firstPlayed && periodMs > 0;
    const std::string noDevice = "the sound device did not open (" + driver + " driver)";

    std::printf("device life (%s driver, device period %.1f ms), %d plays each\n", driver.c_str(),
                periodMs, kRounds);
    std::printf("%-7s %14s %14s %17s %17s %12s %12s %7s\n", "device", "return med ms",
                "return max ms", "first fill med ms", "first fill max ms", "open med ms",
                "fill-open ms", "failed");
    // The device stays open between these plays.
    Round open;
    if (opened)
      for (int i = 0; i < kRounds; ++i) PlayOnce(name, open);
    PrintRow("open", open);
    // Each of these finds the device closed after its idle time (shortened
    // here, so that the rounds do not take minutes).
    Round closed;
    sound::testing::SetIdleClose(20ms);
    if (opened) {
      for (int i = 0; i < kRounds; ++i) {
        sound::testing::WaitForDeviceClosed(10s);
        PlayOnce(name, closed);
      }
    }
    sound::testing::SetIdleClose(0ms);
    PrintRow("closed", closed);

    char period[32], openPlusPeriod[32];
    std::snprintf(period, sizeof period, "value <= %.2f", periodMs);
    std::snprintf(openPlusPeriod, sizeof openPlusPeriod, "value <= %.2f",
                  Median(closed.openMs) + periodMs);
    const struct {
      const char* label;
      const Round& round;
    } rows[] = {{"device open", open}, {"after the idle close", closed}};
    for (const auto& row : rows) {
      const std::string prefix = std::string("play, ") + row.label + ": ";
      const bool afterClose = &row.round == &closed;
      std::string why;
      if (!opened)
        why = noDevice;
      else if (row.round.failed > 0)
        why = std::to_string(row.round.failed) + " plays were refused or never filled";
      else if (afterClose && row.round.openMs.size() != row.round.firstFillMs.size())
        why = "a play found the device open";
      if (!why.empty()) {
        figures.Fail(prefix + "return (median)", why);
        figures.Fail(prefix + "first buffer (median)", why);
        continue;
      }
      figures.Add(prefix + "return (median)", Median(row.round.returnMs), "ms", NAN, "value < 1");
      if (afterClose) figures.Add(prefix + "device open (median)", Median(row.round.openMs), "ms");
      figures.Add(prefix + "first buffer (median)", Median(row.round.firstFillMs), "ms", NAN,
                  afterClose ? openPlusPeriod : period);
    }

    // Idle after the real idle close.
    const std::string cpu = "idle " + std::to_string(idleSeconds) + " s after the idle close: ";
    const bool playedAgain = sndPlaySound(name, SND_SYNC);
    const auto played = Clock::now();
    const bool closedAgain = playedAgain && sound::testing::WaitForDeviceClosed(60s);
    const double closeAfter = std::chrono::duration<double>(Clock::now() - played).count();
    // The service thread says the device closed just before it goes to
    // sleep; the measured span starts once it sleeps.
    std::this_thread::sleep_for(100ms);
    const std::string task = "/proc/self/task/" + std::to_string(sound::testing::ServiceThreadId());
    const ThreadUse before = Use(task);
    const ThreadUse processBefore = Use("/proc/self");
    if (closedAgain) std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    const ThreadUse after = Use(task);
    const ThreadUse processAfter = Use("/proc/self");
    std::printf("\nidle close after %.2f s%s\n", closeAfter, closedAgain ? "" : " (did not close)");
    std::printf(
        "idle %d s after the close: service thread ticks %ld run ns %lld wakeups %ld; "
        "process ticks %ld\n",
        idleSeconds, after.ticks - before.ticks, after.runNs - before.runNs,
        after.wakeups - before.wakeups, processAfter.ticks - processBefore.ticks);
    if (!closedAgain) {
      const std::string why = playedAgain ? "the device did not close when idle" : noDevice;
      figures.Fail("idle close after the last sound", why);
      figures.Fail(cpu + "sound service CPU", why);
    } else if (before.ticks < 0 || after.ticks < 0 || before.wakeups < 0 || after.wakeups < 0) {
      figures.Fail(cpu + "sound service CPU", "cannot read " + task);
    } else {
      figures.Add("idle close after the last sound", closeAfter, "s");
      figures.Add(cpu + "sound service CPU", double(after.ticks - before.ticks), "ticks", NAN,
                  "value <= 0");
      figures.Add(cpu + "sound service wake-ups", double(after.wakeups - before.wakeups), "");
      figures.Add(cpu + "whole process CPU", double(processAfter.ticks - processBefore.ticks),
                  "ticks");
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return figures.ExitStatus();
}
