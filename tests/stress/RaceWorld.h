// A world that another program keeps changing: a drive folder with a folder
// of sounds and a destination folder, a folder outside every drive, and a
// second process (the mutator) that makes colliding names and case twins,
// renames, removes files and makes them again under their names, replaces
// folders and swaps folders and files for links to the outside folder.
//
// Every file holds a tag of its own ("TAG 00001234") and copies keep it, so
// a census of the world tells which files exist where. The mutator logs
// each of its changes exactly (it works through private names of its own),
// so what the program's routines did in between is the difference between
// two censuses less what the log says the mutator did.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace race {

// Tags of files outside every drive start here.
constexpr int64_t kOutsideTags = 1'000'000;
// The size of a tagged file, so that the facts a click shows name its tag.
int64_t SizeOfTag(int64_t tag);
// The tag of the file at a host path (links followed), or -1.
int64_t TagAt(const std::string& hostPath);

struct DirId {
  dev_t dev = 0;
  ino_t ino = 0;
  auto operator<=>(const DirId&) const = default;
};
// The folder at a host path (links followed); {0, 0} when it is not there.
DirId DirIdOf(const std::string& hostPath);

// One regular file: its tag (-1 when it holds no tag: a torn file), the
// folder that holds it, and its name there.
struct Item {
  int64_t tag = -1;
  DirId dir;
  std::string name;
  auto operator<=>(const Item&) const = default;
};
// How many of each item: a census, or a change of one (negative: gone).
using Counts = std::map<Item, int>;

// One change the mutator made.
struct Change {
  enum Kind : uint8_t { kCreate, kRemove, kRename } kind = kCreate;
  int64_t tag = 0;
  DirId dir;
  std::string name;     // the name made or removed, or the name renamed from
  std::string newName;  // kRename: the name renamed to
};

class World {
 public:
  // `root` holds the drive folder `c` (the drive's root), whose `sounds` and
  // `dest` folders the mutator works on, and `out`, outside every drive.
  World(std::string root, uint32_t seed);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Stops the mutator between two of its changes and waits until it has.
  void Freeze();
  void Thaw();
  // Every regular file under the drive folder and the outside folder
  // (links never followed); only while frozen.
  Counts Census();
  // The folders found under the outside folder by the last census.
  bool IsOutside(const DirId& dir) const;
  // The changes the mutator made since the log stood at `from`.
  size_t LogSize() const;
  std::vector<Change> ChangesSince(size_t from) const;
  // How many changes the mutator made in all.
  size_t Changes() const { return LogSize(); }

  // What the two processes share: the freeze handshake and the log.
  struct Shared;

 private:
  void CensusOf(int dirFd, const DirId& dir, bool outside, Counts& counts);

  std::string root_;
  Shared* shared_ = nullptr;
  pid_t mutator_ = -1;
  std::vector<DirId> outsideDirs_;
};

}  // namespace race
