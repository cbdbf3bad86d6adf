// File systems unlike the local disk, for tests of what the DOS view does on
// them: the tests' own FUSE file system over a fresh folder, and a FAT
// (vfat) image where the machine can mount one.
//
// Each fixture mounts in its constructor and unmounts and removes every
// folder it made in its destructor. Where the file system cannot be had (no
// /dev/fuse, no fusermount3) the constructor throws with a message that says
// what is missing, so the test fails and says why; nothing is skipped.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <string>

namespace testsupport {

// The tests' FUSE file system (tests/support/fusefs) passing a fresh folder
// of $TMPDIR through onto another.
class FuseMount {
 public:
  struct Options {
    // Every time reported is rounded down to a multiple of this many
    // seconds, with no nanoseconds (2: as FAT keeps them); 0 keeps them.
    int stampSeconds = 0;
    // Each request is answered this late, as on a slow network drive.
    int delayMs = 0;
    // Counts the requests by kind (see Requests()).
    bool countRequests = false;
    // Lets a test hold the opening of a folder (HoldReadings): requests
    // are then answered on several threads, the others meanwhile.
    bool holdable = false;
  };
  FuseMount();
  explicit FuseMount(const Options& options);
  ~FuseMount();
  FuseMount(const FuseMount&) = delete;
  FuseMount& operator=(const FuseMount&) = delete;

  // The folder seen through the mount, and the mount point.
  const std::string& Backing() const { return backing_; }
  const std::string& MountPoint() const { return mountPoint_; }
  // Requests answered so far by kind ("getattr", "write", ...), each
  // counted before it was answered; empty unless counting was asked for.
  std::map<std::string, long> Requests() const;
  // From HoldReadings() until ReleaseReadings() (or the unmount), the first
  // folder opened on the mount waits, the others do not; only with
  // Options::holdable.
  void HoldReadings();
  void ReleaseReadings();

 private:
  std::string backing_;
  std::string mountPoint_;
  std::string countDir_;
  std::string holdFile_;
  pid_t server_ = -1;
};

// A small FAT file system: a vfat image on a loop device where the machine
// lets this process mount one, else the FUSE file system with FAT's
// two-second stamps. Which one it got is told on standard error.
class FatMount {
 public:
  enum class Kind { kVfat, kFuseWithFatStamps };
  FatMount();
  ~FatMount();
  FatMount(const FatMount&) = delete;
  FatMount& operator=(const FatMount&) = delete;

  Kind What() const { return kind_; }
  const std::string& MountPoint() const;

 private:
  bool MountImage(std::string& why);
  Kind kind_ = Kind::kVfat;
  std::string imageDir_;
  std::string mountPoint_;
  std::unique_ptr<FuseMount> fuse_;
};

// Whether a host folder is the root of a FUSE mount (statfs type).
bool IsFuseMount(const std::string& hostDir);

}  // namespace testsupport
