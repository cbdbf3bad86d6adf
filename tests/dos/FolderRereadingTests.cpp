// A folder read again after a change: every entry that stayed keeps its DOS
// name, every name reaches its own file, and a name that went reaches
// nothing, whatever the change did to the folder's count and order of
// entries.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "platform/dos/Dos.h"
#include "platform/dos/Paths.h"
#include "platform/dos/Search.h"
#include "tests/support/TempDrives.h"

namespace {

using testsupport::TempDrives;

void Write(const std::string& path) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  ASSERT_EQ(fclose(f), 0);
}

// DOS name -> host name, as the folder is now.
std::map<std::string, std::string> NamesOf(const std::string& dosDir) {
  const dos::Result<std::vector<dos::Entry>> all = dos::FindEntries(dosDir + "\\*.*", 0, false);
  EXPECT_EQ(all.error, dos::kOk);
  std::map<std::string, std::string> out;
  for (const dos::Entry& e : all.value) out[e.dosName] = e.hostName;
  return out;
}

struct Change {
  const char* what;
  std::function<void(const std::string& dir)> make;
  const char* gone;  // the host name that is no longer there, or ""
  const char* come;  // the host name that came, or ""
};

const Change kChanges[] = {
    {"the folder's time moved, nothing else",
     [](const std::string& d) {
       const timespec times[2] = {{time(nullptr) - 30, 0}, {time(nullptr) - 30, 0}};
       ASSERT_EQ(utimensat(AT_FDCWD, d.c_str(), times, 0), 0);
     },
     "", ""},
    {"one file renamed: as many entries as before",
     [](const std::string& d) {
       ASSERT_EQ(
           rename((d + "/a long name 40.wav").c_str(), (d + "/another long name.wav").c_str()), 0);
     },
     "a long name 40.wav", "another long name.wav"},
    {"one file replaced by another of a plain name",
     [](const std::string& d) {
       ASSERT_EQ(unlink((d + "/s41.wav").c_str()), 0);
       Write(d + "/gong.wav");
     },
     "s41.wav", "gong.wav"},
    {"one file added", [](const std::string& d) { Write(d + "/a long name 999.wav"); }, "",
     "a long name 999.wav"},
    {"one file removed",
     [](const std::string& d) { ASSERT_EQ(unlink((d + "/a long name 7.wav").c_str()), 0); },
     "a long name 7.wav", ""},
};

TEST(FolderRereading, NamesStayAndReachTheirOwnFilesAfterEveryChange) {
  for (const Change& c : kChanges) {
    SCOPED_TRACE(c.what);
    TempDrives drives;
    const std::string dir = drives.MakeDir("c/lib");
    // Long names share one alias prefix, so their aliases were contested.
    for (int i = 0; i < 60; ++i) {
      Write(dir + "/a long name " + std::to_string(i) + ".wav");
      Write(dir + "/s" + std::to_string(i) + ".wav");
    }
    const std::map<std::string, std::string> before = NamesOf("C:\\LIB");
    ASSERT_EQ(before.size(), 120u);
    c.make(dir);
    const std::map<std::string, std::string> after = NamesOf("C:\\LIB");
    std::string comeAs;
    for (const auto& [dosName, hostName] : after) {
      EXPECT_EQ(dos::ResolveExisting("C:\\LIB\\" + dosName).value, dir + "/" + hostName) << dosName;
      if (hostName == c.come) comeAs = dosName;
    }
    for (const auto& [dosName, hostName] : before) {
      if (hostName == c.gone) {
        EXPECT_EQ(after.count(dosName), 0u) << dosName;
        EXPECT_EQ(dos::ResolveExisting("C:\\LIB\\" + dosName).error, dos::kFileNotFound);
        continue;
      }
      ASSERT_EQ(after.count(dosName), 1u) << hostName << " lost its name " << dosName;
      EXPECT_EQ(after.at(dosName), hostName);
    }
    if (*c.come) {
      EXPECT_FALSE(comeAs.empty()) << c.come << " is not listed";
    }
  }
}

}  // namespace
