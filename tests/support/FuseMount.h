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
#include <vector>

namespace testsupport {

// The tests' FUSE file system (tests/support/fusefs) passing a fresh folder
// of $TMPDIR through onto another.
class FuseMount {
 public:
  struct Options {
    Options(int stamp = 0, int delay = 0, bool count = false, bool hold = false)
        : stampSeconds(stamp), delayMs(delay), countRequests(count), holdable(hold) {}
    // Every time reported is rounded down to a multiple of this many
    // seconds, with no nanoseconds (2: as FAT keeps them); 0 keeps them.
    int stampSeconds;
    // Each request is answered this late, as on a slow network drive.
    int delayMs;
    // Counts the requests by kind (see Requests()).
    bool countRequests;
    // Keeps the order of the requests (see Journal()).
    bool journal = false;
    // A close of a file written through the mount fails with this errno
    // (ENOSPC or EDQUOT), as network file systems report at close a write
    // they could not store; 0 never.
    int flushError = 0;
    // Listings give no entry types (DT_UNKNOWN).
    bool noEntryTypes = false;
    // A folder's size is the sum of its entries' name lengths.
    bool namesSize = false;
    // Made in a folder once, by the first listing of it that reaches the
    // end, after its entries were given; the folder's modification time
    // is set a second past what it was.
    std::string addWhileListing;
    // Lets a test hold the opening of a folder (HoldReadings): requests
    // are then answered on several threads, the others meanwhile.
    bool holdable;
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
  // The requests received so far, in order, one line each: the kind and
  // the paths of the mount it names ("rename /.a /b"); empty unless the
  // journal was asked for.
  std::vector<std::string> Journal() const;
  // From HoldReadings() until ReleaseReadings() (or the unmount), the first
  // folder opened on the mount waits, the others do not; only with
  // Options::holdable.
  void HoldReadings();
  void ReleaseReadings();

 private:
  std::string backing_;
  std::string mountPoint_;
  std::string countDir_;  // the request counts and the journal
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
