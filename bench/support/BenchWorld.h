// What the benchmarks that play or list through the DOS view share: a
// temporary folder with drives of its own, the entries of their large
// folders, and the process's own memory figures.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/Drives.h"

namespace bench {

// A new temporary folder, in `base` or else the system's, with a
// drives.ini of its own (under its own XDG_CONFIG_HOME) whose [Drives]
// section is `drives`, "{root}" standing for the folder: the world of
// testsupport::TempDrives, for the benchmarks that do without the test
// support library. "" when no folder could be made (errno says why).
inline std::string MakeDrives(const std::string& drives, const std::string& base = "") {
  namespace fs = std::filesystem;
  std::string root =
      ((base.empty() ? fs::temp_directory_path() : fs::path(base)) / "belvane-bench-XXXXXX")
          .string();
  if (!mkdtemp(root.data())) return "";
  std::string body = drives;
  for (size_t at = body.find("{root}"); at != std::string::npos; at = body.find("{root}", at)) {
    body.replace(at, 6, root);
    at += root.size();
  }
  fs::create_directories(root + "/config/belvane");
  std::ofstream(root + "/config/belvane/drives.ini") << "[Drives]\n" << body;
  setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  return root;
}

// A new temporary folder that the DOS view sees as drive C; "" when none
// could be made.
inline std::string MakeDriveC() {
  const std::string dir = MakeDrives("c=fixed,{root}\n");
  if (!dir.empty()) dos::Reset();
  return dir;
}

// The name of entry `i` of a large folder: every second entry a WAV file
// (the first among them), every third one with a long name.
inline std::string EntryName(int i) {
  return ((i % 3 == 0) ? "A long recorded sound number " + std::to_string(i)
                       : "S" + std::to_string(i)) +
         ((i % 2 == 0) ? ".wav" : ".txt");
}

// How many of the first `count` entries are WAV files, every second one
// being one from the first on.
inline int WavCount(int count) {
  return (count + 1) / 2;
}

// An empty file; false when it could not be made.
inline bool MakeEmptyFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// A size line of /proc/self/status ("VmRSS:", "VmHWM:") in KiB; -1 when
// it cannot be read.
inline long StatusKiB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t len = std::strlen(key);
  while (std::getline(in, line))
    if (line.compare(0, len, key) == 0) return std::strtol(line.c_str() + len + 1, nullptr, 10);
  return -1;
}

}  // namespace bench
