// The file routines while another program changes the world at random.
//
// Each round lists the sounds folder and shows the destination folder as the
// windows do (one user's action, the world standing still, so that the file
// behind each listed name is known), then lets the other program loose and
// runs one command on a listed name in an action of its own, as the window
// runs it: delete, rename, copy, move, play's read or the facts a click
// shows. Then the world stands still again and the round is judged from what
// the command did, which is the change of the world less the other
// program's own changes. A command that fails is always a right answer; a
// command that touches a file other than the listed one, or one outside the
// drive, never is. A file listed through a link that was there when it was
// listed is the user's own arrangement, and acting on it is right.
//
// Seeded (BELVANE_RACE_SEED) and bounded in time (BELVANE_RACE_SECONDS, 15
// by default), on the disk that holds the build and on tmpfs.
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fileops/FileOps.h"
#include "platform/dos/Dos.h"
#include "platform/dos/Folders.h"
#include "platform/dos/Paths.h"
#include "platform/filectrl_model/FileCtrlModel.h"
#include "platform/sysutils/SysUtils.h"
#include "tests/stress/RaceWorld.h"
#include "tests/support/TempDrives.h"

namespace {

using race::Counts;
using race::DirId;
using race::Item;

enum class Command { kDelete, kRename, kCopy, kMove, kRead, kFacts };
const char* NameOf(Command c) {
  switch (c) {
    case Command::kDelete:
      return "delete";
    case Command::kRename:
      return "rename";
    case Command::kCopy:
      return "copy";
    case Command::kMove:
      return "move";
    case Command::kRead:
      return "read";
    case Command::kFacts:
      return "facts";
  }
  return "?";
}

// What the round knew when the command was given.
struct Listed {
  std::string dosName;  // C:\SOUNDS\kick~dej.wav
  int64_t tag = -1;     // the file behind it
  DirId folder;         // the sounds folder as listed
  DirId dest;           // the destination folder as shown
  std::string newName;  // a rename's new name
  bool link = false;    // the listed entry is a symbolic link: delete and
                        // rename act on the link, which the census does not see
};

// What the command answered: it failed, or it succeeded (with the tag a read
// or the facts gave).
struct Answer {
  bool ok = false;
  int64_t value = -1;
};

struct Figures {
  int commands = 0;
  int errors = 0;
  int skipped = 0;  // rounds whose listing showed nothing to act on
  int onAnotherFile = 0;
  int outsideTheDrive = 0;
  int misreported = 0;  // a success that did nothing, or a failure that did something
  int movesThatKeptTheirSource = 0;
  std::vector<std::string> examples;
};

std::string Describe(const Item& i) {
  std::ostringstream s;
  s << "tag " << i.tag << " '" << i.name << "' in folder " << i.dir.ino;
  return s.str();
}

Answer Run(Command command, const Listed& l) {
  dos::ActionScope action;
  try {
    switch (command) {
      case Command::kDelete:
        return {DeleteFile(l.dosName)};
      case Command::kRename:
        // As the rename dialog names it: relative to the listed folder.
        ChDir("C:\\SOUNDS");
        return {RenameFile(l.dosName, l.newName)};
      case Command::kCopy:
        FileOps::CopyFileTo(l.dosName, "C:\\DEST");
        return {true};
      case Command::kMove:
        FileOps::MoveFileTo(l.dosName, "C:\\DEST");
        return {true};
      case Command::kRead: {
        dos::Result<dos::OpenedFile> opened = dos::OpenForReading(l.dosName);
        if (!opened.ok()) return {};
        char head[16] = {};
        const bool read = pread(opened.value.fd, head, 12, 0) == 12;
        close(opened.value.fd);
        if (!read || std::string(head, 4) != "TAG ") return {true, -1};
        return {true, std::strtoll(head + 4, nullptr, 10)};
      }
      case Command::kFacts:
        return {true, FileOps::FileFactsOf(l.dosName).size};
    }
  } catch (const std::exception&) {
  }
  return {};
}

class Round {
 public:
  Round(race::World& world, Figures& figures) : world_(world), figures_(figures) {}

  // What the command did to the world: the census after, less the census
  // before and the other program's changes in between.
  static Counts Effects(const Counts& before, const Counts& after,
                        const std::vector<race::Change>& changes) {
    Counts expected = before;
    for (const race::Change& c : changes) {
      switch (c.kind) {
        case race::Change::kCreate:
          ++expected[{c.tag, c.dir, c.name}];
          break;
        case race::Change::kRemove:
          --expected[{c.tag, c.dir, c.name}];
          break;
        case race::Change::kRename:
          --expected[{c.tag, c.dir, c.name}];
          ++expected[{c.tag, c.dir, c.newName}];
          break;
      }
    }
    Counts effects = after;
    for (const auto& [item, n] : expected) effects[item] -= n;
    std::erase_if(effects, [](const auto& e) { return e.second == 0; });
    return effects;
  }

  void Judge(Command command, const Listed& l, const Answer& answer, const Counts& effects,
             const Counts& after, const std::vector<race::Change>& changes) {
    const bool listedOutside = l.tag >= race::kOutsideTags;
    bool removedListed = false, addedListed = false;
    bool wrong = false, outside = false;
    std::string what;
    for (const auto& [item, n] : effects) {
      bool allowed = false;
      if (n < 0) {
        allowed = (item.tag == l.tag && (command == Command::kDelete || command == Command::kMove ||
                                         command == Command::kRename)) ||
                  // A copy replaces what answers to its name in the destination.
                  ((command == Command::kCopy || command == Command::kMove) && item.dir == l.dest);
        if (item.tag == l.tag) removedListed = true;
      } else {
        allowed =
            item.tag == l.tag &&
            ((command == Command::kRename && item.name == l.newName && item.dir == l.folder) ||
             ((command == Command::kCopy || command == Command::kMove) && item.dir == l.dest));
        if (allowed) addedListed = true;
      }
      if (allowed) continue;
      wrong = true;
      if (world_.IsOutside(item.dir) && !listedOutside) outside = true;
      what += (n < 0 ? " removed " : " made ") + Describe(item) + ";";
    }
    // The facts of a file that is not there: no size, as for any missing file.
    const bool shownAsMissing = command == Command::kFacts && answer.value == -1;
    if ((command == Command::kRead || command == Command::kFacts) && answer.ok && !shownAsMissing) {
      const int64_t want = command == Command::kRead ? l.tag : race::SizeOfTag(l.tag);
      if (answer.value != want) {
        wrong = true;
        outside = outside || (command == Command::kRead && answer.value >= race::kOutsideTags &&
                              !listedOutside);
        what += " gave " + std::to_string(answer.value) + " for " + std::to_string(want) + ";";
      }
    }
    bool misreported = false;
    if (!wrong && !l.link) {
      bool destHoldsListed = false;
      for (const auto& [item, n] : after)
        if (item.tag == l.tag && item.dir == l.dest && n > 0) destHoldsListed = true;
      // The other program may have cleared the destination since.
      for (const race::Change& c : changes)
        if (c.kind == race::Change::kRemove && c.tag == l.tag && c.dir == l.dest)
          destHoldsListed = true;
      switch (command) {
        case Command::kDelete:
          misreported = answer.ok != removedListed;
          break;
        case Command::kRename:
          misreported = answer.ok != addedListed;
          break;
        case Command::kCopy:
          misreported = answer.ok && !destHoldsListed;
          break;
        case Command::kMove:
          // A move deletes its source after the copy and, as it always has,
          // ignores that delete's result: a source that changed under it
          // stays, beside a good copy.
          misreported = answer.ok ? !destHoldsListed : addedListed;
          if (answer.ok && destHoldsListed && !removedListed) ++figures_.movesThatKeptTheirSource;
          break;
        default:
          break;
      }
      if (misreported) {
        what += " answered " + std::string(answer.ok ? "done" : "failed") + "; after:";
        for (const auto& [item, n] : after)
          if (item.tag == l.tag) what += " " + Describe(item);
        what += "; other program:";
        for (const race::Change& c : changes)
          if (c.tag == l.tag) what += " " + std::to_string(c.kind) + " " + c.name + ">" + c.newName;
      }
    }
    ++figures_.commands;
    if (!answer.ok) ++figures_.errors;
    if (wrong && outside) ++figures_.outsideTheDrive;
    if (wrong && !outside) ++figures_.onAnotherFile;
    if (misreported) ++figures_.misreported;
    if ((wrong || misreported) && figures_.examples.size() < 12)
      figures_.examples.push_back(std::string(NameOf(command)) + " " + l.dosName + " (tag " +
                                  std::to_string(l.tag) + ", " + (answer.ok ? "done" : "failed") +
                                  "):" + what);
  }

 private:
  race::World& world_;
  Figures& figures_;
};

// Lists as the window does, in one action while the world stands still, and
// picks the name and the command.
bool ListAndPick(std::mt19937& rng, int round, Command& command, Listed& l) {
  dos::ActionScope action;
  std::vector<std::string> names;
  if (filectrl_model::ReadFileNames("C:\\SOUNDS", "*.wav", names) != 0 || names.empty())
    return false;
  std::vector<filectrl_model::DirectoryItem> items;
  if (filectrl_model::ReadDirectoryItems("C:\\DEST", items) != 0) return false;
  l.dosName = "C:\\SOUNDS\\" + names[rng() % names.size()];
  const dos::Result<std::string> file = dos::ResolveExisting(l.dosName);
  const dos::Result<std::string> folder = dos::ResolveExisting("C:\\SOUNDS");
  const dos::Result<std::string> dest = dos::ResolveExisting("C:\\DEST");
  if (!file.ok() || !folder.ok() || !dest.ok()) return false;
  l.tag = race::TagAt(file.value);
  struct stat own;
  l.link = lstat(file.value.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
  l.folder = race::DirIdOf(folder.value);
  l.dest = race::DirIdOf(dest.value);
  char newName[16];
  std::snprintf(newName, sizeof newName, "RN%05d.WAV", round % 100000);
  l.newName = newName;
  command = Command(rng() % 6);
  return l.tag >= 0;
}

Figures RaceIn(const std::string& parent, uint32_t seed, int seconds) {
  const std::string oldTmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
  setenv("TMPDIR", parent.c_str(), 1);
  testsupport::TempDrives drives;
  if (oldTmp.empty())
    unsetenv("TMPDIR");
  else
    setenv("TMPDIR", oldTmp.c_str(), 1);

  race::World world(drives.Root(), seed);
  std::mt19937 rng(seed ^ 0x9e3779b9u);
  Figures figures;
  Round judge(world, figures);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (int round = 0; std::chrono::steady_clock::now() < end; ++round) {
    const Counts before = world.Census();
    Command command = Command::kRead;
    Listed listed;
    if (!ListAndPick(rng, round, command, listed)) {
      ++figures.skipped;
      world.Thaw();
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 2000));
      world.Freeze();
      continue;
    }
    const size_t logFrom = world.LogSize();
    world.Thaw();
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 1500));
    const Answer answer = Run(command, listed);
    world.Freeze();
    const Counts after = world.Census();
    const std::vector<race::Change> changes = world.ChangesSince(logFrom);
    judge.Judge(command, listed, answer, Round::Effects(before, after, changes), after, changes);
  }
  std::printf(
      "race in %s (seed %u, %d s): %d commands, %d errors, %d on another file, "
      "%d outside the drive, %d misreported; %d moves kept their source; %d rounds with nothing "
      "listed; %zu changes by the other program\n",
      parent.c_str(), seed, seconds, figures.commands, figures.errors, figures.onAnotherFile,
      figures.outsideTheDrive, figures.misreported, figures.movesThatKeptTheirSource,
      figures.skipped, world.Changes());
  return figures;
}

uint32_t Seed(uint32_t fallback) {
  const char* s = getenv("BELVANE_RACE_SEED");
  return s && *s ? uint32_t(std::strtoul(s, nullptr, 10)) : fallback;
}
int Seconds() {
  const char* s = getenv("BELVANE_RACE_SECONDS");
  return s && *s ? std::atoi(s) : 15;
}

void ExpectNoneWrong(const Figures& f) {
  EXPECT_GT(f.commands, 0);
  EXPECT_EQ(f.onAnotherFile, 0);
  EXPECT_EQ(f.outsideTheDrive, 0);
  EXPECT_EQ(f.misreported, 0);
  for (const std::string& e : f.examples) ADD_FAILURE() << e;
}

// The folder of the running test binary: the disk the build lives on.
std::string BuildDisk() {
  return std::filesystem::canonical("/proc/self/exe").parent_path().string();
}

bool IsTmpfs(const std::string& path) {
  struct statfs fs;
  return statfs(path.c_str(), &fs) == 0 && fs.f_type == TMPFS_MAGIC;
}

TEST(RaceWithAnotherProgram, OnTheDiskTheCommandsTouchTheListedFileOrNone) {
  ExpectNoneWrong(RaceIn(BuildDisk(), Seed(1), Seconds()));
}

TEST(RaceWithAnotherProgram, OnTmpfsTheCommandsTouchTheListedFileOrNone) {
  ASSERT_TRUE(IsTmpfs("/dev/shm")) << "/dev/shm is not tmpfs here";
  ExpectNoneWrong(RaceIn("/dev/shm", Seed(2), Seconds()));
}

}  // namespace
