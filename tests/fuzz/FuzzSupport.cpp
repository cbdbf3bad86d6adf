/*
 * Builds the temporary drives on which the fuzz targets work, and gives them file access, input
 * splitting and failure reports. The first WorldRoot call does the whole set-up and stores the
 * path; later calls return it, and Host goes through WorldRoot, so asking for a host path is
 * enough to make the world. The stored path also tells the clean-up at exit what to remove.
 * Failures pass through one replaceable handler, and Fail aborts should that handler return.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/dos/Drives.h"

namespace fs = std::filesystem;

namespace fuzz {

namespace {

std::string& RootStorage() {
  static std::string root;
  return root;
}

void RemoveWorld() {
  const std::string& root = RootStorage();
  if (root.empty()) return;
  std::error_code ec;
  // Owner rights are added to an entry before the iterator steps into it, so a folder without them
  // can still be walked and emptied. Errors go to ec, as an exception at exit would end the
  // process.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root, ec);
}

void DefaultFailure(const std::string& message) {
  std::fprintf(stderr, "\n==belvane-fuzz== invariant broken: %s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

FailureHandler g_handler = DefaultFailure;

}  // namespace

const std::string& WorldRoot() {
  std::string& root = RootStorage();
  if (!root.empty()) return root;
  // As the program names itself: the settings folder below is named after
  // it.
  diagnostics::SetProgramName("belvane");
  const char* tmp = getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/belvane-fuzz-XXXXXX";
  // mkdtemp replaces the X's in place, so templ must be a writable string.
  if (!mkdtemp(templ.data())) {
    std::perror("belvane-fuzz: mkdtemp");
    std::abort();
  }
  // Resolves links and dot parts in TMPDIR; DosPathFuzzer rejects host paths with a "." or ".."
  // component.
  root = fs::canonical(templ).string();
  fs::create_directories(root + "/config/belvane");
  fs::create_directories(root + "/c/WINDOWS");
  fs::create_directories(root + "/d");
  std::ofstream ini(root + "/config/belvane/drives.ini", std::ios::binary);
  ini << "[Drives]\n"
      << "c=fixed," << root << "/c\n"
      << "d=fixed," << root << "/d\n"
      << "a=floppy," << root << "/nodisk\n"
      << "[Windows]\nDir=C:\\WINDOWS\n";
  ini.close();
  // Must precede the reset below, so that the drives are read from the new folder; the 1 replaces
  // a value already set.
  setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  // The working directory stays where it is (outside every drive), so the
  // start drive is C: at its root and relative paths given to the fuzzer
  // keep their meaning.
  dos::Reset();
  // Registered after the static string was constructed, so it runs before that string is
  // destroyed.
  std::atexit(RemoveWorld);
  return root;
}

std::string Host(const std::string& relative) {
  return WorldRoot() + "/" + relative;
}

bool WriteHostFile(const std::string& hostPath, const std::string& bytes) {
  int fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // write may take fewer bytes than asked, hence the loop; zero counts as failure, or the loop
    // might not end.
    if (n <= 0) {
      close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return close(fd) == 0;
}

bool ReadHostFile(const std::string& hostPath, std::string& bytes) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  bytes = s.str();
  return true;
}

bool SplitFields(const uint8_t* data, size_t size, size_t count, std::vector<std::string>& fields,
                 std::string& rest) {
  const char* p = reinterpret_cast<const char*>(data);
  std::vector<std::string> found;
  size_t at = 0;
  while (found.size() < count) {
    size_t end = at;
    while (end < size && p[end] != '\0') ++end;
    // A NUL is missing: fields already found are dropped and the caller's vector stays as it was.
    if (end == size) {
      rest.assign(p, size);
      return false;
    }
    found.emplace_back(p + at, end - at);
    at = end + 1;
  }
  fields = std::move(found);
  rest.assign(p + at, size - at);
  return true;
}

void SetFailureHandler(FailureHandler handler) {
  g_handler = handler ? handler : DefaultFailure;
}

void Fail(const std::string& message) {
  g_handler(message);
  // A handler that returns would let the target go on from a broken state.
  DefaultFailure(message);
}

std::string Quote(const std::string& bytes) {
  std::string out = "\"";
  // Unsigned, so that byte 0x80 prints as \x80 and is not sign-extended.
  for (unsigned char c : bytes) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c >= 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace fuzz
