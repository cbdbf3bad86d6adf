// Reading one of the small INI files the platform and the program keep
// their settings in (drives.ini, marlune.ini). Whatever stands at that name
// must not take the program down: a FIFO would block the read for ever, a
// link to /dev/zero or a runaway log would fill the memory, a directory
// cannot be read at all. Only a regular file (a link to one is fine) of a
// size a settings file can sensibly have is read; anything else is told
// apart so that the caller can warn and go on with its defaults.
#pragma once

#include <cstddef>
#include <string>

namespace dos {

// Far more than a person writes into a settings file, and little enough to
// hold in memory at once.
constexpr size_t kSettingsFileLimit = size_t{1} << 20;

struct SettingsFile {
  enum class State {
    Read,        // `text` holds the whole file
    Missing,     // nothing at that name (or a dangling link): the usual case of no settings
    NotRegular,  // a directory, FIFO, device or socket
    TooLarge,    // more than the limit, as stat tells it or as read
    Unreadable,  // the open or a read failed; `error` says why
  };
  State state = State::Missing;
  std::string text;
  int error = 0;
  size_t limit = kSettingsFileLimit;

  bool Read() const { return state == State::Read; }
  // Why the file was not read, to follow its path in a warning ("is not a
  // regular file"); empty when it was read or is missing.
  std::string Problem() const;
};

// Opens without blocking, checks the kind and size on the open file (so
// nothing can be swapped in between) and reads at most `limit` bytes: a file
// that grows while it is read ends as TooLarge, never as a cut text.
SettingsFile ReadSettingsFile(const std::string& hostPath, size_t limit = kSettingsFileLimit);

// The read itself, from an open regular file that stat said holds
// `expected` bytes: at most one byte past `limit` is ever read, whatever it
// holds by now. Apart so that its bound can be checked on a file that grew.
SettingsFile ReadSettingsBytes(int fd, size_t expected, size_t limit);

}  // namespace dos
