// The mount fixtures: the FUSE file system passes its folder through, rounds
// the stamps it reports when asked, counts requests, has no unnamed files,
// and every folder a fixture made goes with it.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/FuseMount.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FatMount;
using testsupport::FuseMount;

#ifndef RENAME_EXCHANGE
// The kernel's flag bit for swapping two names, given here for C library headers that lack the
// name.
#define RENAME_EXCHANGE (1 << 1)
#endif

// The stream is closed on return, so the bytes have reached the file system and can be read at
// once from the other side of a mount. An existing file is emptied first.
void Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// lstat describes a symbolic link itself and not its target, which the S_ISLNK check below depends
// on. On failure the expectation is recorded and a zeroed struct is returned, so the test runs on.
struct stat Stat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path << ": " << std::strerror(errno);
  return st;
}

// Takes the inode number from the directory entry and not from a stat, because a file system
// answers the two separately and they could differ. A result of 0 means the folder could not be
// opened or the name was not listed.
ino_t ListedInode(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.c_str());
  if (!d) return 0;
  ino_t found = 0;
  while (dirent* e = readdir(d))
    if (name == e->d_name) found = e->d_ino;
  closedir(d);
  return found;
}

// An odd second and some nanoseconds: what FAT can never hold.
constexpr timespec kOddStamp{1700000001, 123456789};

// Sets both the access and the modification time. The change time cannot be set this way; the
// kernel moves it to the present. A failed ASSERT leaves only this helper, not the test that
// called it.
void SetStamps(const std::string& path) {
  const timespec times[2] = {kOddStamp, kOddStamp};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << std::strerror(errno);
}

TEST(FuseMountFixture, PassesItsFolderThroughBothWays) {
  // Declared outside the block because the paths are still needed after the fixture has been
  // destroyed at its closing brace.
  std::string backing, mountPoint;
  {
    FuseMount fuse;
    backing = fuse.Backing();
    mountPoint = fuse.MountPoint();
    EXPECT_TRUE(testsupport::IsFuseMount(mountPoint));
    // rfind with position 0 can match only at the start, so a result of 0 means that the name
    // begins with the prefix.
    EXPECT_EQ(fs::path(backing).filename().string().rfind("belvane-test-", 0), 0u);
    EXPECT_EQ(fs::path(mountPoint).filename().string().rfind("belvane-test-", 0), 0u);

    Write(mountPoint + "/through.wav", "RIFF one");
    EXPECT_EQ(Read(backing + "/through.wav"), "RIFF one");
    Write(backing + "/beside.wav", "RIFF two");
    EXPECT_EQ(Read(mountPoint + "/beside.wav"), "RIFF two");
    // The backing folder's inode numbers, in stat and in the listing.
    const ino_t ino = Stat(backing + "/beside.wav").st_ino;
    EXPECT_EQ(Stat(mountPoint + "/beside.wav").st_ino, ino);
    EXPECT_EQ(ListedInode(mountPoint, "beside.wav"), ino);

    ASSERT_EQ(mkdir((mountPoint + "/sub").c_str(), 0755), 0);
    // The target is relative to the folder holding the link, so it leads from /sub to /beside.wav
    // whether it is followed through the mount or in the backing folder.
    ASSERT_EQ(symlink("../beside.wav", (mountPoint + "/sub/link.wav").c_str()), 0);
    EXPECT_EQ(Read(mountPoint + "/sub/link.wav"), "RIFF two");
    EXPECT_TRUE(S_ISLNK(Stat(backing + "/sub/link.wav").st_mode));
    ASSERT_EQ(link((mountPoint + "/through.wav").c_str(), (mountPoint + "/hard.wav").c_str()), 0);
    // Equal inode numbers in the backing folder show that a true second name was made there, not a
    // copy.
    EXPECT_EQ(Stat(backing + "/hard.wav").st_ino, Stat(backing + "/through.wav").st_ino);
  }
  // Unmounted, and both folders gone.
  EXPECT_FALSE(fs::exists(backing));
  EXPECT_FALSE(fs::exists(mountPoint));
}

TEST(FuseMountFixture, RenamesNeverReplaceWhenAskedAndRefuseOtherFlags) {
  FuseMount fuse;
  const std::string a = fuse.MountPoint() + "/a.wav", b = fuse.MountPoint() + "/b.wav";
  Write(a, "A");
  Write(b, "B");
  EXPECT_NE(renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE), 0);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_NE(renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE), 0);
  EXPECT_EQ(errno, EINVAL);
  // Neither refused call may have touched the target; only the plain rename after this replaces
  // it.
  EXPECT_EQ(Read(b), "B");
  EXPECT_EQ(rename(a.c_str(), b.c_str()), 0);
  EXPECT_EQ(Read(b), "A");
}

// What the DOS view meets where a file system has no unnamed files.
TEST(FuseMountFixture, HasNoUnnamedFiles) {
  FuseMount fuse;
  // O_TMPFILE is given a folder and asks for a file in it that has no name.
  const int fd = open(fuse.MountPoint().c_str(), O_TMPFILE | O_WRONLY, 0600);
  const int err = errno;
  if (fd >= 0) close(fd);
  EXPECT_LT(fd, 0);
  EXPECT_EQ(err, EOPNOTSUPP) << std::strerror(err);
}

TEST(FuseMountFixture, RoundsTheStampsItReportsOnlyWhenAsked) {
  struct Case {
    int stampSeconds;
    time_t seconds;
    long nanoseconds;
  };
  // Rounding 1700000001 down gives 1700000000 for a step of 2, and 1699999980 for a step of 60,
  // since the remainder is 21. A step of 0 keeps the seconds and the nanoseconds.
  const Case cases[] = {
      {0, kOddStamp.tv_sec, kOddStamp.tv_nsec},
      {2, kOddStamp.tv_sec - 1, 0},
      {60, kOddStamp.tv_sec - kOddStamp.tv_sec % 60, 0},
  };
  for (const Case& c : cases) {
    FuseMount::Options options;
    options.stampSeconds = c.stampSeconds;
    FuseMount fuse(options);
    Write(fuse.Backing() + "/odd.wav", "RIFF");
    // Set on the backing file, so the odd stamp really is stored and any rounding seen below
    // happens in what the mount reports.
    SetStamps(fuse.Backing() + "/odd.wav");
    const struct stat st = Stat(fuse.MountPoint() + "/odd.wav");
    EXPECT_EQ(st.st_mtim.tv_sec, c.seconds) << c.stampSeconds;
    EXPECT_EQ(st.st_mtim.tv_nsec, c.nanoseconds) << c.stampSeconds;
    EXPECT_EQ(st.st_atim.tv_sec, c.seconds) << c.stampSeconds;
    if (c.stampSeconds > 0) {
      // The change time is whatever the clock said when the stamps were set, so only its being a
      // multiple of the step can be checked.
      EXPECT_EQ(st.st_ctim.tv_sec % c.stampSeconds, 0);
      EXPECT_EQ(st.st_ctim.tv_nsec, 0);
    }
  }
}

TEST(FuseMountFixture, CountsRequestsByKind) {
  FuseMount::Options options;
  options.countRequests = true;
  FuseMount fuse(options);
  const auto before = fuse.Requests();
  // at() throws for an absent key, so this also requires a kind that has not been used yet to be
  // listed with a count of 0.
  EXPECT_EQ(before.at("write"), 0);
  const int fd = open((fuse.MountPoint() + "/n.wav").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "abc", 3), 3);
  ASSERT_EQ(write(fd, "def", 3), 3);
  ASSERT_EQ(fsync(fd), 0);
  close(fd);
  const auto after = fuse.Requests();
  EXPECT_EQ(after.at("create"), 1);
  // Two write calls of three bytes must arrive as two requests, neither merged nor held back.
  EXPECT_EQ(after.at("write"), 2);
  EXPECT_EQ(after.at("fsync"), 1);
  // Only growth is checked, since the kernel decides how often it asks for attributes.
  EXPECT_GT(after.at("getattr"), before.at("getattr"));
}

// What a test of a fault brings about through the mount: a close of a
// written file that fails (and only that), and the order of the requests.
TEST(FuseMountFixture, FailsTheCloseOfAWrittenFileAndJournalsTheRequests) {
  for (const int err : {ENOSPC, EDQUOT}) {
    SCOPED_TRACE(std::strerror(err));
    FuseMount::Options options;
    options.flushError = err;
    options.journal = true;
    FuseMount fuse(options);
    const std::string path = fuse.MountPoint() + "/n.wav";
    const size_t before = fuse.Journal().size();  // what the mount itself asked
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "abc", 3), 3);
    EXPECT_EQ(fsync(fd), 0);
    // Cleared so that the value checked after the close can only have come from it. Linux gives up
    // the descriptor even when close reports an error, so it is not closed a second time.
    errno = 0;
    EXPECT_NE(close(fd), 0);
    EXPECT_EQ(errno, err);
    const int reader = open(path.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(close(reader), 0) << "a file only read was failed";
    ASSERT_EQ(rename(path.c_str(), (fuse.MountPoint() + "/m.wav").c_str()), 0);
    std::vector<std::string> kinds;
    const std::vector<std::string> journal = fuse.Journal();
    // Skips what was asked before the test's own calls, and the getattr requests, whose number and
    // place are up to the kernel. The rest must match exactly: each close gives a flush and then a
    // release, even where the flush failed.
    for (size_t i = before; i < journal.size(); ++i)
      if (journal[i].rfind("getattr", 0) != 0) kinds.push_back(journal[i]);
    EXPECT_EQ(kinds,
              (std::vector<std::string>{"create /n.wav", "write /n.wav", "fsync /n.wav",
                                        "flush /n.wav", "release /n.wav", "open /n.wav",
                                        "flush /n.wav", "release /n.wav", "rename /n.wav /m.wav"}));
  }
}

// Listings without entry types, folder sizes that follow the names, and a
// file made while a folder is listed.
TEST(FuseMountFixture, ListsAsTheQuirksItIsAskedFor) {
  FuseMount::Options options;
  options.noEntryTypes = true;
  options.namesSize = true;
  options.addWhileListing = "late.wav";
  FuseMount fuse(options);
  Write(fuse.Backing() + "/bell.wav", "b");
  ASSERT_EQ(mkdir((fuse.Backing() + "/sub").c_str(), 0755), 0);
  const timespec stamp{1700000000, 0};
  const timespec times[2] = {{0, UTIME_OMIT}, stamp};
  // Done after the entries are made, because making each one moves the folder's modification time.
  // UTIME_OMIT leaves the access time alone.
  ASSERT_EQ(utimensat(AT_FDCWD, fuse.Backing().c_str(), times, 0), 0);
  // The names add up to 1 + 2 + 8 + 3 = 14.
  EXPECT_EQ(Stat(fuse.MountPoint()).st_size,
            off_t(strlen(".") + strlen("..") + strlen("bell.wav") + strlen("sub")));

  // Reads to the end of the folder, which is what sets off the making of late.wav. Names starting
  // with a dot are left out, and the rest are sorted because readdir promises no order.
  auto list = [&] {
    std::vector<std::pair<std::string, int>> entries;
    DIR* d = opendir(fuse.MountPoint().c_str());
    if (!d) return entries;
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') entries.emplace_back(e->d_name, e->d_type);
    closedir(d);
    std::sort(entries.begin(), entries.end());
    return entries;
  };
  using Listing = std::vector<std::pair<std::string, int>>;
  // The first listing does not show late.wav, since it is made only after the entries were given;
  // the second one does.
  EXPECT_EQ(list(), (Listing{{"bell.wav", DT_UNKNOWN}, {"sub", DT_UNKNOWN}}));
  EXPECT_EQ(list(),
            (Listing{{"bell.wav", DT_UNKNOWN}, {"late.wav", DT_UNKNOWN}, {"sub", DT_UNKNOWN}}));
  const struct stat after = Stat(fuse.MountPoint());
  // One second past the stamp, although the folder was listed twice: the second listing made
  // nothing and moved nothing.
  EXPECT_EQ(after.st_mtim.tv_sec, stamp.tv_sec + 1);
  // The eight letters of late.wav bring the sum from 14 to 22.
  EXPECT_EQ(after.st_size, off_t(strlen(".") + strlen("..") + strlen("bell.wav") +
                                 strlen("late.wav") + strlen("sub")));
}

// Open file description locks, which tell a live writer's temporary file
// from a dead one's, hold between two opens of one file on the mount.
TEST(FuseMountFixture, OpenFileDescriptionLocksConflict) {
  FuseMount fuse;
  const std::string path = fuse.MountPoint() + "/locked.wav";
  const int writer = open(path.c_str(), O_CREAT | O_RDWR, 0644);
  ASSERT_GE(writer, 0);
  // Zeroed because a start and length of 0 cover the whole file, however long it grows, and
  // because the F_OFD commands require l_pid to be 0.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(writer, F_OFD_SETLK, &lock), 0) << std::strerror(errno);
  // A second open gives a separate open file description, so the two conflict even within one
  // process, where classic fcntl locks would not.
  const int reader = open(path.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  struct flock probe {};
  probe.l_type = F_RDLCK;
  probe.l_whence = SEEK_SET;
  EXPECT_NE(fcntl(reader, F_OFD_SETLK, &probe), 0);
  // Closing the only descriptor of the writer's description drops its lock, so the same probe now
  // succeeds.
  close(writer);
  EXPECT_EQ(fcntl(reader, F_OFD_SETLK, &probe), 0) << std::strerror(errno);
  close(reader);
}

TEST(FatMountFixture, KeepsFilesWithEvenSecondsAndGoesAway) {
  std::string mountPoint;
  {
    FatMount fat;
    mountPoint = fat.MountPoint();
    const std::string path = mountPoint + "/KICK.WAV";
    Write(path, "RIFF fat");
    EXPECT_EQ(Read(path), "RIFF fat");
    SetStamps(path);
    const struct stat st = Stat(path);
    // 1700000001 becomes 1700000000, on a real vfat image and on the FUSE substitute alike.
    EXPECT_EQ(st.st_mtim.tv_sec, kOddStamp.tv_sec - 1);
    EXPECT_EQ(st.st_mtim.tv_nsec, 0);
    if (fat.What() == FatMount::Kind::kFuseWithFatStamps) {
      EXPECT_TRUE(testsupport::IsFuseMount(mountPoint));
    }
  }
  EXPECT_FALSE(fs::exists(mountPoint));
}

}  // namespace
