// KERNEL file handles over the DOS view: DOS sharing and read-only rules,
// short writes on a full disk, replacements, and the test seam.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win16/Kernel.h"
#include "tests/support/TempDrives.h"

namespace {

using testsupport::TempDrives;

// Drives the KERNEL file calls with DOS names against a real temporary folder that stands in for
// drive C, then checks both what each call returned and what the host folder holds. The fixture
// seeds an 11-byte ding.wav and an empty folder, and its helpers read through a handle or list a
// host folder. Error codes are read straight after the call that failed, before another call can
// change them. The tests that alter process-wide state, such as the file size limit, a signal
// handler or the observer, put it back themselves.
class KernelHandles : public ::testing::Test {
 protected:
  KernelHandles() : drives_("c=fixed,{root}/c\n", "C:\\WINDOWS") {
    drives_.WriteFile("c/sounds/ding.wav", "hello world");
    drives_.MakeDir("c/other");
  }
  // One read of at most 64 bytes from the current position, so after a seek to 6 it gives "world".
  // A negative count becomes "(error)" because as a string length it would turn into a huge
  // number.
  std::string Read(HFILE h) {
    char buf[64];
    const long n = _hread(h, buf, sizeof buf);
    return n < 0 ? "(error)" : std::string(buf, static_cast<size_t>(n));
  }
  // Sorted because a directory iterator promises no order. An exact list shows up a leftover
  // temporary file as well as a wrong name.
  std::vector<std::string> HostNames(const std::string& relative) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(drives_.Host(relative)))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  TempDrives drives_;
};

TEST_F(KernelHandles, GetWindowsDirectoryCutsToTheBufferAndReturnsTheFullLength) {
  char buf[145];
  EXPECT_EQ(GetWindowsDirectory(buf, sizeof buf), 10u);
  EXPECT_STREQ(buf, "C:\\WINDOWS");
  EXPECT_TRUE(drives_.Exists("c/WINDOWS") || drives_.Exists("c/windows"));

  char small[5] = "zzzz";
  // Size 4 holds three characters and the terminator, while the result stays the full 10 without
  // its terminator. A size of 0 must not write even the terminator.
  EXPECT_EQ(GetWindowsDirectory(small, 4), 10u);
  EXPECT_STREQ(small, "C:\\");
  char untouched[2] = "z";
  EXPECT_EQ(GetWindowsDirectory(untouched, 0), 10u);
  EXPECT_STREQ(untouched, "z");
}

TEST_F(KernelHandles, OpenReadAndClose) {
  const HFILE h = _lopen("C:\\SOUNDS\\DING.WAV", OF_READ);
  ASSERT_GE(h, 0);
  EXPECT_EQ(Read(h), "hello world");
  char buf[8];
  EXPECT_EQ(_hread(h, buf, sizeof buf), 0);  // at the end
  // Origin 2 counts from the end, so offset 0 tells the size, 11. Origin 0 counts from the start,
  // and 6 skips "hello ".
  EXPECT_EQ(_llseek(h, 0, 2), 11);
  EXPECT_EQ(_llseek(h, 6, 0), 6);
  EXPECT_EQ(Read(h), "world");
  EXPECT_EQ(_lclose(h), 0);

  EXPECT_EQ(_lopen("C:\\SOUNDS\\MISSING.WAV", OF_READ), HFILE_ERROR);
  EXPECT_EQ(win16::LastFileError(), 2);
  EXPECT_EQ(_lopen("C:\\NODIR\\DING.WAV", OF_READ), HFILE_ERROR);
  EXPECT_NE(win16::LastFileError(), 0);
  EXPECT_EQ(_lopen("C:\\SOUNDS", OF_READ), HFILE_ERROR);  // a directory
}

TEST_F(KernelHandles, CreateReplacesAnExistingFile) {
  const HFILE h = _lcreat("C:\\SOUNDS\\DING.WAV", 0);
  ASSERT_GE(h, 0);
  // Three bytes over eleven must leave "abc" and not "abclo world": creating empties the old file,
  // found here in spite of its lower-case host name.
  EXPECT_EQ(_hwrite(h, "abc", 3), 3);
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_EQ(drives_.ReadFile("c/sounds/ding.wav"), "abc");

  // A new file keeps the name as given.
  const HFILE n = _lcreat("C:\\SOUNDS\\New.wav", 0);
  ASSERT_GE(n, 0);
  _lclose(n);
  EXPECT_TRUE(drives_.Exists("c/sounds/New.wav"));
}

TEST_F(KernelHandles, ReadOnlyFilesRefuseWriters) {
  chmod(drives_.Host("c/sounds/ding.wav").c_str(), 0444);
  EXPECT_EQ(_lcreat("C:\\SOUNDS\\DING.WAV", 0), HFILE_ERROR);
  EXPECT_EQ(win16::LastFileError(), 5);
  EXPECT_EQ(_lopen("C:\\SOUNDS\\DING.WAV", OF_WRITE), HFILE_ERROR);
  EXPECT_EQ(_lopen("C:\\SOUNDS\\DING.WAV", OF_READWRITE), HFILE_ERROR);
  // On the host, renaming over a file needs rights to the folder and not to the file, so a
  // replacement has to check the read-only mode itself.
  EXPECT_EQ(win16::CreateReplacement("C:\\SOUNDS\\DING.WAV"), HFILE_ERROR);
  EXPECT_EQ(drives_.ReadFile("c/sounds/ding.wav"), "hello world");
  const HFILE r = _lopen("C:\\SOUNDS\\DING.WAV", OF_READ);
  EXPECT_GE(r, 0);
  _lclose(r);
}

TEST_F(KernelHandles, AFileHeldAgainstWritersIsRefusedUnderEveryName) {
  // A hard link and a symbolic link give the same file two more names. The refusal must follow the
  // file's identity, not the spelling of its path.
  ASSERT_EQ(
      link(drives_.Host("c/sounds/ding.wav").c_str(), drives_.Host("c/other/hard.wav").c_str()), 0);
  ASSERT_EQ(symlink("../sounds/ding.wav", drives_.Host("c/other/sym.wav").c_str()), 0);
  const HFILE held = _lopen("c:\\sounds\\ding.wav", OF_READ | OF_SHARE_DENY_WRITE);
  ASSERT_GE(held, 0);
  for (const char* name :
       {"C:\\SOUNDS\\DING.WAV", "c:\\sounds\\Ding.Wav", "C:\\OTHER\\..\\SOUNDS\\DING.WAV",
        "C:\\OTHER\\HARD.WAV", "C:\\OTHER\\SYM.WAV"}) {
    EXPECT_EQ(_lcreat(name, 0), HFILE_ERROR) << name;
    EXPECT_EQ(_lopen(name, OF_WRITE), HFILE_ERROR) << name;
    EXPECT_EQ(win16::CreateReplacement(name), HFILE_ERROR) << name;
  }
  // Readers are welcome.
  const HFILE reader = _lopen("C:\\OTHER\\HARD.WAV", OF_READ);
  EXPECT_GE(reader, 0);
  _lclose(reader);
  EXPECT_EQ(drives_.ReadFile("c/sounds/ding.wav"), "hello world");

  _lclose(held);
  // The denial lasts only as long as the handle that asked for it.
  const HFILE now = _lcreat("C:\\SOUNDS\\DING.WAV", 0);
  EXPECT_GE(now, 0);
  _lclose(now);
}

TEST_F(KernelHandles, ReplacementTakesThePlaceOnlyOnCommit) {
  HFILE h = win16::CreateReplacement("C:\\SOUNDS\\DING.WAV");
  ASSERT_GE(h, 0);
  EXPECT_EQ(_hwrite(h, "new", 3), 3);
  EXPECT_EQ(drives_.ReadFile("c/sounds/ding.wav"), "hello world");
  EXPECT_TRUE(win16::CommitReplacement(h));
  EXPECT_EQ(drives_.ReadFile("c/sounds/ding.wav"), "new");
  EXPECT_EQ(HostNames("c/sounds"), std::vector<std::string>{"ding.wav"});

  h = win16::CreateReplacement("C:\\SOUNDS\\DING.WAV");
  ASSERT_GE(h, 0);
  EXPECT_EQ(_hwrite(h, "lost", 4), 4);
  // Abandoning drops the bytes written so far and leaves "new" from the earlier commit, with no
  // temporary file beside it.
  win16::AbandonReplacement(h);
  EXPECT_EQ(drives_.ReadFile("c/sounds/ding.wav"), "new");
  EXPECT_EQ(HostNames("c/sounds"), std::vector<std::string>{"ding.wav"});

  // A new file appears only on commit.
  h = win16::CreateReplacement("C:\\OTHER\\Fresh.wav");
  ASSERT_GE(h, 0);
  EXPECT_FALSE(drives_.Exists("c/other/Fresh.wav"));
  EXPECT_TRUE(win16::CommitReplacement(h));
  EXPECT_EQ(HostNames("c/other"), std::vector<std::string>{"Fresh.wav"});

  EXPECT_EQ(win16::CreateReplacement("C:\\SOUNDS"), HFILE_ERROR);  // a directory
  EXPECT_EQ(win16::CreateReplacement("C:\\NODIR\\X.WAV"), HFILE_ERROR);
}

TEST_F(KernelHandles, BadHandlesFail) {
  char buf[4];
  EXPECT_EQ(_hread(-1, buf, 4), -1);
  EXPECT_EQ(win16::LastFileError(), 6);
  EXPECT_EQ(_hwrite(-1, buf, 4), -1);
  EXPECT_EQ(win16::LastFileError(), 6);
}

// A disk with no room at all stores nothing; the count says so.
TEST(KernelFullDisk, WriteToAFullDeviceStoresNothing) {
  // Linux refuses each write to this device for lack of space. The host descriptor is passed
  // directly as an HFILE, and the expected count is 0, not -1.
  const int fd = open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(_hwrite(fd, "abc", 3), 0);
  EXPECT_EQ(win16::LastFileError(), 101);
  close(fd);
}

// A disk that fills up part way through one write: the bytes that fit.
TEST_F(KernelHandles, ShortWriteWhenTheDiskFillsUp) {
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit lim = old;
  lim.rlim_cur = 10000;
  // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error instead.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  const HFILE h = _lcreat("C:\\OTHER\\BIG.WAV", 0);
  ASSERT_GE(h, 0);
  std::string data(16384, 'x');
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
  // The limit lets 10000 of the 16384 bytes in. Count and code are kept in variables so that the
  // limit, which binds the whole process, is lifted before any check prints.
  const long put = _hwrite(h, data.data(), static_cast<long>(data.size()));
  const int code = win16::LastFileError();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  _lclose(h);
  EXPECT_EQ(put, 10000);
  EXPECT_EQ(code, 101);
  EXPECT_EQ(std::filesystem::file_size(drives_.Host("c/other/BIG.WAV")), 10000u);
}

// Notes the requested and real counts first, then returns a count of its own choosing. The -2
// means no override, since -1 already stands for a failed read.
struct Recorder : win16::FileIoObserver {
  std::vector<std::pair<long, long>> reads, writes;
  long readOverride = -2;
  long OnRead(HFILE, long requested, long result) override {
    reads.emplace_back(requested, result);
    return readOverride == -2 ? result : readOverride;
  }
  long OnWrite(HFILE, long requested, long result) override {
    writes.emplace_back(requested, result);
    return result / 2;
  }
};

TEST_F(KernelHandles, TheObserverSeesEveryCallAndMayChangeItsResult) {
  Recorder rec;
  win16::testing::SetFileIoObserver(&rec);
  const HFILE r = _lopen("C:\\SOUNDS\\DING.WAV", OF_READ);
  char buf[64];
  EXPECT_EQ(_hread(r, buf, 64), 11);
  EXPECT_EQ(_hread(r, buf, 64), 0);
  rec.readOverride = -1;
  EXPECT_EQ(_hread(r, buf, 64), -1);
  EXPECT_NE(win16::LastFileError(), 0);  // a made-up failure still has a reason
  _lclose(r);
  const HFILE w = _lcreat("C:\\OTHER\\OUT.WAV", 0);
  EXPECT_EQ(_hwrite(w, "abcd", 4), 2);
  EXPECT_EQ(win16::LastFileError(), 101);
  _lclose(w);
  win16::testing::SetFileIoObserver(nullptr);

  // The third read is noted as 0, its real result at the end of the file, although the caller got
  // -1. Likewise the write is noted as 4 although the caller saw 2.
  EXPECT_EQ(rec.reads, (std::vector<std::pair<long, long>>{{64, 11}, {64, 0}, {64, 0}}));
  EXPECT_EQ(rec.writes, (std::vector<std::pair<long, long>>{{4, 4}}));
}

}  // namespace
