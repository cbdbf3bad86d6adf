// How quickly sndPlaySound returns and the device gets its first samples,
// and how much memory a play takes, for a 1 KB and a 1 GiB WAV file.
//
//   bench_sound [--big-mib N]     (N defaults to 1024)
//
// Latency runs on SDL's dummy driver, which takes samples at a card's pace
// (or on the driver SDL_AUDIODRIVER names, when set). Memory runs the whole
// file through SDL's disk driver into /dev/null with no delay, so every
// block of the big file is decoded once.
//
// A figure comes only from runs that did their work: every play accepted
// and its first samples delivered, the memory play run to its end. Any
// other run gives a failure in its place.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchWorld.h"
#include "bench/support/Figures.h"
#include "bench/support/Playing.h"
#include "bench/support/Samples.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/sound/MMSystem.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

using bench::kChannels;
using bench::kRate;

void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}

// A 16-bit stereo PCM file of about `bytes` bytes, holding a quiet tone.
bool WriteWav(const std::string& path, uint64_t bytes) {
  const uint64_t frameBytes = 2 * kChannels;
  const uint64_t dataBytes = (bytes > 44 ? bytes - 44 : 0) / frameBytes * frameBytes;
  std::string header = "RIFF";
  Put32(header, static_cast<uint32_t>(36 + dataBytes));
  header += "WAVEfmt ";
  Put32(header, 16);
  Put16(header, 1);
  Put16(header, kChannels);
  Put32(header, kRate);
  Put32(header, kRate * frameBytes);
  Put16(header, frameBytes);
  Put16(header, 16);
  header += "data";
  Put32(header, static_cast<uint32_t>(dataBytes));

  std::vector<int16_t> block(kRate * kChannels);  // one second
  for (int i = 0; i < kRate; ++i)
    for (int c = 0; c < kChannels; ++c)
      block[i * kChannels + c] =
          static_cast<int16_t>(3000 * std::sin(2 * M_PI * 441.0 * i / kRate));
  std::ofstream out(path, std::ios::binary);
  out.write(header.data(), static_cast<std::streamsize>(header.size()));
  for (uint64_t done = 0; done < dataBytes && out;) {
    const uint64_t n = std::min<uint64_t>(dataBytes - done, block.size() * 2);
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
    done += n;
  }
  return static_cast<bool>(out.flush());
}

// Forgets the peak resident size so far (Linux: clear_refs 5).
bool ResetPeak() {
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
  return static_cast<bool>(f.flush());
}

struct Latency {
  std::vector<double> returnMs, firstFillMs;
  std::string failure;  // why a play did not do its work
};

using bench::Max;
using bench::Median;
using bench::Ms;

Latency MeasureLatency(const std::string& dosName, int rounds) {
  Latency r;
  for (int i = 0; i < rounds; ++i) {
    sndPlaySound(nullptr, 0);
    std::this_thread::sleep_for(50ms);  // the device pauses again
    const auto t0 = Clock::now();
    const BOOL ok = sndPlaySound(dosName.c_str(), SND_ASYNC | SND_NODEFAULT);
    const auto t1 = Clock::now();
    if (!ok) {
      r.failure = "play " + std::to_string(i + 1) + " of " + dosName + " was refused";
      break;
    }
    const auto times = bench::WaitFirstSamples(t0, 5s);
    if (!times.filled) {
      r.failure = "play " + std::to_string(i + 1) + ": the device got no samples within 5 s";
      break;
    }
    r.returnMs.push_back(Ms(t1 - t0));
    r.firstFillMs.push_back(Ms(times.firstFill - t0));
  }
  sndPlaySound(nullptr, 0);
  return r;
}

struct Memory {
  long baseKiB = 0, peakKiB = 0;
  double seconds = 0;
  std::string failure;  // why there is no figure
};

Memory MeasureMemory(const std::string& dosName) {
  Memory m;
  sndPlaySound(nullptr, 0);
  if (!sound::testing::WaitForIdle(5s)) {
    m.failure = "the device did not fall idle before the play";
    return m;
  }
  if (!ResetPeak()) {
    m.failure = "cannot reset the peak resident size (/proc/self/clear_refs)";
    return m;
  }
  m.baseKiB = bench::StatusKiB("VmRSS:");
  const auto t0 = Clock::now();
  if (!sndPlaySound(dosName.c_str(), SND_ASYNC | SND_NODEFAULT)) {
    m.failure = "the play of " + dosName + " was refused";
    return m;
  }
  const bool finished = sound::testing::WaitForIdle(30min);
  m.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  m.peakKiB = bench::StatusKiB("VmHWM:");
  sndPlaySound(nullptr, 0);
  if (!finished)
    m.failure = "the play did not finish within 30 minutes";
  else if (m.baseKiB <= 0 || m.peakKiB < m.baseKiB)
    m.failure = "no usable reading of the resident size (base " + std::to_string(m.baseKiB) +
                " KiB, peak " + std::to_string(m.peakKiB) + " KiB)";
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program names itself: its settings folder and warnings go by it.
  diagnostics::SetProgramName("belvane");
  uint64_t bigMiB = 1024;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--big-mib") bigMiB = std::strtoull(argv[i + 1], nullptr, 10);
  bench::Figures figures;

  const std::string dir = bench::MakeDriveC();
  if (dir.empty()) {
    figures.Fail("sound", "cannot make a temporary folder");
    return figures.ExitStatus();
  }

  std::printf("writing files in %s ...\n", dir.c_str());
  const bool written =
      WriteWav(dir + "/small.wav", 1024) && WriteWav(dir + "/big.wav", bigMiB << 20);
  const std::string bigLabel = std::to_string(bigMiB) + " MiB";
  const struct {
    std::string label;
    const char* dosName;
    bool targets;  // the memory target is for the big file
  } files[] = {{"1 KB", "C:\\SMALL.WAV", false}, {bigLabel, "C:\\BIG.WAV", true}};

  if (!written) {
    figures.Fail("sound", "could not write the test files in " + dir);
  } else {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string driver = getenv("SDL_AUDIODRIVER");
    sound::testing::SetDeviceFormat(kRate, kChannels);
    sound::PrepareSound();
    // Waits for the device to open; a device that cannot open gives no figure.
    const bool played = sndPlaySound("C:\\SMALL.WAV", SND_SYNC);
    // The period the driver gave the device (it stays open a while after
    // the play), which the first buffers are measured against.
    const double periodMs = sound::testing::DevicePeriodMs();
    const bool opened = played && periodMs > 0;
    const std::string closed = "the sound device did not open (" + driver + " driver)";

    std::printf("\nlatency (%s driver, device period %.1f ms), 30 plays each\n", driver.c_str(),
                periodMs);
    std::printf("%-9s %14s %14s %17s %17s\n", "file", "return med ms", "return max ms",
                "first fill med ms", "first fill max ms");
    char period[32];
    std::snprintf(period, sizeof period, "value <= %.2f", periodMs);
    if (opened)
      figures.Add("device period (" + driver + " driver)", periodMs, "ms");
    else
      figures.Fail("device period (" + driver + " driver)", closed);
    for (const auto& f : files) {
      Latency l;
      if (opened)
        l = MeasureLatency(f.dosName, 30);
      else
        l.failure = closed;
      const std::string returned = "play " + f.label + ": return (median)";
      const std::string filled = "play " + f.label + ": first buffer (median)";
      if (!l.failure.empty()) {
        std::printf("%-9s failed: %s\n", f.label.c_str(), l.failure.c_str());
        figures.Fail(returned, l.failure);
        figures.Fail(filled, l.failure);
        continue;
      }
      std::printf("%-9s %14.3f %14.3f %17.2f %17.2f\n", f.label.c_str(), Median(l.returnMs),
                  Max(l.returnMs), Median(l.firstFillMs), Max(l.firstFillMs));
      figures.Add(returned, Median(l.returnMs), "ms", NAN, "value < 1");
      figures.Add(filled, Median(l.firstFillMs), "ms", NAN, period);
    }

    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    sound::testing::Reset();
    sound::PrepareSound();
    const bool diskOpened = sndPlaySound("C:\\SMALL.WAV", SND_SYNC);

    std::printf("\npeak memory growth over a whole play (disk driver, no delay)\n");
    std::printf("%-9s %12s %12s %12s %10s\n", "file", "base KiB", "peak KiB", "growth KiB",
                "seconds");
    for (const auto& f : files) {
      Memory m;
      if (diskOpened)
        m = MeasureMemory(f.dosName);
      else
        m.failure = "the sound device did not open (disk driver)";
      const std::string name = "play " + f.label + ": memory growth";
      if (!m.failure.empty()) {
        std::printf("%-9s failed: %s\n", f.label.c_str(), m.failure.c_str());
        figures.Fail(name, m.failure);
        continue;
      }
      std::printf("%-9s %12ld %12ld %12ld %10.1f\n", f.label.c_str(), m.baseKiB, m.peakKiB,
                  m.peakKiB - m.baseKiB, m.seconds);
      figures.Add(name, double(m.peakKiB - m.baseKiB), "KiB", NAN,
                  f.targets ? "value < 8192" : "-");
    }
    sound::testing::Reset();
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return figures.ExitStatus();
}
