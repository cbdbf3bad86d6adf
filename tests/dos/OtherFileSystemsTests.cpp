// What another program does to a folder is seen at the next look on every
// file system users keep sounds on: the local disk, FAT (two-second stamps,
// no unnamed files) and FUSE (times from the file system's own clock),
// including two changes within one time-stamp tick of a reading.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "tests/support/FuseMount.h"
#include "tests/support/TempDrives.h"

namespace {

using testsupport::FatMount;
using testsupport::FuseMount;
using testsupport::TempDrives;

// Drive F is a folder of the file system under test.
class Mounted {
 public:
  virtual ~Mounted() = default;
  virtual std::string Root() const = 0;
};

class LocalDisk : public Mounted {
 public:
  LocalDisk() : dir_(std::make_unique<TempDrives>()) {}
  std::string Root() const override { return dir_->MakeDir("local"); }

 private:
  std::unique_ptr<TempDrives> dir_;
};

class OnFuse : public Mounted {
 public:
  explicit OnFuse(int stampSeconds) : fuse_(FuseMount::Options{stampSeconds, 0, false}) {}
  std::string Root() const override { return fuse_.MountPoint(); }

 private:
  FuseMount fuse_;
};

class OnFat : public Mounted {
 public:
  std::string Root() const override { return fat_.MountPoint(); }

 private:
  FatMount fat_;
};

struct FileSystem {
  const char* name;
  std::function<std::unique_ptr<Mounted>()> make;
};

const FileSystem kFileSystems[] = {
    {"local disk", [] { return std::make_unique<LocalDisk>(); }},
    {"FAT", [] { return std::make_unique<OnFat>(); }},
    {"FUSE with whole-second stamps", [] { return std::make_unique<OnFuse>(1); }},
    // Times that never move: only a rule that never trusts them is safe.
    {"FUSE with stamps that never move", [] { return std::make_unique<OnFuse>(1000000000); }},
};

void Write(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  ASSERT_EQ(fclose(f), 0);
}

std::vector<std::string> Listed() {
  std::vector<std::string> out;
  const int rc = dos::ListNames("F:\\", {"*.*"}, 0, 0, out);
  if (rc != dos::kOk) out.assign(1, "error " + std::to_string(rc));
  return out;
}

int64_t SizeOf(const std::string& dosName) {
  dos::Entry e;
  return dos::FindFirst("F:\\" + dosName, 0, e) == dos::kOk ? e.size : -1;
}

struct Change {
  const char* what;
  std::function<void(const std::string& root)> make;
  std::vector<std::string> listed;
};

const Change kChanges[] = {
    {"a file added",
     [](const std::string& r) { Write(r + "/gong.wav", "g"); },
     {"bell.wav", "ding.wav", "gong.wav"}},
    {"a file removed",
     [](const std::string& r) { ASSERT_EQ(unlink((r + "/bell.wav").c_str()), 0); },
     {"ding.wav"}},
    {"a file renamed",
     [](const std::string& r) {
       ASSERT_EQ(rename((r + "/bell.wav").c_str(), (r + "/chime.wav").c_str()), 0);
     },
     {"chime.wav", "ding.wav"}},
    {"two files added one after the other",
     [](const std::string& r) {
       Write(r + "/one.wav", "1");
       Write(r + "/two.wav", "2");
     },
     {"bell.wav", "ding.wav", "one.wav", "two.wav"}},
};

TEST(OtherFileSystems, EveryChangeAnotherProgramMakesIsSeenAtTheNextLook) {
  for (const FileSystem& fs : kFileSystems) {
    SCOPED_TRACE(fs.name);
    const std::unique_ptr<Mounted> mounted = fs.make();
    const std::string root = mounted->Root();
    TempDrives drives("c=fixed,{root}/c\nf=fixed," + root + "\n");
    for (const Change& c : kChanges) {
      SCOPED_TRACE(c.what);
      for (const char* n : {"bell.wav", "ding.wav", "gong.wav", "chime.wav", "one.wav", "two.wav"})
        unlink((root + "/" + n).c_str());
      Write(root + "/bell.wav", "b");
      Write(root + "/ding.wav", "d");
      // Looked at right after its last change, and again a moment later:
      // within one tick of the folder's stamp on every file system here.
      ASSERT_EQ(Listed(), (std::vector<std::string>{"bell.wav", "ding.wav"}));
      ASSERT_EQ(Listed(), (std::vector<std::string>{"bell.wav", "ding.wav"}));
      c.make(root);
      EXPECT_EQ(Listed(), c.listed);
      for (const std::string& name : c.listed) {
        std::string host;
        EXPECT_EQ(dos::ResolveExisting("F:\\" + name, host), dos::kOk) << name;
      }
    }
    // A file that grows between two looks shows its new size.
    Write(root + "/ding.wav", "d");
    ASSERT_EQ(SizeOf("DING.WAV"), 1);
    Write(root + "/ding.wav", "a longer sound");
    EXPECT_EQ(SizeOf("DING.WAV"), 14);
  }
}

}  // namespace
