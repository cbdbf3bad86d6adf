// How quickly sndPlaySound returns and the device gets its first samples,
// and how much memory a play takes, for a 1 KB and a 1 GiB WAV file.
//
//   bench_sound [--big-mib N]     (N defaults to 1024)
//
// Latency runs on SDL's dummy driver, which takes samples at a card's pace.
// Memory runs the whole file through SDL's disk driver into /dev/null with
// no delay, so every block of the big file is decoded once.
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

#include "platform/dos/Dos.h"
#include "platform/win16/MMSystem.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr double kDevicePeriodMs = 1024.0 * 1000.0 / kRate;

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

long StatusKiB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t len = std::strlen(key);
  while (std::getline(in, line))
    if (line.compare(0, len, key) == 0) return std::strtol(line.c_str() + len + 1, nullptr, 10);
  return -1;
}

// Forgets the peak resident size so far (Linux: clear_refs 5).
bool ResetPeak() {
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
  return static_cast<bool>(f.flush());
}

struct Latency {
  std::vector<double> returnMs, firstFillMs;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
double Max(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

Latency MeasureLatency(const std::string& dosName, int rounds) {
  Latency r;
  for (int i = 0; i < rounds; ++i) {
    sndPlaySound(nullptr, 0);
    std::this_thread::sleep_for(50ms);  // the device pauses again
    const auto t0 = Clock::now();
    const BOOL ok = sndPlaySound(dosName.c_str(), SND_ASYNC | SND_NODEFAULT);
    const auto t1 = Clock::now();
    if (!ok) {
      std::fprintf(stderr, "play of %s failed\n", dosName.c_str());
      break;
    }
    const auto until = t1 + 5s;
    while (!win16::testing::LastPlayTimes().filled && Clock::now() < until)
      std::this_thread::sleep_for(100us);
    const auto times = win16::testing::LastPlayTimes();
    r.returnMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (times.filled)
      r.firstFillMs.push_back(
          std::chrono::duration<double, std::milli>(times.firstFill - t0).count());
  }
  sndPlaySound(nullptr, 0);
  return r;
}

struct Memory {
  long baseKiB = 0, peakKiB = 0;
  double seconds = 0;
  bool finished = false;
};

Memory MeasureMemory(const std::string& dosName) {
  Memory m;
  sndPlaySound(nullptr, 0);
  win16::testing::WaitForSoundIdle(5s);
  ResetPeak();
  m.baseKiB = StatusKiB("VmRSS:");
  const auto t0 = Clock::now();
  if (!sndPlaySound(dosName.c_str(), SND_ASYNC | SND_NODEFAULT)) return m;
  m.finished = win16::testing::WaitForSoundIdle(30min);
  m.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  m.peakKiB = StatusKiB("VmHWM:");
  sndPlaySound(nullptr, 0);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t bigMiB = 1024;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--big-mib") bigMiB = std::strtoull(argv[i + 1], nullptr, 10);

  std::string dir = (fs::temp_directory_path() / "belvane-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) return 1;
  fs::create_directories(dir + "/config/belvane");
  std::ofstream(dir + "/config/belvane/drives.ini") << "[Drives]\nc=fixed," << dir << "\n";
  setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
  dos::Reset();

  std::printf("writing files in %s ...\n", dir.c_str());
  const bool written =
      WriteWav(dir + "/small.wav", 1024) && WriteWav(dir + "/big.wav", bigMiB << 20);
  const struct {
    const char* label;
    const char* dosName;
  } files[] = {{"1 KB", "C:\\SMALL.WAV"}, {"big", "C:\\BIG.WAV"}};

  int status = 0;
  if (!written) {
    std::fprintf(stderr, "could not write the test files\n");
    status = 1;
  } else {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    win16::testing::SetDeviceFormatForTests(kRate, kChannels);
    win16::PrepareSound();
    sndPlaySound("C:\\SMALL.WAV", SND_SYNC);  // waits for the device to open

    std::printf("\nlatency (dummy driver, device period %.1f ms), 30 plays each\n",
                kDevicePeriodMs);
    std::printf("%-6s %14s %14s %17s %17s\n", "file", "return med ms", "return max ms",
                "first fill med ms", "first fill max ms");
    for (const auto& f : files) {
      const Latency l = MeasureLatency(f.dosName, 30);
      std::printf("%-6s %14.3f %14.3f %17.2f %17.2f\n", f.label, Median(l.returnMs),
                  Max(l.returnMs), Median(l.firstFillMs), Max(l.firstFillMs));
    }

    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    win16::testing::ResetSoundForTests();
    win16::PrepareSound();
    sndPlaySound("C:\\SMALL.WAV", SND_SYNC);

    std::printf("\npeak memory growth over a whole play (disk driver, no delay)\n");
    std::printf("%-6s %12s %12s %12s %10s\n", "file", "base KiB", "peak KiB", "growth KiB",
                "seconds");
    for (const auto& f : files) {
      const Memory m = MeasureMemory(f.dosName);
      std::printf("%-6s %12ld %12ld %12ld %10.1f%s\n", f.label, m.baseKiB, m.peakKiB,
                  m.peakKiB - m.baseKiB, m.seconds, m.finished ? "" : "  (did not finish)");
    }
    std::printf("\nbig file: %llu MiB\n", static_cast<unsigned long long>(bigMiB));
    win16::testing::ResetSoundForTests();
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return status;
}
