// How long a folder's reading stands for the folder: the user's actions, and
// the confirmation of a provisional reading while the program is idle.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

namespace dos {

// One action of the user's (a click, a key, a menu command) while it runs: a
// folder read for it stands for the folder until the action ends, so its
// lookups need no second reading; a change another program makes meanwhile
// is seen by the next action. Actions nest (a dialog's within the command
// that opened it), and each sees the folders afresh.
class ActionScope {
 public:
  // kHoldsNested: what runs inside it is part of this action even where it
  // opens actions of its own (the program's start, which creates windows).
  enum Nesting { kOwnAction, kHoldsNested };
  explicit ActionScope(Nesting nesting = kOwnAction);
  ~ActionScope();
  ActionScope(const ActionScope&) = delete;
  ActionScope& operator=(const ActionScope&) = delete;
};

// Told when a folder reading begins (true) and ends (false), on the thread
// that reads it, so that a window system can show that a slow drive keeps
// the program busy. Empty: nobody is told.
void SetFolderReadingObserver(std::function<void(bool reading)> observer);

// A reading of a folder stamped by another machine's clock (a network or
// user-space file system) is provisional until a second reading, a
// time-stamp granularity later, finds the folder as it was. That one is made
// while the program is idle, on a thread of its own: the program's event
// loop installs a waker, told (from any thread) how long until a
// confirmation is due, and calls ConfirmFoldersWhileIdle() once that time
// has come and nothing else waits to be done. It returns at once. Without
// those calls a provisional reading is confirmed by the reading of a later
// action, which then costs that action a reading of the folder.
void SetConfirmationWaker(std::function<void(int64_t dueInNs)> waker);
void ConfirmFoldersWhileIdle();

// Hooks for tests (see docs/ARCHITECTURE.md): only a test calls them, the
// program none; each is defined in the source of what it reaches.
namespace testing {
// The clock the trust rule reads (the real one when empty); drops every
// snapshot.
void SetFolderClock(std::function<timespec()> clock);
// The monotonic clock (ns) that times a provisional reading's confirmation
// (the real one when empty); drops every snapshot.
void SetMonotonicClock(std::function<int64_t()> clock);
// The file system every folder is read as being on, by its statfs type
// (0x6969 NFS, 0xEF53 ext4, ...), which tells whose clock stamps it; 0: the
// one statfs names. Drops every snapshot.
void SetFileSystemType(unsigned long type);
// Whether no confirming reading is started and not yet ended.
bool ConfirmationsSettled();
}  // namespace testing

}  // namespace dos
