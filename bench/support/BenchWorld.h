// What the benchmarks that play or list through the DOS view share: a
// temporary folder mapped as drive C, and the process's own memory figures.
#pragma once

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/Dos.h"

namespace bench {

// A new temporary folder that the DOS view sees as drive C (its own
// drives.ini under XDG_CONFIG_HOME); "" when none could be made.
inline std::string MakeDriveC() {
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / "belvane-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) return "";
  fs::create_directories(dir + "/config/belvane");
  std::ofstream(dir + "/config/belvane/drives.ini") << "[Drives]\nc=fixed," << dir << "\n";
  setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
  dos::Reset();
  return dir;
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
