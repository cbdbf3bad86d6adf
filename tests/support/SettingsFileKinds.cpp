/*
 * Puts a chosen kind of thing at a path and works out what a reader of that path should get.
 * PlaceSettingsFile clears the path, creates the parent folder and then branches on the kind,
 * using Write, Padded or MakeSocket where the kind needs them. ReadableText rebuilds the expected
 * bytes instead of reading the disk, so it agrees with the placed file when given the same text
 * and limit.
 */
#include "tests/support/SettingsFileKinds.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

// In each row `readable` and `warned` are opposites. Missing and Empty count as readable although
// they hold no text: they read as nothing, without a warning.
const SettingsFileCase kSettingsFileCases[10] = {
    {"missing", SettingsFileKind::Missing, true, false},
    {"regular", SettingsFileKind::Regular, true, false},
    {"empty", SettingsFileKind::Empty, true, false},
    {"link to a regular file", SettingsFileKind::LinkToRegular, true, false},
    {"exactly the size limit", SettingsFileKind::AtLimit, true, false},
    {"one byte over the size limit", SettingsFileKind::OverLimit, false, true},
    {"directory", SettingsFileKind::Directory, false, true},
    {"FIFO without a writer", SettingsFileKind::Fifo, false, true},
    {"socket", SettingsFileKind::Socket, false, true},
    {"link to /dev/zero", SettingsFileKind::LinkToDevZero, false, true},
};

namespace {

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // A failed open leaves the stream in a failed state, so this one check covers opening as well as
  // writing.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

// The text followed by comment lines up to exactly `size` bytes; a comment
// reads as nothing to either reader.
std::string Padded(const std::string& text, size_t size) {
  std::string out = text;
  // The padding has to start on a line of its own, or it would run on from the text's last line.
  // The added line end counts towards `size`.
  if (!out.empty() && out.back() != '\n') out += '\n';
  if (out.size() > size) throw std::logic_error("text longer than the padding target");
  const std::string line = "; padding to the size limit\n";
  while (out.size() + line.size() <= size) out += line;
  // Fills a gap too short for a whole line. The padding line is 28 bytes, so a 10-byte text padded
  // to 100 takes three lines (94 bytes), then five semicolons and a line end. A gap of one byte
  // gets the line end alone.
  if (out.size() < size) out += std::string(size - out.size() - 1, ';') + "\n";
  return out;
}

void MakeSocket(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // An equal length is refused too, because the copy below includes the terminating null.
  if (path.size() >= sizeof addr.sun_path)
    throw std::runtime_error("socket path too long for AF_UNIX: " + path);
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket() failed");
  // The bound name stays on the disk after the socket is closed.
  const int rc = bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  // Closed before the result is checked, so the throw below leaks no descriptor.
  close(fd);
  if (rc != 0) throw std::runtime_error("cannot bind a socket at " + path);
}

}  // namespace

void PlaceSettingsFile(SettingsFileKind kind, const std::string& path, const std::string& text,
                       size_t limit) {
  std::error_code ec;
  // Removes a link itself and not its target, so replacing the /dev/zero link leaves the device
  // alone. A missing path is no error here.
  fs::remove_all(path, ec);
  fs::create_directories(fs::path(path).parent_path());
  switch (kind) {
    case SettingsFileKind::Missing:
      return;
    case SettingsFileKind::Regular:
      return Write(path, text);
    case SettingsFileKind::Empty:
      return Write(path, "");
    case SettingsFileKind::LinkToRegular:
      Write(path + ".real", text);
      return fs::create_symlink(path + ".real", path);
    case SettingsFileKind::AtLimit:
      return Write(path, Padded(text, limit));
    case SettingsFileKind::OverLimit:
      return Write(path, Padded(text, limit + 1));
    case SettingsFileKind::Directory:
      fs::create_directory(path);
      return;
    case SettingsFileKind::Fifo:
      if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed at " + path);
      return;
    case SettingsFileKind::Socket:
      return MakeSocket(path);
    case SettingsFileKind::LinkToDevZero:
      return fs::create_symlink("/dev/zero", path);
  }
}

bool HoldsText(SettingsFileKind kind) {
  return kind == SettingsFileKind::Regular || kind == SettingsFileKind::LinkToRegular ||
         kind == SettingsFileKind::AtLimit;
}

std::string ReadableText(SettingsFileKind kind, const std::string& text, size_t limit) {
  switch (kind) {
    case SettingsFileKind::Regular:
    case SettingsFileKind::LinkToRegular:
      return text;
    case SettingsFileKind::AtLimit:
      return Padded(text, limit);
    default:
      return "";
  }
}

size_t LineCount(const std::string& output) {
  const size_t ends = static_cast<size_t>(std::count(output.begin(), output.end(), '\n'));
  // "a\nb" has one line end and an open last line, giving 2; "a\nb\n" also gives 2, and empty
  // output gives 0.
  return ends + (!output.empty() && output.back() != '\n' ? 1 : 0);
}

}  // namespace testsupport
