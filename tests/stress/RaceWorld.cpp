#include "tests/stress/RaceWorld.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <stdexcept>
#include <thread>

namespace race {

namespace {

// Host names whose DOS names collide: aliases of one prefix, case twins, a
// name that is its own 8.3 name in one case and a twin's alias in another.
const char* const kPool[] = {
    "Kick 001.wav", "Kick 002.wav", "Kick 003.wav", "Kick 004.wav", "kick.wav",
    "KICK.WAV",     "Kick.Wav",     "bell.wav",     "BELL.WAV",     "My Drum Loop.wav",
    "snare.wav",    "SNARE.wav",    "kick~1.wav",
};
constexpr int kPoolSize = int(sizeof kPool / sizeof kPool[0]);
constexpr int kOutsideFolders = 3;
constexpr size_t kLogCapacity = size_t(1) << 17;
constexpr size_t kNameMax = 48;

struct Record {
  uint8_t kind;
  int64_t tag;
  uint64_t dev, ino;
  char name[kNameMax];
  char newName[kNameMax];
};

void CopyName(char* to, const std::string& from) {
  std::snprintf(to, kNameMax, "%s", from.c_str());
}

DirId IdOfFd(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return {};
  return {st.st_dev, st.st_ino};
}

int64_t ReadTag(int fd) {
  char buf[16] = {};
  if (pread(fd, buf, 12, 0) != 12 || std::memcmp(buf, "TAG ", 4) != 0) return -1;
  return std::strtoll(buf + 4, nullptr, 10);
}

int64_t TagOfEntry(int dirFd, const char* name) {
  const int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  const int64_t tag = ReadTag(fd);
  close(fd);
  return tag;
}

bool WriteTagged(int fd, int64_t tag) {
  std::string bytes(size_t(SizeOfTag(tag)), '.');
  char head[32];
  std::snprintf(head, sizeof head, "TAG %08lld\n", static_cast<long long>(tag % 100000000));
  bytes.replace(0, 13, head);
  return write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
}

}  // namespace

int64_t SizeOfTag(int64_t tag) {
  return 13 + tag % 1000;
}

int64_t TagAt(const std::string& hostPath) {
  const int fd = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  const int64_t tag = ReadTag(fd);
  close(fd);
  return tag;
}

DirId DirIdOf(const std::string& hostPath) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return {st.st_dev, st.st_ino};
}

struct World::Shared {
  std::atomic<int> freezeWanted{0};
  std::atomic<int> frozen{0};
  std::atomic<int> stop{0};
  std::atomic<size_t> logged{0};
  Record log[kLogCapacity];
};

namespace {

// The second program. It never touches the outside folder's files and never
// changes a file inside the destination folder, where the routines write:
// there it only replaces the folder or swaps it for a link. In the sounds
// folder it works through private names (".m<n>"), so each logged change is
// exactly the file it moved.
class Mutator {
 public:
  Mutator(World::Shared& shared, std::string root, uint32_t seed)
      : shared_(shared), root_(std::move(root)), rng_(seed) {}

  [[noreturn]] void Run() {
    drive_ = open((root_ + "/c").c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
    if (drive_ < 0) _exit(3);
    while (!shared_.stop.load()) {
      if (shared_.freezeWanted.load()) {
        shared_.frozen.store(1);
        while (shared_.freezeWanted.load() && !shared_.stop.load()) usleep(20);
        shared_.frozen.store(0);
        continue;
      }
      if (shared_.logged.load() + 16 >= kLogCapacity) {
        usleep(1000);  // the log is full: the world stands still
        continue;
      }
      Step();
      usleep(Pick(400));
    }
    _exit(0);
  }

 private:
  int Pick(int n) { return int(rng_() % uint32_t(n)); }
  const char* AnyPoolName() { return kPool[Pick(kPoolSize)]; }
  std::string Private() { return ".m" + std::to_string(++privateNames_); }

  void Log(Change::Kind kind, int64_t tag, DirId dir, const std::string& name,
           const std::string& newName = "") {
    const size_t at = shared_.logged.load();
    Record& r = shared_.log[at];
    r.kind = kind;
    r.tag = tag;
    r.dev = dir.dev;
    r.ino = dir.ino;
    CopyName(r.name, name);
    CopyName(r.newName, newName);
    shared_.logged.store(at + 1);
  }

  void Step() {
    const int roll = Pick(100);
    const char* folder = Pick(4) == 0 ? "dest" : "sounds";
    if (roll < 6) return ReplaceFolder(folder, /*withLink=*/false);
    if (roll < 11) return ReplaceFolder(folder, /*withLink=*/true);
    if (roll < 16) return PutFolderBack(folder);
    if (roll < 19) return CleanUpOldFolder();
    // The rest act on files of the sounds folder itself, never through a
    // link to the outside folder.
    const int dir = openat(drive_, "sounds", O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC);
    if (dir < 0) return;
    const DirId id = IdOfFd(dir);
    if (roll < 45) {
      Create(dir, id, AnyPoolName());
    } else if (roll < 60) {
      Remove(dir, id, AnyPoolName());
    } else if (roll < 78) {
      const char* name = AnyPoolName();
      if (Remove(dir, id, name)) Create(dir, id, name);  // a new life under the same name
    } else if (roll < 92) {
      Rename(dir, id, AnyPoolName(), AnyPoolName());
    } else if (roll < 96) {
      SwapForLink(dir, id, AnyPoolName());
    } else {
      ClearPrivate(dir, id);
    }
    close(dir);
  }

  bool Create(int dir, DirId id, const char* name) {
    const int fd = openat(dir, name, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const int64_t tag = ++tags_;
    const bool ok = WriteTagged(fd, tag);
    close(fd);
    if (ok) Log(Change::kCreate, tag, id, name);
    return ok;
  }

  // Takes what stands at `name` to a private name first, so that the tag
  // read is that of the file removed.
  bool Remove(int dir, DirId id, const char* name) {
    const std::string priv = Private();
    if (renameat2(dir, name, dir, priv.c_str(), RENAME_NOREPLACE) != 0) return false;
    struct stat st;
    if (fstatat(dir, priv.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
      if (renameat2(dir, priv.c_str(), dir, name, RENAME_NOREPLACE) != 0) {
      }
      return false;
    }
    const int64_t tag = S_ISREG(st.st_mode) ? TagOfEntry(dir, priv.c_str()) : -2;
    if (S_ISREG(st.st_mode)) Log(Change::kRename, tag, id, name, priv);
    if (unlinkat(dir, priv.c_str(), 0) != 0) return false;
    if (S_ISREG(st.st_mode)) Log(Change::kRemove, tag, id, priv);
    return true;
  }

  void Rename(int dir, DirId id, const char* from, const char* to) {
    const std::string priv = Private();
    if (renameat2(dir, from, dir, priv.c_str(), RENAME_NOREPLACE) != 0) return;
    struct stat st;
    const bool regular =
        fstatat(dir, priv.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
    const int64_t tag = regular ? TagOfEntry(dir, priv.c_str()) : -2;
    std::string at = priv;
    if (renameat2(dir, priv.c_str(), dir, to, RENAME_NOREPLACE) == 0)
      at = to;
    else if (renameat2(dir, priv.c_str(), dir, from, RENAME_NOREPLACE) == 0)
      at = from;
    if (regular && at != from) Log(Change::kRename, tag, id, from, at);
  }

  // A file moved aside and a link to a file outside every drive in its place.
  void SwapForLink(int dir, DirId id, const char* name) {
    const std::string priv = Private();
    if (renameat2(dir, name, dir, priv.c_str(), RENAME_NOREPLACE) != 0) return;
    struct stat st;
    if (fstatat(dir, priv.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      Log(Change::kRename, TagOfEntry(dir, priv.c_str()), id, name, priv);
    const std::string target =
        root_ + "/out/d" + std::to_string(Pick(kOutsideFolders)) + "/" + AnyPoolName();
    if (symlinkat(target.c_str(), dir, name) != 0) {
    }
  }

  // Removes the files the mutator moved aside in a folder.
  void ClearPrivate(int dir, DirId id) {
    DIR* d = fdopendir(dup(dir));
    if (!d) return;
    std::vector<std::string> names;
    while (dirent* e = readdir(d))
      if (std::strncmp(e->d_name, ".m", 2) == 0) names.push_back(e->d_name);
    closedir(d);
    for (const std::string& n : names) {
      struct stat st;
      if (fstatat(dir, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      const int64_t tag = S_ISREG(st.st_mode) ? TagOfEntry(dir, n.c_str()) : -2;
      if (unlinkat(dir, n.c_str(), 0) == 0 && S_ISREG(st.st_mode)) Log(Change::kRemove, tag, id, n);
    }
  }

  // Another folder (or a link to an outside one) where the folder was; the
  // old one stays on the drive, under a name of its own.
  void ReplaceFolder(const char* folder, bool withLink) {
    const std::string old = ".old" + std::to_string(++oldFolders_);
    if (renameat2(drive_, folder, drive_, old.c_str(), RENAME_NOREPLACE) != 0) return;
    oldNames_.push_back(old);
    if (withLink) {
      const std::string target = root_ + "/out/d" + std::to_string(Pick(kOutsideFolders));
      if (symlinkat(target.c_str(), drive_, folder) != 0) {
      }
      return;
    }
    MakeFolder(folder);
  }

  void MakeFolder(const char* folder) {
    if (mkdirat(drive_, folder, 0755) != 0) return;
    const int dir = openat(drive_, folder, O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC);
    if (dir < 0) return;
    const DirId id = IdOfFd(dir);
    if (std::strcmp(folder, "sounds") == 0)
      for (int i = 1 + Pick(3); i > 0; --i) Create(dir, id, AnyPoolName());
    close(dir);
  }

  // A link in a folder's place goes, and a new folder comes.
  void PutFolderBack(const char* folder) {
    struct stat st;
    if (fstatat(drive_, folder, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(st.st_mode)) return;
    if (fstatat(drive_, folder, &st, AT_SYMLINK_NOFOLLOW) == 0 && unlinkat(drive_, folder, 0) != 0)
      return;
    MakeFolder(folder);
  }

  // Keeps the world small: the oldest folder moved aside goes, file by
  // file (each logged), once a few newer ones stand beside it.
  void CleanUpOldFolder() {
    if (oldNames_.size() < 4) return;
    const std::string name = oldNames_.front();
    struct stat st;
    if (fstatat(drive_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode)) {
      if (unlinkat(drive_, name.c_str(), 0) != 0) {
      }
      oldNames_.erase(oldNames_.begin());
      return;
    }
    const int dir = openat(drive_, name.c_str(), O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC);
    if (dir < 0) return;
    const DirId id = IdOfFd(dir);
    DIR* d = fdopendir(dup(dir));
    std::vector<std::string> names;
    while (dirent* e = d ? readdir(d) : nullptr)
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.push_back(e->d_name);
    if (d) closedir(d);
    for (const std::string& n : names) {
      const std::string priv = Private();
      if (renameat2(dir, n.c_str(), dir, priv.c_str(), RENAME_NOREPLACE) != 0) continue;
      if (fstatat(dir, priv.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (S_ISREG(st.st_mode)) {
        const int64_t tag = TagOfEntry(dir, priv.c_str());
        Log(Change::kRename, tag, id, n, priv);
        if (unlinkat(dir, priv.c_str(), 0) == 0) Log(Change::kRemove, tag, id, priv);
      } else if (unlinkat(dir, priv.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0) {
      }
    }
    close(dir);
    // Fails while a routine still writes there; tried again later.
    if (unlinkat(drive_, name.c_str(), AT_REMOVEDIR) == 0) oldNames_.erase(oldNames_.begin());
  }

  World::Shared& shared_;
  std::string root_;
  std::mt19937 rng_;
  int drive_ = -1;
  int64_t tags_ = 0;
  uint64_t privateNames_ = 0;
  uint64_t oldFolders_ = 0;
  std::vector<std::string> oldNames_;
};

void MakeTagged(const std::string& path, int64_t tag) {
  const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0 || !WriteTagged(fd, tag)) throw std::runtime_error("cannot write " + path);
  close(fd);
}

}  // namespace

World::World(std::string root, uint32_t seed) : root_(std::move(root)) {
  if (mkdir((root_ + "/c/sounds").c_str(), 0755) != 0 ||
      mkdir((root_ + "/c/dest").c_str(), 0755) != 0 || mkdir((root_ + "/out").c_str(), 0755) != 0)
    throw std::runtime_error("cannot make the world's folders under " + root_);
  // The sounds folder starts with every other name of the pool; the outside
  // folders hold files under every name of it.
  int64_t startTag = kOutsideTags / 2;
  for (int i = 0; i < kPoolSize; i += 2) MakeTagged(root_ + "/c/sounds/" + kPool[i], ++startTag);
  int64_t outsideTag = kOutsideTags;
  for (int d = 0; d < kOutsideFolders; ++d) {
    const std::string dir = root_ + "/out/d" + std::to_string(d);
    mkdir(dir.c_str(), 0755);
    for (const char* name : kPool) MakeTagged(dir + "/" + name, ++outsideTag);
  }
  void* mem =
      mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED) throw std::runtime_error("mmap failed");
  shared_ = new (mem) Shared;
  shared_->freezeWanted.store(1);  // the world stands still until the first Thaw
  mutator_ = fork();
  if (mutator_ < 0) throw std::runtime_error("fork failed");
  if (mutator_ == 0) Mutator(*shared_, root_, seed).Run();
  Freeze();
}

World::~World() {
  shared_->stop.store(1);
  int status = 0;
  for (int i = 0; i < 500 && waitpid(mutator_, &status, WNOHANG) == 0; ++i) usleep(10000);
  if (waitpid(mutator_, &status, WNOHANG) == 0) {
    kill(mutator_, SIGKILL);
    waitpid(mutator_, &status, 0);
  }
  shared_->~Shared();
  munmap(shared_, sizeof(Shared));
}

void World::Freeze() {
  shared_->freezeWanted.store(1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!shared_->frozen.load()) {
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("the mutator did not stop within 30 s");
    int status = 0;
    if (waitpid(mutator_, &status, WNOHANG) == mutator_)
      throw std::runtime_error("the mutator ended (status " + std::to_string(status) + ")");
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
}

void World::Thaw() {
  shared_->freezeWanted.store(0);
  // The mutator goes on only once it has seen the thaw, so that the next
  // Freeze waits for a freeze of its own.
  while (shared_->frozen.load()) std::this_thread::sleep_for(std::chrono::microseconds(5));
}

size_t World::LogSize() const {
  return shared_->logged.load();
}

std::vector<Change> World::ChangesSince(size_t from) const {
  std::vector<Change> out;
  const size_t to = LogSize();
  for (size_t i = from; i < to; ++i) {
    const Record& r = shared_->log[i];
    out.push_back({Change::Kind(r.kind), r.tag, {dev_t(r.dev), ino_t(r.ino)}, r.name, r.newName});
  }
  return out;
}

void World::CensusOf(int dirFd, const DirId& dir, bool outside, Counts& counts) {
  if (outside) outsideDirs_.push_back(dir);
  DIR* d = fdopendir(dup(dirFd));
  if (!d) return;
  std::vector<std::string> names;
  while (dirent* e = readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      names.push_back(e->d_name);
  closedir(d);
  for (const std::string& n : names) {
    struct stat st;
    if (fstatat(dirFd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode)) {
      ++counts[{TagOfEntry(dirFd, n.c_str()), dir, n}];
    } else if (S_ISDIR(st.st_mode)) {
      const int sub = openat(dirFd, n.c_str(), O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC);
      if (sub < 0) continue;
      CensusOf(sub, {st.st_dev, st.st_ino}, outside, counts);
      close(sub);
    }
  }
}

Counts World::Census() {
  Counts counts;
  outsideDirs_.clear();
  for (const char* part : {"c", "out"}) {
    const int fd =
        open((root_ + "/" + part).c_str(), O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("the world's folder " + std::string(part) + " is gone");
    CensusOf(fd, IdOfFd(fd), std::strcmp(part, "out") == 0, counts);
    close(fd);
  }
  return counts;
}

bool World::IsOutside(const DirId& dir) const {
  for (const DirId& d : outsideDirs_)
    if (d == dir) return true;
  return false;
}

}  // namespace race
