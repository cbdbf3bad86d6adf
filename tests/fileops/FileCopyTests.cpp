// Copy in chunks and move: every byte or a clear failure, never a partial
// or lost file, and never the source written over under another name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fileops/FileOps.h"
#include "platform/dos/Dos.h"
#include "platform/dos/Files.h"
#include "platform/dos/Folders.h"
#include "platform/dos/Search.h"
#include "platform/win16/Kernel.h"
#include "tests/support/DosNames.h"
#include "tests/support/FuseMount.h"
#include "tests/support/InOutErrors.h"
#include "tests/support/TempDrives.h"

namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;
using testsupport::AliasOf;
using testsupport::TempDrives;
using testsupport::ThrowsInOutError;
constexpr long kChunk = FileOps::ChunkSize;

std::string Bytes(size_t n, unsigned seed = 1) {
  std::string s(n, '\0');
  unsigned x = seed * 2654435761u + 1;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 16);
  }
  return s;
}

ino_t Inode(const std::string& host) {
  struct stat st {};
  stat(host.c_str(), &st);
  return st.st_ino;
}

// Records every chunk read and written, and can turn one of them into a
// fault.
struct ChunkRecorder : win16::FileIoObserver {
  std::vector<long> reads, writes;  // results as the real calls gave them
  int failWriteAt = -1, failReadAt = -1;
  long faultResult = 0;
  long OnRead(HFILE, long, long result) override {
    reads.push_back(result);
    return static_cast<int>(reads.size()) - 1 == failReadAt ? faultResult : result;
  }
  long OnWrite(HFILE, long, long result) override {
    writes.push_back(result);
    return static_cast<int>(writes.size()) - 1 == failWriteAt ? faultResult : result;
  }
};

class Observing {
 public:
  explicit Observing(ChunkRecorder& r) { win16::testing::SetFileIoObserver(&r); }
  ~Observing() { win16::testing::SetFileIoObserver(nullptr); }
};

// c: with SOUNDS and DEST, d: another drive.
class FileOpsCopy : public ::testing::Test {
 protected:
  FileOpsCopy() : drives_("c=fixed,{root}/c\nd=fixed,{root}/d\n") {
    drives_.MakeDir("d");
    drives_.MakeDir("c/dest");
    drives_.WriteFile("c/sounds/ding.wav", kDing);
    drives_.StartIn("c");
  }
  // Host names in a folder, hidden temporaries included.
  std::vector<std::string> Names(const std::string& relative) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(drives_.Host(relative)))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  const std::string kDing = Bytes(3 * kChunk + 5, 7);
  TempDrives drives_;
};

TEST_F(FileOpsCopy, CopiesEveryByteInChunks) {
  struct Case {
    size_t size;
    std::vector<long> reads, writes;
  };
  const Case cases[] = {
      {0, {0}, {}},
      {1, {1}, {1}},
      {8191, {8191}, {8191}},
      {8192, {8192, 0}, {8192}},
      {8193, {8192, 1}, {8192, 1}},
      {3 * 8192 + 5, {8192, 8192, 8192, 5}, {8192, 8192, 8192, 5}},
  };
  for (const Case& c : cases) {
    const std::string data = Bytes(c.size, static_cast<unsigned>(c.size));
    drives_.WriteFile("c/sounds/size.wav", data);
    std::filesystem::remove(drives_.Host("c/dest/size.wav"));
    ChunkRecorder rec;
    {
      Observing seam(rec);
      FileOps::CopyFileTo("C:\\SOUNDS\\size.wav", "C:\\DEST");
    }
    EXPECT_TRUE(drives_.Exists("c/dest/size.wav")) << c.size;
    EXPECT_TRUE(drives_.ReadFile("c/dest/size.wav") == data) << c.size;
    EXPECT_EQ(rec.reads, c.reads) << c.size;
    EXPECT_EQ(rec.writes, c.writes) << c.size;
    EXPECT_EQ(drives_.ReadFile("c/sounds/size.wav"), data);
  }
}

TEST_F(FileOpsCopy, DestinationForms) {
  // Into a directory: the file keeps its name there.
  FileOps::CopyFileTo("C:\\SOUNDS\\ding.wav", "c:\\dest");
  EXPECT_EQ(Names("c/dest"), std::vector<std::string>{"ding.wav"});
  // Into a drive's root: one backslash, on this drive and another.
  FileOps::CopyFileTo("C:\\SOUNDS\\ding.wav", "C:\\");
  EXPECT_TRUE(drives_.ReadFile("c/ding.wav") == kDing);
  FileOps::CopyFileTo("C:\\SOUNDS\\ding.wav", "D:\\");
  EXPECT_TRUE(drives_.ReadFile("d/ding.wav") == kDing);
  // To a file name: that name, expanded as every destination is.
  FileOps::CopyFileTo("C:\\SOUNDS\\ding.wav", "C:\\DEST\\other.wav");
  EXPECT_TRUE(drives_.ReadFile("c/dest/OTHER.WAV") == kDing);
  // A relative source from the current directory.
  ChDir("C:\\SOUNDS");
  FileOps::CopyFileTo("ding.wav", "D:\\copy.wav");
  EXPECT_TRUE(drives_.ReadFile("d/COPY.WAV") == kDing);
  // An existing file is found whatever its case, and keeps its host name.
  FileOps::CopyFileTo("ding.wav", "C:\\DEST\\Ding.WAV");
  EXPECT_EQ(Names("c/dest"), (std::vector<std::string>{"OTHER.WAV", "ding.wav"}));
}

TEST_F(FileOpsCopy, ReplacesAnExistingFileWithoutAsking) {
  drives_.WriteFile("c/dest/ding.wav", Bytes(5 * kChunk, 3));  // longer than the new one
  FileOps::CopyFileTo("C:\\SOUNDS\\ding.wav", "C:\\DEST");
  EXPECT_TRUE(drives_.ReadFile("c/dest/ding.wav") == kDing);
  EXPECT_EQ(Names("c/dest"), std::vector<std::string>{"ding.wav"});
}

TEST_F(FileOpsCopy, LongPathsAreNotCut) {
  std::string rel = "c", dos = "C:";
  for (int i = 0; i < 12; ++i) {
    rel += "/level" + std::to_string(10 + i);
    dos += "\\LEVEL" + std::to_string(10 + i);
  }
  drives_.MakeDir(rel);
  ASSERT_GT(dos.size(), 79u);
  FileOps::CopyFileTo("C:\\SOUNDS\\ding.wav", dos);
  EXPECT_TRUE(drives_.ReadFile(rel + "/ding.wav") == kDing);
  FileOps::MoveFileTo("C:\\SOUNDS\\ding.wav", dos + "\\moved.wav");
  EXPECT_TRUE(drives_.ReadFile(rel + "/MOVED.WAV") == kDing);
}

// The source under any of its names: the create fails, naming the
// destination, and the source keeps every byte.
TEST_F(FileOpsCopy, NeverCreatesOverTheSource) {
  drives_.WriteFile("c/sounds/My Drum Loop.wav", kDing);
  ASSERT_EQ(
      link(drives_.Host("c/sounds/ding.wav").c_str(), drives_.Host("c/dest/hard.wav").c_str()), 0);
  ASSERT_EQ(symlink("../sounds/ding.wav", drives_.Host("c/dest/sym.wav").c_str()), 0);
  const std::string alias = AliasOf("C:\\SOUNDS", "My Drum Loop.wav");
  std::string lowerAlias = alias;
  std::transform(lowerAlias.begin(), lowerAlias.end(), lowerAlias.begin(), ::tolower);
  struct Case {
    std::string source, dest, named;
    bool sameEntry;  // a move there is a rename of the file onto itself
  };
  const Case cases[] = {
      {"C:\\SOUNDS\\ding.wav", "C:\\SOUNDS", "C:\\SOUNDS\\ding.wav", false},  // its own directory
      {"C:\\SOUNDS\\ding.wav", "c:\\sounds\\DING.WAV", "C:\\SOUNDS\\DING.WAV", true},
      {"C:\\SOUNDS\\ding.wav", "C:\\DEST\\..\\SOUNDS\\ding.wav", "C:\\SOUNDS\\DING.WAV", true},
      {"C:\\SOUNDS\\ding.wav", "C:\\DEST\\HARD.WAV", "C:\\DEST\\HARD.WAV", false},
      {"C:\\SOUNDS\\ding.wav", "C:\\DEST\\SYM.WAV", "C:\\DEST\\SYM.WAV", false},
      {alias, lowerAlias, alias, true},
      {lowerAlias, "C:\\SOUNDS", "C:\\SOUNDS\\" + lowerAlias.substr(10), false},
  };
  for (const Case& c : cases) {
    EXPECT_THAT([&] { FileOps::CopyFileTo(c.source, c.dest); },
                ThrowsMessage<EFCreateError>(StrEq("Cannot create file " + c.named)))
        << c.source << " -> " << c.dest;
    if (!c.sameEntry) {
      EXPECT_THAT([&] { FileOps::MoveFileTo(c.source, c.dest); },
                  ThrowsMessage<EFCreateError>(StrEq("Cannot create file " + c.named)))
          << "move " << c.source << " -> " << c.dest;
    }
  }
  // A move onto the file's own name renames it in place (at most its case
  // changes); its bytes stay.
  FileOps::MoveFileTo(alias, lowerAlias);
  FileOps::MoveFileTo("C:\\SOUNDS\\ding.wav", "C:\\DEST\\..\\SOUNDS\\ding.wav");
  EXPECT_EQ(FileOps::FileSizeOf("C:\\SOUNDS\\DING.WAV"), static_cast<int32_t>(kDing.size()));
  EXPECT_TRUE(drives_.ReadFile("c/dest/hard.wav") == kDing);
  EXPECT_TRUE(drives_.ReadFile("c/sounds/My Drum Loop.wav") == kDing);
  EXPECT_EQ(Names("c/sounds").size(), 2u);  // no temporary left behind
  EXPECT_EQ(Names("c/dest"), (std::vector<std::string>{"hard.wav", "sym.wav"}));
}

TEST(FileOpsCopySelf, ReachedThroughAnotherDrive) {
  TempDrives drives("c=fixed,{root}/c\nd=fixed,{root}/c/sounds\n");
  drives.WriteFile("c/sounds/ding.wav", "ding");
  EXPECT_THAT([] { FileOps::CopyFileTo("C:\\SOUNDS\\ding.wav", "D:\\"); },
              ThrowsMessage<EFCreateError>(StrEq("Cannot create file D:\\ding.wav")));
  EXPECT_EQ(drives.ReadFile("c/sounds/ding.wav"), "ding");
}

// A fault at the first, a middle or the last chunk: the copy fails with the
// reason, leaves no partial file, keeps the old destination and, for a move,
// the source.
TEST_F(FileOpsCopy, AFaultAtAnyChunkLeavesNothingHalfDone) {
  struct Case {
    bool write;
    int at;
    long result;
    const char* error;
  };
  const Case cases[] = {
      {true, 0, 0, "Disk full"},
      {true, 1, 100, "Disk full"},
      {true, 3, 4, "Disk full"},
      {true, 2, -1, "Disk full"},
      {false, 0, -1, "File access denied"},
      {false, 1, 100, "Read beyond end of file"},  // short before the end
      {false, 3, -1, "File access denied"},
  };
  const std::string old = "old contents";
  for (const bool move : {false, true}) {
    for (const bool existing : {false, true}) {
      for (const Case& c : cases) {
        const std::string what = std::string(move ? "move" : "copy") +
                                 (existing ? " over a file" : "") +
                                 (c.write ? " write " : " read ") + std::to_string(c.at) + " -> " +
                                 std::to_string(c.result);
        if (existing)
          drives_.WriteFile("d/ding.wav", old);
        else
          std::filesystem::remove(drives_.Host("d/ding.wav"));
        ChunkRecorder rec;
        (c.write ? rec.failWriteAt : rec.failReadAt) = c.at;
        rec.faultResult = c.result;
        {
          Observing seam(rec);
          EXPECT_THAT(
              [&] {
                if (move)
                  FileOps::MoveFileTo("C:\\SOUNDS\\ding.wav", "D:\\");
                else
                  FileOps::CopyFileTo("C:\\SOUNDS\\ding.wav", "D:\\");
              },
              ThrowsMessage<EInOutError>(StrEq(c.error)))
              << what;
        }
        EXPECT_EQ(Names("d"),
                  existing ? std::vector<std::string>{"ding.wav"} : std::vector<std::string>{})
            << what;
        if (existing) {
          EXPECT_EQ(drives_.ReadFile("d/ding.wav"), old) << what;
        }
        EXPECT_TRUE(drives_.ReadFile("c/sounds/ding.wav") == kDing) << what;
      }
    }
  }
}

// A real full disk, not a made-up one: the file size limit stops the write
// part way.
TEST_F(FileOpsCopy, ARealFullDiskFails) {
  drives_.WriteFile("c/dest/ding.wav", "old");
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit lim = old;
  lim.rlim_cur = 2 * kChunk + 100;
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
  EXPECT_THAT([] { FileOps::CopyFileTo("C:\\SOUNDS\\ding.wav", "C:\\DEST"); },
              ThrowsInOutError(101, "Disk full"));
  EXPECT_THAT([] { FileOps::MoveFileTo("C:\\SOUNDS\\ding.wav", "D:\\"); },
              ThrowsInOutError(101, "Disk full"));
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(Names("c/dest"), std::vector<std::string>{"ding.wav"});
  EXPECT_EQ(drives_.ReadFile("c/dest/ding.wav"), "old");
  EXPECT_EQ(Names("d"), std::vector<std::string>{});
  EXPECT_TRUE(drives_.ReadFile("c/sounds/ding.wav") == kDing);
}

TEST_F(FileOpsCopy, OpenAndCreateErrors) {
  EXPECT_THAT([] { FileOps::CopyFileTo("C:\\SOUNDS\\nope.wav", "C:\\DEST"); },
              ThrowsMessage<EFOpenError>(StrEq("Cannot open file C:\\SOUNDS\\nope.wav")));
  EXPECT_THAT([] { FileOps::MoveFileTo("C:\\SOUNDS\\nope.wav", "C:\\DEST"); },
              ThrowsMessage<EFOpenError>(StrEq("Cannot open file C:\\SOUNDS\\nope.wav")));
  EXPECT_THAT([] { FileOps::CopyFileTo("C:\\SOUNDS", "C:\\DEST"); },
              ThrowsMessage<EFOpenError>(StrEq("Cannot open file C:\\SOUNDS")));
  EXPECT_EQ(Names("c/dest"), std::vector<std::string>{});

  EXPECT_THAT([] { FileOps::CopyFileTo("C:\\SOUNDS\\ding.wav", "C:\\NODIR\\x.wav"); },
              ThrowsMessage<EFCreateError>(StrEq("Cannot create file C:\\NODIR\\X.WAV")));

  // A read-only destination stays as it is.
  drives_.WriteFile("c/dest/ding.wav", "locked");
  chmod(drives_.Host("c/dest/ding.wav").c_str(), 0444);
  EXPECT_THAT([] { FileOps::CopyFileTo("C:\\SOUNDS\\ding.wav", "c:\\dest"); },
              ThrowsMessage<EFCreateError>(StrEq("Cannot create file C:\\DEST\\ding.wav")));
  EXPECT_THAT([] { FileOps::MoveFileTo("C:\\SOUNDS\\ding.wav", "c:\\dest"); },
              ThrowsMessage<EFCreateError>(StrEq("Cannot create file C:\\DEST\\ding.wav")));
  EXPECT_EQ(drives_.ReadFile("c/dest/ding.wav"), "locked");
  EXPECT_EQ(Names("c/dest"), std::vector<std::string>{"ding.wav"});
  EXPECT_TRUE(drives_.ReadFile("c/sounds/ding.wav") == kDing);
}

TEST_F(FileOpsCopy, MoveWithinADriveToAFileNameRenames) {
  const ino_t before = Inode(drives_.Host("c/sounds/ding.wav"));
  ChunkRecorder rec;
  {
    Observing seam(rec);
    FileOps::MoveFileTo("C:\\SOUNDS\\ding.wav", "C:\\DEST\\BELL.WAV");
  }
  EXPECT_EQ(Inode(drives_.Host("c/dest/BELL.WAV")), before);
  EXPECT_TRUE(rec.reads.empty());
  EXPECT_FALSE(drives_.Exists("c/sounds/ding.wav"));
}

TEST_F(FileOpsCopy, MoveIntoADirectoryOrAnotherDriveCopiesThenDeletes) {
  drives_.WriteFile("c/sounds/gong.wav", "gong");
  FileOps::MoveFileTo("C:\\SOUNDS\\ding.wav", "C:\\DEST");
  EXPECT_TRUE(drives_.ReadFile("c/dest/ding.wav") == kDing);
  FileOps::MoveFileTo("C:\\SOUNDS\\gong.wav", "D:\\");
  EXPECT_EQ(drives_.ReadFile("d/gong.wav"), "gong");
  FileOps::MoveFileTo("C:\\DEST\\ding.wav", "D:\\NEW.WAV");
  EXPECT_TRUE(drives_.ReadFile("d/NEW.WAV") == kDing);
  EXPECT_EQ(Names("c/sounds"), std::vector<std::string>{});
  EXPECT_EQ(Names("c/dest"), std::vector<std::string>{});
}

TEST_F(FileOpsCopy, AReadOnlySourceThatCannotBeRenamedStays) {
  chmod(drives_.Host("c/sounds/ding.wav").c_str(), 0444);
  for (const char* dest : {"C:\\DEST", "D:\\", "D:\\X.WAV"})
    EXPECT_THAT([&] { FileOps::MoveFileTo("C:\\SOUNDS\\ding.wav", dest); },
                ThrowsMessage<EFCantMove>(StrEq("Cannot move file C:\\SOUNDS\\ding.wav")))
        << dest;
  EXPECT_TRUE(drives_.ReadFile("c/sounds/ding.wav") == kDing);
  EXPECT_EQ(Names("c/dest"), std::vector<std::string>{});
  EXPECT_EQ(Names("d"), std::vector<std::string>{});
}

TEST_F(FileOpsCopy, LongHostNamesAreKept) {
  drives_.WriteFile("c/sounds/My Drum Loop.wav", "loop");
  drives_.WriteFile("c/sounds/Another Long Name.wav", "other");
  // As the file list hands the name over: the alias in lower case.
  std::string alias = AliasOf("C:\\SOUNDS", "My Drum Loop.wav");
  std::transform(alias.begin(), alias.end(), alias.begin(), ::tolower);
  FileOps::CopyFileTo(alias, "C:\\DEST");
  EXPECT_EQ(drives_.ReadFile("c/dest/My Drum Loop.wav"), "loop");
  FileOps::MoveFileTo(alias, "D:\\");
  EXPECT_EQ(drives_.ReadFile("d/My Drum Loop.wav"), "loop");
  const std::string other = AliasOf("C:\\SOUNDS", "Another Long Name.wav");
  FileOps::MoveFileTo(other, "C:\\DEST");
  EXPECT_EQ(drives_.ReadFile("c/dest/Another Long Name.wav"), "other");
  EXPECT_EQ(Names("c/sounds"), std::vector<std::string>{"ding.wav"});
}

// An 8.3 host name in any case arrives byte for byte, by copy and by move,
// however the program spells the source; an entry of the target that
// answers to its DOS name keeps its own host name.
TEST_F(FileOpsCopy, EightThreeHostNamesKeepTheirCase) {
  struct Case {
    const char* host;    // in c/sounds
    const char* given;   // the source as the program names it
    const char* target;  // a directory
    bool move;
    const char* arrives;  // host path under the root
  } cases[] = {
      {"Kick.wav", "c:\\sounds\\kick.wav", "C:\\DEST", false, "c/dest/Kick.wav"},
      {"sNaRe.WAV", "C:\\SOUNDS\\SNARE.WAV", "D:\\", false, "d/sNaRe.WAV"},
      {"HiHat.wav", "c:\\sounds\\hihat.wav", "C:\\DEST", true, "c/dest/HiHat.wav"},
      {"Tom.wav", "c:\\sounds\\tom.wav", "D:\\", true, "d/Tom.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    drives_.WriteFile(std::string("c/sounds/") + c.host, c.host);
    if (c.move)
      FileOps::MoveFileTo(c.given, c.target);
    else
      FileOps::CopyFileTo(c.given, c.target);
    const std::string arrived = c.arrives;
    const std::string folder = arrived.substr(0, arrived.rfind('/'));
    const std::vector<std::string> names = Names(folder);
    EXPECT_NE(std::find(names.begin(), names.end(), arrived.substr(arrived.rfind('/') + 1)),
              names.end());
    EXPECT_EQ(drives_.ReadFile(arrived), c.host);
  }
  // The target already has an entry that answers to KICK.WAV: it is
  // replaced, the copy carries the source's host name, and no second entry
  // appears.
  drives_.WriteFile("c/sounds/Kick.wav", "newer");
  FileOps::CopyFileTo("c:\\sounds\\kick.wav", "C:\\DEST");
  EXPECT_EQ(drives_.ReadFile("c/dest/Kick.wav"), "newer");
  drives_.WriteFile("c/other/KICK.WAV", "other");
  FileOps::CopyFileTo("c:\\other\\kick.wav", "C:\\DEST");
  EXPECT_EQ(drives_.ReadFile("c/dest/KICK.WAV"), "other");
  EXPECT_EQ(Names("c/dest"), (std::vector<std::string>{"HiHat.wav", "KICK.WAV"}));
}

}  // namespace

namespace {

// The destination turns read-only while the copy runs: the new copy cannot
// take its place, and the copy says so instead of claiming success.
TEST_F(FileOpsCopy, ADestinationLockedDuringTheCopyFailsTheCommit) {
  struct Locker : win16::FileIoObserver {
    std::string host;
    long OnWrite(HFILE, long, long result) override {
      chmod(host.c_str(), 0444);
      return result;
    }
  } locker;
  locker.host = drives_.WriteFile("c/dest/ding.wav", "old");
  win16::testing::SetFileIoObserver(&locker);
  EXPECT_THAT([] { FileOps::MoveFileTo("C:\\SOUNDS\\ding.wav", "C:\\DEST"); },
              ThrowsMessage<EInOutError>(StrEq("File access denied")));
  win16::testing::SetFileIoObserver(nullptr);
  EXPECT_EQ(drives_.ReadFile("c/dest/ding.wav"), "old");
  EXPECT_EQ(Names("c/dest"), std::vector<std::string>{"ding.wav"});
  EXPECT_TRUE(drives_.ReadFile("c/sounds/ding.wav") == kDing);
}

}  // namespace

namespace {

// Stops the copy for good once it has written `chunks` chunks, after telling
// the test through a pipe, so that a kill lands while the new data is being
// written.
struct StopPartWay : win16::FileIoObserver {
  int chunks = 0;
  int signalFd = -1;
  long OnWrite(HFILE, long, long result) override {
    if (--chunks == 0) {
      const char c = 'w';
      if (write(signalFd, &c, 1) != 1) _exit(3);
      for (;;) pause();
    }
    return result;
  }
};

// The size of the largest file a process has open in a host folder (it may
// hold others it inherited), or -1.
off_t OpenFileSizeIn(pid_t pid, const std::string& folder) {
  const std::string real = std::filesystem::canonical(folder).string();
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  off_t largest = -1;
  for (const auto& e : std::filesystem::directory_iterator(fds)) {
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(e.path(), ec).string();
    if (ec || target.rfind(real + "/", 0) != 0) continue;
    struct stat st {};
    if (stat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
      largest = std::max(largest, st.st_size);
  }
  return largest;
}

// Copies in a child process that is killed part-way through the copy.
void KillACopyPartWay(const std::string& source, const std::string& dest,
                      const std::string& destFolder) {
  constexpr int kChunksBeforeKill = 8;
  int handshake[2];
  ASSERT_EQ(pipe(handshake), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(handshake[0]);
    StopPartWay stop;
    stop.chunks = kChunksBeforeKill;
    stop.signalFd = handshake[1];
    win16::testing::SetFileIoObserver(&stop);
    try {
      FileOps::CopyFileTo(source, dest);
    } catch (...) {
    }
    _exit(2);  // the copy was to stop part-way
  }
  close(handshake[1]);
  char c = 0;
  const ssize_t got = read(handshake[0], &c, 1);
  close(handshake[0]);
  if (got == 1) {
    // The new data is there, in a file of the destination folder.
    EXPECT_EQ(OpenFileSizeIn(child, destFolder), off_t(kChunksBeforeKill) * kChunk);
  }
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(got, 1) << "the copy never got going";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

// A copy killed part-way leaves the destination folder exactly as it was,
// whether it was replacing a file or making a new one.
TEST_F(FileOpsCopy, ACopyKilledPartWayLeavesNoTrace) {
  const std::string big = Bytes(64 * kChunk, 3);
  drives_.WriteFile("c/sounds/huge.wav", big);
  drives_.WriteFile("c/dest/old.wav", "old contents");
  drives_.WriteFile("c/dest/huge.wav", "the file being replaced");
  struct Case {
    const char* name;
    const char* dest;
  };
  const Case cases[] = {
      {"over an existing file", "C:\\DEST\\HUGE.WAV"},
      {"to a new name", "C:\\DEST\\NEW.WAV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> before = Names("c/dest");
    KillACopyPartWay("C:\\SOUNDS\\huge.wav", c.dest, drives_.Host("c/dest"));
    EXPECT_EQ(Names("c/dest"), before);
    EXPECT_EQ(drives_.ReadFile("c/dest/huge.wav"), "the file being replaced");
    EXPECT_EQ(drives_.ReadFile("c/dest/old.wav"), "old contents");
    EXPECT_TRUE(drives_.ReadFile("c/sounds/huge.wav") == big);
  }
}

}  // namespace

namespace {

// --- The name a copy takes, and links at the target ------------------------

// Copies or moves as the program does.
void CopyOrMove(bool move, const std::string& source, const std::string& dest) {
  if (move)
    FileOps::MoveFileTo(source, dest);
  else
    FileOps::CopyFileTo(source, dest);
}

// Runs a test with replacements as unnamed files and as hidden siblings.
void WithAndWithoutUnnamedFiles(const std::function<void(bool named)>& test) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "hidden sibling" : "unnamed file");
    dos::testing::ForceNamedReplacements(named);
    test(named);
    dos::testing::ForceNamedReplacements(false);
  }
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), ::tolower);
  return s;
}

// A copy or a move over a DOS name replaces the entry listed under it, and
// the file that results has the source's host name: "Kick 022.wav" and
// "Kick 695.wav" share the alias KICK~DEJ.WAV, each in its own folder.
TEST_F(FileOpsCopy, ACopyOrMoveOverADosNameCarriesTheSourcesHostName) {
  struct Case {
    const char* label;
    const char* source;               // in c/sounds
    std::vector<std::string> there;   // in c/dest, each holding "old"
    bool lookAtAThirdFolder = false;  // c/other holds Kick 695, listed first
  };
  const Case cases[] = {
      {"the other of a pair sharing the alias", "Kick 022.wav", {"Kick 695.wav"}},
      {"another case of the name", "ding.wav", {"DING.WAV"}},
      {"an empty folder after a third folder was listed", "Kick 022.wav", {}, true},
  };
  const std::string kick = Bytes(2 * kChunk + 9, 11);
  WithAndWithoutUnnamedFiles([&](bool) {
    for (const bool move : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(move ? "move: " : "copy: ") + c.label);
        std::filesystem::remove_all(drives_.Host("c/dest"));
        drives_.MakeDir("c/dest");
        for (const std::string& name : c.there) drives_.WriteFile("c/dest/" + name, "old");
        if (c.lookAtAThirdFolder) {
          drives_.WriteFile("c/other/Kick 695.wav", "third");
          EXPECT_EQ(AliasOf("C:\\OTHER", "Kick 695.wav"), "C:\\OTHER\\KICK~DEJ.WAV");
        }
        drives_.WriteFile(std::string("c/sounds/") + c.source, kick);
        // As the file list hands the name over: in lower case.
        const std::string source = Lower(AliasOf("C:\\SOUNDS", c.source));
        CopyOrMove(move, source, "C:\\DEST");
        EXPECT_EQ(Names("c/dest"), std::vector<std::string>{c.source});
        EXPECT_TRUE(drives_.ReadFile(std::string("c/dest/") + c.source) == kick);
        EXPECT_EQ(drives_.Exists(std::string("c/sounds/") + c.source), !move);
        std::filesystem::remove_all(drives_.Host("c/other"));
      }
    }
  });
}

// A copy or move onto a name that is a symbolic link replaces the link with
// the new file; the file the link pointed to is never written.
// The destination dialog shows a folder; another program removes it, or
// puts a file in its place, before the user copies or moves there. Nothing
// is written under the folder's name: a file made there would be written
// over by the next copy "into" it.
TEST_F(FileOpsCopy, ADestinationShownAsAFolderIsNeverTakenForAFileName) {
  for (const bool move : {false, true}) {
    for (const bool fileInItsPlace : {false, true}) {
      SCOPED_TRACE(std::string(move ? "move" : "copy") +
                   (fileInItsPlace ? ", a file in the folder's place" : ", the folder gone"));
      drives_.MakeDir("c/dest");
      {
        dos::ActionScope shown;  // the dialog's folder list of C:\DEST
        ASSERT_TRUE(dos::ListNames("C:\\DEST", {"*.*"}, dos::faDirectory, dos::faDirectory).ok());
      }
      std::filesystem::remove_all(drives_.Host("c/dest"));
      if (fileInItsPlace) drives_.WriteFile("c/dest", "another program's");
      dos::ActionScope command;
      if (move) {
        EXPECT_ANY_THROW(FileOps::MoveFileTo("C:\\SOUNDS\\ding.wav", "C:\\DEST"));
      } else {
        EXPECT_ANY_THROW(FileOps::CopyFileTo("C:\\SOUNDS\\ding.wav", "C:\\DEST"));
      }
      EXPECT_EQ(drives_.Exists("c/dest"), fileInItsPlace);
      if (fileInItsPlace) {
        EXPECT_EQ(drives_.ReadFile("c/dest"), "another program's");
      }
      EXPECT_TRUE(drives_.ReadFile("c/sounds/ding.wav") == kDing) << "the source stays";
      std::filesystem::remove_all(drives_.Host("c/dest"));
    }
  }
}

TEST_F(FileOpsCopy, ACopyOrMoveOntoALinkReplacesTheLink) {
  struct Case {
    const char* label;
    const char* dest;
    const char* link;  // under c/dest
  };
  const Case cases[] = {
      {"into a folder where the link has the file's name", "C:\\DEST", "ding.wav"},
      {"to the link's name", "C:\\DEST\\LINK.WAV", "LINK.WAV"},
  };
  WithAndWithoutUnnamedFiles([&](bool) {
    for (const bool move : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(move ? "move " : "copy ") + c.label);
        drives_.WriteFile("c/sounds/ding.wav", kDing);
        drives_.WriteFile("c/keep/pointed.wav", "kept");
        const std::string link = drives_.Host(std::string("c/dest/") + c.link);
        std::filesystem::remove(link);
        ASSERT_EQ(symlink("../keep/pointed.wav", link.c_str()), 0);
        CopyOrMove(move, "C:\\SOUNDS\\ding.wav", c.dest);
        struct stat st {};
        ASSERT_EQ(lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link is replaced";
        EXPECT_TRUE(drives_.ReadFile(std::string("c/dest/") + c.link) == kDing);
        EXPECT_EQ(drives_.ReadFile("c/keep/pointed.wav"), "kept");
        EXPECT_EQ(Names("c/dest"), std::vector<std::string>{c.link});
        EXPECT_EQ(drives_.Exists("c/sounds/ding.wav"), !move);
        std::filesystem::remove(link);
      }
    }
  });
}

// --- Other file systems -------------------------------------------------------

// Runs a test with drive C on the local file system (c/sounds holds
// ding.wav) and drive F on a mount: the tests' FUSE file system, and FAT.
void OnEachMountedDrive(
    const std::function<void(const TempDrives& drives, const std::string& f)>& test) {
  const auto run = [&](const std::string& mountPoint) {
    TempDrives drives("c=fixed,{root}/c\nf=floppy," + mountPoint + "\n");
    drives.WriteFile("c/sounds/ding.wav", "ding");
    drives.StartIn("c");
    test(drives, mountPoint);
  };
  {
    SCOPED_TRACE("FUSE");
    testsupport::FuseMount fuse;
    run(fuse.MountPoint());
  }
  {
    SCOPED_TRACE("FAT");
    testsupport::FatMount fat;
    run(fat.MountPoint());
  }
}

std::vector<std::string> HostNamesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Where a file system has no unnamed files (FUSE and FAT give EOPNOTSUPP),
// copies and moves go through a hidden sibling and leave nothing else.
TEST(FileOpsCopyOnOtherFileSystems, CopiesAndMovesSucceed) {
  OnEachMountedDrive([](const TempDrives& drives, const std::string& f) {
    drives.WriteFile("c/sounds/Kick 022.wav", "kick");
    drives.WriteFile("c/sounds/gong.wav", "gong");
    FileOps::CopyFileTo("C:\\SOUNDS\\ding.wav", "F:\\");
    EXPECT_EQ(ReadHost(f + "/ding.wav"), "ding");
    drives.WriteFile("c/sounds/ding.wav", "dong");
    FileOps::CopyFileTo("C:\\SOUNDS\\ding.wav", "F:\\");  // over the first copy
    EXPECT_EQ(ReadHost(f + "/ding.wav"), "dong");
    FileOps::CopyFileTo("C:\\SOUNDS\\ding.wav", "F:\\OTHER.WAV");
    EXPECT_EQ(ReadHost(f + "/OTHER.WAV"), "dong");
    std::ofstream(f + "/Kick 695.wav") << "old";
    FileOps::MoveFileTo(Lower(AliasOf("C:\\SOUNDS", "Kick 022.wav")), "F:\\");
    EXPECT_EQ(ReadHost(f + "/Kick 022.wav"), "kick");
    FileOps::MoveFileTo("C:\\SOUNDS\\gong.wav", "F:\\");
    EXPECT_EQ(ReadHost(f + "/gong.wav"), "gong");
    EXPECT_EQ(HostNamesIn(f),
              (std::vector<std::string>{"Kick 022.wav", "OTHER.WAV", "ding.wav", "gong.wav"}));
    EXPECT_EQ(HostNamesIn(drives.Host("c/sounds")), std::vector<std::string>{"ding.wav"});
  });
}

// A copy killed part-way leaves its hidden sibling where the file system has
// no unnamed files; the next copy into that folder removes it, but never
// the sibling of a replacement still being written.
TEST(FileOpsCopyKilled, TheNextCopyRemovesTheSiblingAKilledCopyLeft) {
  const std::string big = Bytes(64 * kChunk, 5);
  const auto test = [&](const TempDrives& drives, const std::string& dest,
                        const std::string& destDos, bool named) {
    drives.WriteFile("c/sounds/huge.wav", big);
    const std::vector<std::string> before = HostNamesIn(dest);
    const auto hiddenNames = [&] {
      std::vector<std::string> hidden;
      for (const std::string& n : HostNamesIn(dest))
        if (n[0] == '.') hidden.push_back(n);
      return hidden;
    };
    // A replacement of this process, still being written all along, and
    // dropped whatever the test finds.
    struct Live {
      dos::Result<int> replacement;
      ~Live() {
        if (replacement.ok()) (void)dos::AbandonReplacement(replacement.value);
      }
    } live;
    dos::testing::ForceNamedReplacements(true);
    live.replacement = dos::CreateReplacement(destDos + "\\LIVE.WAV");
    dos::testing::ForceNamedReplacements(false);
    ASSERT_EQ(live.replacement.error, dos::kOk);
    const std::vector<std::string> liveSibling = hiddenNames();
    ASSERT_EQ(liveSibling.size(), 1u);

    if (named) dos::testing::ForceNamedReplacements(true);  // the killed child inherits it
    KillACopyPartWay("C:\\SOUNDS\\huge.wav", destDos, dest);
    dos::testing::ForceNamedReplacements(false);
    std::vector<std::string> left = hiddenNames();
    left.erase(std::remove(left.begin(), left.end(), liveSibling[0]), left.end());
    EXPECT_EQ(hiddenNames().size(), 2u) << "the killed copy's sibling, and the live one";
    ASSERT_EQ(left.size(), 1u);
    struct stat st {};
    ASSERT_EQ(stat((dest + "/" + left[0]).c_str(), &st), 0);
    EXPECT_EQ(st.st_size, off_t(8) * kChunk);

    FileOps::CopyFileTo("C:\\SOUNDS\\ding.wav", destDos);
    EXPECT_EQ(hiddenNames(), liveSibling) << "only the dead copy's sibling went";
    ASSERT_EQ(dos::AbandonReplacement(live.replacement.value), dos::kOk);
    live.replacement.error = dos::kInvalidHandle;
    std::vector<std::string> expected = before;
    expected.push_back("ding.wav");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(HostNamesIn(dest), expected);
    EXPECT_TRUE(ReadHost(drives.Host("c/sounds/huge.wav")) == big);
  };
  {
    SCOPED_TRACE("local file system, without unnamed files");
    TempDrives drives;
    drives.WriteFile("c/sounds/ding.wav", "ding");
    drives.WriteFile("c/dest/old.wav", "old");
    drives.StartIn("c");
    test(drives, drives.Host("c/dest"), "C:\\DEST", true);
  }
  OnEachMountedDrive([&](const TempDrives& drives, const std::string& f) {
    std::ofstream(f + "/old.wav") << "old";
    test(drives, f, "F:", false);
  });
}

}  // namespace
