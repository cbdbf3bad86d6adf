/*
 * Gives tests a mounted file system: either the tests' own FUSE server, run as a child process, or
 * a FAT image on a loop device. FuseMount turns its options into command-line flags, forks the
 * server and waits until statfs shows the mount; the destructor unmounts, waits for the server and
 * then removes the folders. FatMount tries a real vfat mount first and falls back to a FuseMount
 * with coarse time stamps. The hold file, request counts and journal pass between tests and server
 * as plain files in one side folder.
 */
#include "tests/support/FuseMount.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "tests/support/WaitUntil.h"

#ifndef BELVANE_TEST_FUSE
#define BELVANE_TEST_FUSE ""
#endif

namespace fs = std::filesystem;

namespace testsupport {

namespace {

constexpr long kFuseSuperMagic = 0x65735546;
constexpr long kMsdosSuperMagic = 0x4d44;
// How long a mount or an unmount may take before the fixture gives up on it;
// a bound on a wait for a condition, never a pause.
constexpr std::chrono::milliseconds kWait{10000};

std::string MakeTempDir(const std::string& kind) {
  std::string templ = (fs::temp_directory_path() / ("belvane-test-" + kind + "-XXXXXX")).string();
  if (!mkdtemp(templ.data()))
    throw std::runtime_error("cannot make a folder in " + fs::temp_directory_path().string() +
                             ": " + std::strerror(errno));
  return fs::canonical(templ).string();
}

// Accepts an empty path, so callers can pass folders that were never made. Errors are dropped,
// since destructors call this.
void RemoveTree(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  // Read-only folders made by a test would stop the removal.
  for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::end(it);
       it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path, ec);
}

// Yields 0 when statfs fails, which matches neither magic number, so a path that cannot be
// examined counts as not mounted.
long FileSystemType(const std::string& path) {
  struct statfs st {};
  if (statfs(path.c_str(), &st) != 0) return 0;
  return static_cast<long>(st.f_type);
}

// Runs a program to its end; its exit status (-1 when it could not run) and
// what it wrote to standard output and standard error.
int Run(const std::vector<std::string>& argv, std::string* output = nullptr) {
  // Both ends close on exec; the copies that dup2 puts at 1 and 2 do not carry that flag, so the
  // program keeps only those.
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return -1;
  }
  if (pid == 0) {
    dup2(pipeFds[1], 1);
    dup2(pipeFds[1], 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  // The parent's copy of the write end has to go, or the read loop would never see end of file.
  // Reading comes before waitpid because a child with much output would block on a full pipe and
  // never end.
  close(pipeFds[1]);
  std::string text;
  char buf[512];
  for (;;) {
    const ssize_t got = read(pipeFds[0], buf, sizeof buf);
    if (got > 0)
      text.append(buf, static_cast<size_t>(got));
    else if (got == 0 || errno != EINTR)
      break;
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Unmounts with the given program, or detaches the mount where it is busy.
void Unmount(const std::vector<std::string>& command, const std::string& mountPoint, long magic) {
  // Does nothing unless the expected file system is there, so a mount that is already gone is no
  // error. The type is looked at again after the command, because exit status 0 alone is not taken
  // as proof.
  if (FileSystemType(mountPoint) != magic) return;
  if (Run(command) == 0 && FileSystemType(mountPoint) != magic) return;
  umount2(mountPoint.c_str(), MNT_DETACH);
}

}  // namespace

bool IsFuseMount(const std::string& hostDir) {
  return FileSystemType(hostDir) == kFuseSuperMagic;
}

FuseMount::FuseMount() : FuseMount(Options{}) {}

FuseMount::FuseMount(const Options& options) {
  if (access("/dev/fuse", R_OK | W_OK) != 0)
    throw std::runtime_error(
        "FUSE is not available: /dev/fuse is missing or not usable (" +
        std::string(std::strerror(errno)) +
        "); these tests need it (Debian: fuse3; a container needs the /dev/fuse device)");
  const std::string tool = BELVANE_TEST_FUSE;
  if (tool.empty() || access(tool.c_str(), X_OK) != 0)
    throw std::runtime_error(
        "the tests' FUSE file system was not built (libfuse3-dev missing?): '" + tool + "'");

  // Checked before the first folder is made, so this throw leaves nothing behind.
  if (options.flushError != 0 && options.flushError != ENOSPC && options.flushError != EDQUOT)
    throw std::runtime_error(
        "the tests' FUSE file system fails a flush with ENOSPC or EDQUOT only");
  backing_ = MakeTempDir("fuse-data");
  mountPoint_ = MakeTempDir("fuse-mount");
  std::vector<std::string> argv{tool};
  if (options.stampSeconds > 0)
    argv.push_back("--stamp-seconds=" + std::to_string(options.stampSeconds));
  if (options.delayMs > 0) argv.push_back("--delay-ms=" + std::to_string(options.delayMs));
  // Counts, journal and hold file share this folder. Its name stays empty when none of them is
  // asked for, and Journal and Requests then return nothing.
  if (options.countRequests || options.journal) countDir_ = MakeTempDir("fuse-count");
  if (options.countRequests) argv.push_back("--count=" + countDir_ + "/requests");
  if (options.journal) argv.push_back("--journal=" + countDir_ + "/journal");
  if (options.flushError == ENOSPC) argv.push_back("--fail-flush=ENOSPC");
  if (options.flushError == EDQUOT) argv.push_back("--fail-flush=EDQUOT");
  if (options.noEntryTypes) argv.push_back("--no-entry-types");
  if (options.namesSize) argv.push_back("--names-size");
  if (!options.addWhileListing.empty())
    argv.push_back("--add-while-listing=" + options.addWhileListing);
  if (options.holdable) {
    if (countDir_.empty()) countDir_ = MakeTempDir("fuse-count");
    holdFile_ = countDir_ + "/hold";
    argv.push_back("--hold=" + holdFile_);
  }
  argv.push_back(backing_);
  argv.push_back(mountPoint_);

  server_ = fork();
  if (server_ < 0) {
    const int err = errno;
    RemoveTree(backing_);
    RemoveTree(mountPoint_);
    RemoveTree(countDir_);
    throw std::runtime_error(std::string("fork failed: ") + std::strerror(err));
  }
  if (server_ == 0) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  bool ended = false;
  // The wait also ends when the server exits, so a failed mount is reported at once instead of
  // after the full 10 seconds; ended tells the two outcomes apart. The server must stay in the
  // foreground: a child that exits before the mount is seen counts as a failure.
  const bool mounted = WaitUntil(
      [&] {
        if (IsFuseMount(mountPoint_)) return true;
        ended = waitpid(server_, &status, WNOHANG) == server_;
        return ended;
      },
      kWait);
  if (mounted && !ended) return;
  if (!ended) {
    kill(server_, SIGKILL);
    waitpid(server_, &status, 0);
  }
  // No destructor runs for an object whose constructor throws, so the folders are removed by hand
  // here.
  server_ = -1;
  RemoveTree(backing_);
  RemoveTree(mountPoint_);
  RemoveTree(countDir_);
  throw std::runtime_error(ended
                               ? "the tests' FUSE file system could not mount (exit status " +
                                     std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                                     "; its own message is above)"
                               : "the tests' FUSE file system did not come up within " +
                                     std::to_string(kWait.count() / 1000) + " s");
}

void FuseMount::HoldReadings() {
  if (holdFile_.empty()) throw std::logic_error("a FuseMount not made holdable");
  std::ofstream(holdFile_).put('h');
}

void FuseMount::ReleaseReadings() {
  if (!holdFile_.empty()) unlink(holdFile_.c_str());
}

FuseMount::~FuseMount() {
  // A test may end while still holding, so the hold file goes before the unmount.
  ReleaseReadings();
  Unmount({"fusermount3", "-u", mountPoint_}, mountPoint_, kFuseSuperMagic);
  if (server_ > 0) {
    int status = 0;
    // Any result but 0 ends the wait: the child was reaped, or waitpid failed and there is nothing
    // to wait for. A server still running after the bound is killed before its folders are
    // removed.
    if (!WaitUntil([&] { return waitpid(server_, &status, WNOHANG) != 0; }, kWait)) {
      kill(server_, SIGKILL);
      waitpid(server_, &status, 0);
    }
  }
  RemoveTree(backing_);
  RemoveTree(mountPoint_);
  RemoveTree(countDir_);
}

std::vector<std::string> FuseMount::Journal() const {
  std::vector<std::string> lines;
  if (countDir_.empty()) return lines;
  std::ifstream in(countDir_ + "/journal");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A later line for the same kind replaces the earlier one: "read 3" followed by "read 5" gives 5.
// Reading stops at the first pair that does not parse.
std::map<std::string, long> FuseMount::Requests() const {
  std::map<std::string, long> counts;
  if (countDir_.empty()) return counts;
  std::ifstream in(countDir_ + "/requests");
  std::string kind;
  long n = 0;
  while (in >> kind >> n) counts[kind] = n;
  return counts;
}

FatMount::FatMount() {
  std::string why;
  if (MountImage(why)) {
    kind_ = Kind::kVfat;
    std::fprintf(stderr, "FAT test file system: a vfat image on a loop device at %s\n",
                 mountPoint_.c_str());
    return;
  }
  // MountImage can fail after making its folders and leaves them to this cleanup.
  RemoveTree(mountPoint_);
  RemoveTree(imageDir_);
  mountPoint_.clear();
  imageDir_.clear();
  kind_ = Kind::kFuseWithFatStamps;
  FuseMount::Options options;
  options.stampSeconds = 2;
  fuse_ = std::make_unique<FuseMount>(options);
  std::fprintf(stderr,
               "FAT test file system: no vfat mount here (%s); the tests' FUSE file system with "
               "2-second stamps at %s\n",
               why.c_str(), fuse_->MountPoint().c_str());
}

bool FatMount::MountImage(std::string& why) {
  imageDir_ = MakeTempDir("fat-image");
  mountPoint_ = MakeTempDir("fat-mount");
  const std::string image = imageDir_ + "/fat.img";
  { std::ofstream create(image, std::ios::binary); }
  std::error_code ec;
  // 32 << 20 is 33,554,432 bytes, or 32 MiB; mkfs needs the file at its full size to lay out the
  // volume.
  fs::resize_file(image, 32u << 20, ec);
  if (ec) return why = "cannot size the image: " + ec.message(), false;
  std::string output;
  // /usr/sbin is often not on an ordinary user's PATH, so it is tried first; otherwise execvp
  // searches PATH.
  const std::string mkfs =
      access("/usr/sbin/mkfs.vfat", X_OK) == 0 ? "/usr/sbin/mkfs.vfat" : "mkfs.vfat";
  if (Run({mkfs, "-n", "BELVANE", image}, &output) != 0)
    return why = "mkfs.vfat failed: " + output, false;
  // FAT stores no Unix owners or permission bits, so mount options supply them: everything belongs
  // to the test's user, and umask 022 turns 0777 into 0755, which leaves writing to that user.
  const std::string owner =
      "loop,uid=" + std::to_string(getuid()) + ",gid=" + std::to_string(getgid()) + ",umask=022";
  if (Run({"mount", "-t", "vfat", "-o", owner, image, mountPoint_}, &output) != 0) {
    while (!output.empty() && (output.back() == '\n' || output.back() == ' ')) output.pop_back();
    const size_t lineEnd = output.find('\n');
    return why = "mount failed: " + output.substr(0, lineEnd), false;
  }
  if (FileSystemType(mountPoint_) != kMsdosSuperMagic) {
    umount2(mountPoint_.c_str(), MNT_DETACH);
    return why = "mount reported success but no FAT file system is there", false;
  }
  return true;
}

FatMount::~FatMount() {
  if (kind_ == Kind::kVfat) {
    // A loop device that mount set up is released with the mount.
    Unmount({"umount", mountPoint_}, mountPoint_, kMsdosSuperMagic);
    RemoveTree(mountPoint_);
    RemoveTree(imageDir_);
  }
  fuse_.reset();
}

const std::string& FatMount::MountPoint() const {
  return fuse_ ? fuse_->MountPoint() : mountPoint_;
}

}  // namespace testsupport
