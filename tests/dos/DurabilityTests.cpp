// A replacement is on the medium before it takes an old file's place, and a
// write that a file system could not store, said only when the file is
// closed (as NFS, SMB and FUSE file systems say it), fails the commit and
// leaves the target as it was. Drive F is the tests' FUSE file system,
// which keeps the order of the requests it gets and can fail a close.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/dos/Files.h"
#include "tests/support/FuseMount.h"
#include "tests/support/TempDrives.h"

namespace {

using testsupport::FuseMount;
using testsupport::TempDrives;

const std::string kNew = "the new sound, every byte of it";

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Host names in a folder, hidden siblings included.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Writes kNew to a replacement and commits it; the commit's code, or the
// code of the step that failed before it.
int WriteAndCommit(const dos::Result<int>& fd, bool durable) {
  if (!fd.ok()) return fd.error;
  if (write(fd.value, kNew.data(), kNew.size()) != ssize_t(kNew.size())) {
    (void)dos::AbandonReplacement(fd.value);
    return -1;
  }
  return dos::CommitReplacement(fd.value, durable);
}

// C: a local folder with the sources, F: the FUSE mount.
class OnTheMedium : public ::testing::Test {
 protected:
  explicit OnTheMedium(int flushError = 0)
      : fuse(Options(flushError)), drives("c=fixed,{root}/c\nf=fixed," + fuse.MountPoint() + "\n") {
    drives.WriteFile("c/src/Bell.wav", kNew);
  }
  static FuseMount::Options Options(int flushError) {
    FuseMount::Options o;
    o.journal = true;
    o.flushError = flushError;
    return o;
  }
  std::string Backing(const std::string& name) const { return fuse.Backing() + "/" + name; }

  FuseMount fuse;
  TempDrives drives;
};

// The requests that gave a file its name ("rename FROM TO" or "link FROM
// TO" whose TO is `to`), each with whether an fsync of FROM came before it.
struct Naming {
  bool found = false;
  bool syncedBefore = false;
  size_t at = 0;
};
Naming NamingOf(const std::vector<std::string>& journal, const std::string& to) {
  Naming n;
  for (size_t i = 0; i < journal.size(); ++i) {
    std::istringstream words(journal[i]);
    std::string kind, from, dest;
    words >> kind >> from >> dest;
    if ((kind != "rename" && kind != "link") || dest != to) continue;
    n.found = true;
    n.at = i;
    for (size_t j = 0; j < i; ++j)
      if (journal[j] == "fsync " + from) n.syncedBefore = true;
    return n;
  }
  return n;
}

size_t LineOf(const std::vector<std::string>& journal, const std::string& line) {
  return size_t(std::find(journal.begin(), journal.end(), line) - journal.begin());
}

TEST_F(OnTheMedium, AReplacementIsSyncedBeforeItTakesAnOldFilesPlace) {
  struct Case {
    const char* what;
    const char* existing;  // on F before, "" none
    std::function<dos::Result<int>()> begin;
    bool durable;
    const char* named;     // the host name the new file takes
    const char* replaced;  // the entry removed after it, "" none
  };
  const Case cases[] = {
      {"a file replaced in its place", "BELL.WAV",
       [] { return dos::CreateReplacement("F:\\BELL.WAV"); }, false, "BELL.WAV", ""},
      {"a copy over an entry under another host name", "BELL.WAV",
       [] { return dos::CreateCopyReplacement("C:\\SRC\\BELL.WAV", "F:\\"); }, false, "Bell.wav",
       "BELL.WAV"},
      {"a copy over an entry of its own host name", "Bell.wav",
       [] { return dos::CreateCopyReplacement("C:\\SRC\\BELL.WAV", "F:\\"); }, false, "Bell.wav",
       ""},
      {"a new name that a move's source depends on", "",
       [] { return dos::CreateCopyReplacement("C:\\SRC\\BELL.WAV", "F:\\"); }, true, "Bell.wav",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& n : Names(fuse.Backing())) unlink(Backing(n).c_str());
    if (*c.existing) Write(Backing(c.existing), "the old sound");
    const size_t before = fuse.Journal().size();
    ASSERT_EQ(WriteAndCommit(c.begin(), c.durable), dos::kOk);
    const std::vector<std::string> all = fuse.Journal();
    const std::vector<std::string> journal(all.begin() + long(before), all.end());
    const Naming naming = NamingOf(journal, std::string("/") + c.named);
    ASSERT_TRUE(naming.found) << "no rename or link to " << c.named;
    EXPECT_TRUE(naming.syncedBefore) << "the data was not synced before it took its name";
    if (*c.replaced) {
      EXPECT_GT(LineOf(journal, std::string("unlink /") + c.replaced), naming.at)
          << "the old entry went before the new one had its name";
    }
    EXPECT_EQ(Read(Backing(c.named)), kNew);
    EXPECT_EQ(Names(fuse.Backing()), std::vector<std::string>{c.named});
  }
}

// --- A close that cannot store the data ------------------------------------

class FullAtClose : public OnTheMedium, public ::testing::WithParamInterface<int> {
 protected:
  FullAtClose() : OnTheMedium(GetParam()) {}
};

TEST_P(FullAtClose, FailsTheCommitAndLeavesTheTargetAsItWas) {
  struct Case {
    const char* what;
    const char* existing;  // on F before, "" none
    std::function<dos::Result<int>()> begin;
    bool durable;
  };
  const Case cases[] = {
      {"a new file", "", [] { return dos::CreateReplacement("F:\\FRESH.WAV"); }, false},
      {"a file replaced", "BELL.WAV", [] { return dos::CreateReplacement("F:\\BELL.WAV"); }, false},
      {"a copy to a new name", "",
       [] { return dos::CreateCopyReplacement("C:\\SRC\\BELL.WAV", "F:\\"); }, false},
      {"a move's copy", "", [] { return dos::CreateCopyReplacement("C:\\SRC\\BELL.WAV", "F:\\"); },
       true},
      {"a copy over another host name", "BELL.WAV",
       [] { return dos::CreateCopyReplacement("C:\\SRC\\BELL.WAV", "F:\\"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& n : Names(fuse.Backing())) unlink(Backing(n).c_str());
    std::vector<std::string> before;
    if (*c.existing) {
      Write(Backing(c.existing), "the old sound");
      before.push_back(c.existing);
    }
    EXPECT_EQ(WriteAndCommit(c.begin(), c.durable), dos::kDiskFull);
    EXPECT_EQ(Names(fuse.Backing()), before) << "a new name, or a sibling left";
    if (*c.existing) {
      EXPECT_EQ(Read(Backing(c.existing)), "the old sound");
    }
  }
  // A replacement with nothing written has nothing to store: the close
  // succeeds, and so does the commit.
  const dos::Result<int> empty = dos::CreateReplacement("F:\\EMPTY.WAV");
  ASSERT_EQ(empty.error, dos::kOk);
  EXPECT_EQ(dos::CommitReplacement(empty.value, false), dos::kOk);
  EXPECT_EQ(Read(Backing("EMPTY.WAV")), "");
}

INSTANTIATE_TEST_SUITE_P(DiskFullOrOverQuota, FullAtClose, ::testing::Values(ENOSPC, EDQUOT),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return std::string(p.param == ENOSPC ? "ENOSPC" : "EDQUOT");
                         });

}  // namespace
