// Soak: a thousand plays through the real sound service, each stopping the
// one before, and a thousand copy-and-delete cycles. Afterwards the process
// holds no more descriptors than before and its memory has not grown beyond
// what allocators keep around.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "fileops/FileOps.h"
#include "platform/sound/MMSystem.h"
#include "platform/sysutils/SysUtils.h"
#include "tests/support/TempDrives.h"
#include "tests/support/WavFiles.h"

namespace {

using namespace std::chrono_literals;

constexpr int kCycles = 1000;
// Generous: a leak of even a few hundred bytes a cycle shows over a
// thousand cycles, while allocator slack stays well below this.
constexpr long kAllowedGrowthKiB = 4 * 1024;

// AddressSanitizer holds freed memory back in its quarantine, so resident
// size says nothing about leaks there; that build's LeakSanitizer reports
// them instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentSizeMeansLeaks = false;
#else
constexpr bool kResidentSizeMeansLeaks = true;
#endif

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  ADD_FAILURE() << "no VmRSS in /proc/self/status";
  return 0;
}

int OpenDescriptors() {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) (void)e, ++n;
  return n;
}

TEST(Soak, AThousandPlaysEachStoppingTheLastLeaveMemoryAndDescriptorsFlat) {
  testsupport::TempDrives drives;
  drives.MakeDir("c/sounds");
  ASSERT_TRUE(testsupport::WriteWav(drives.Host("c/sounds/ding.wav"),
                                    SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, 22050));
  ASSERT_TRUE(testsupport::WriteWav(drives.Host("c/sounds/bell.wav"),
                                    SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 8000, 16000));
  sound::testing::SetSoundSink(nullptr);
  sound::testing::Reset();
  // The names cycle through two files and one that cannot be played, which
  // brings in the default sound.
  const char* const names[] = {"C:\\SOUNDS\\DING.WAV", "C:\\SOUNDS\\BELL.WAV",
                               "C:\\SOUNDS\\MISSING.WAV"};
  auto play = [&](int i) { return sndPlaySound(names[i % 3], SND_ASYNC); };

  // Warm-up: the device, the decoder and the chime are all set up once.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(play(i)) << "the dummy driver did not play";
  sndPlaySound(nullptr, 0);
  ASSERT_TRUE(sound::testing::WaitForIdle(10s));
  const long rssBefore = ResidentKiB();
  const int fdsBefore = OpenDescriptors();

  int refused = 0;
  for (int i = 0; i < kCycles; ++i)
    if (!play(i)) ++refused;
  EXPECT_EQ(refused, 0);
  EXPECT_TRUE(sound::testing::IsPlaying()) << "the last play is not playing";
  sndPlaySound(nullptr, 0);
  EXPECT_TRUE(sound::testing::WaitForIdle(10s)) << "the stop did not stop the sound";

  EXPECT_EQ(OpenDescriptors(), fdsBefore) << "descriptors were left open";
  if (kResidentSizeMeansLeaks) {
    EXPECT_LT(ResidentKiB() - rssBefore, kAllowedGrowthKiB)
        << "resident memory grew from " << rssBefore << " KiB";
  }
  sound::testing::Reset();
}

TEST(Soak, AThousandCopyAndDeleteCyclesLeaveMemoryAndDescriptorsFlat) {
  testsupport::TempDrives drives;
  // Three and a half chunks, so every cycle runs the whole read loop.
  std::string bytes;
  for (int i = 0; bytes.size() < size_t(FileOps::ChunkSize) * 7 / 2; ++i)
    bytes += std::to_string(i) + ",";
  drives.WriteFile("c/sounds/kick.wav", bytes);
  drives.MakeDir("c/target");
  auto cycle = [&] {
    FileOps::CopyFileTo("C:\\SOUNDS\\kick.wav", "C:\\TARGET");
    return DeleteFile("C:\\TARGET\\kick.wav");
  };

  for (int i = 0; i < 20; ++i) ASSERT_TRUE(cycle());
  const long rssBefore = ResidentKiB();
  const int fdsBefore = OpenDescriptors();

  int failed = 0;
  for (int i = 0; i < kCycles; ++i) {
    FileOps::CopyFileTo("C:\\SOUNDS\\kick.wav", "C:\\TARGET");
    if (i % 100 == 0) {
      ASSERT_TRUE(drives.ReadFile("c/target/kick.wav") == bytes) << "cycle " << i;
    }
    if (!DeleteFile("C:\\TARGET\\kick.wav")) ++failed;
  }
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(std::filesystem::is_empty(drives.Host("c/target")));
  EXPECT_TRUE(drives.ReadFile("c/sounds/kick.wav") == bytes) << "the source changed";

  EXPECT_EQ(OpenDescriptors(), fdsBefore) << "descriptors were left open";
  if (kResidentSizeMeansLeaks) {
    EXPECT_LT(ResidentKiB() - rssBefore, kAllowedGrowthKiB)
        << "resident memory grew from " << rssBefore << " KiB";
  }
}

}  // namespace
