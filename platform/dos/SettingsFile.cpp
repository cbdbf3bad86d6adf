// Reading a settings file: only a regular one, and only up to its limit.
#include "platform/dos/SettingsFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace dos {
namespace {

std::string SizeText(size_t bytes) {
  constexpr size_t kMiB = size_t{1} << 20;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

SettingsFile Failed(SettingsFile::State state, int error = 0) {
  SettingsFile out;
  out.state = state;
  out.error = error;
  return out;
}

SettingsFile TooLarge(size_t limit) {
  SettingsFile out = Failed(SettingsFile::State::TooLarge);
  out.limit = limit;
  return out;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string SettingsFile::Problem() const {
  switch (state) {
    case State::Read:
    case State::Missing:
      return {};
    case State::NotRegular:
      return "is not a regular file";
    case State::TooLarge:
      return "is larger than " + SizeText(limit);
    case State::Unreadable:
      return std::string("could not be read: ") + std::strerror(error);
  }
  return {};
}

SettingsFile ReadSettingsFile(const std::string& hostPath, size_t limit) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never
  // come; O_NOCTTY keeps a terminal from becoming ours.
  const Descriptor fd(open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return Failed(SettingsFile::State::Missing);
    // A socket cannot be opened at all.
    if (err == ENXIO) return Failed(SettingsFile::State::NotRegular);
    return Failed(SettingsFile::State::Unreadable, err);
  }
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) return Failed(SettingsFile::State::Unreadable, errno);
  if (!S_ISREG(st.st_mode)) return Failed(SettingsFile::State::NotRegular);
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > limit) return TooLarge(limit);
  return ReadSettingsBytes(fd.get(), static_cast<size_t>(st.st_size), limit);
}

SettingsFile ReadSettingsBytes(int fd, size_t expected, size_t limit) {
  SettingsFile out;
  out.limit = limit;
  // Room for what stat promised and one byte more, which tells a file that
  // grew (or one of /proc, whose size says 0) from one that ended; grown in
  // steps up to the limit and one byte beyond it, never further.
  std::string& text = out.text;
  text.resize(std::min(expected, limit) + 1);
  size_t got = 0;
  for (;;) {
    if (got == text.size()) {
      if (got > limit) break;
      text.resize(std::min(limit + 1, std::max<size_t>(4096, text.size() * 2)));
    }
    const ssize_t n = read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failed(SettingsFile::State::Unreadable, errno);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > limit) return TooLarge(limit);
  text.resize(got);
  out.state = SettingsFile::State::Read;
  return out;
}

}  // namespace dos
