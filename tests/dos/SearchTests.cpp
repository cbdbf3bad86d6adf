// Attributes, listings and search by pattern and attribute mask.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "platform/dos/Dos.h"
#include "platform/dos/Search.h"
#include "platform/dos/TimeStamps.h"
#include "tests/dos/DosTestUtil.h"
#include "tests/support/TempDrives.h"

namespace {

using dos::faArchive;
using dos::faDirectory;
using dos::faHidden;
using dos::faReadOnly;
using dos::faSysFile;

// Checks how host entries look to a DOS program: which attributes they get, which ones a pattern
// and attribute mask let through, and what size and stamp a search reports. Each test builds its
// own temporary drive with real files, folders, pipes and links, then compares what the search
// calls return with a table. Listings and mask searches run both with details and without, and the
// two may differ in the read-only bit alone. Names that may not fit 8.3 are looked up through
// DosNameOf first, because searches answer with DOS names.
TEST(DosAttributes, ComeFromTheKindModeBitsAndALeadingDot) {
  testsupport::TempDrives world;
  world.WriteFile("c/a/plain.wav", "p");
  dostest::MakeReadOnly(world.WriteFile("c/a/ro.wav", "r"));
  world.WriteFile("c/a/.hidden.wav", "h");
  world.MakeDir("c/a/sub");
  chmod(world.MakeDir("c/a/rodir").c_str(), 0555);
  ASSERT_EQ(mkfifo(world.Host("c/a/fifo").c_str(), 0644), 0);
  // A link to nothing counts as a system entry, like the pipe above. The two links after it take
  // the attributes of what they point to.
  ASSERT_EQ(symlink("nowhere", world.Host("c/a/dangling").c_str()), 0);
  ASSERT_EQ(symlink("plain.wav", world.Host("c/a/tofile").c_str()), 0);
  ASSERT_EQ(symlink("sub", world.Host("c/a/todir").c_str()), 0);
  const std::string dir = world.Host("c/a");
  const struct {
    const char* host;
    int attr;
  } cases[] = {
      {"plain.wav", faArchive},
      {"ro.wav", faArchive | faReadOnly},
      {".hidden.wav", faArchive | faHidden},
      {"sub", faDirectory},
      {"rodir", faDirectory | faReadOnly},
      {"fifo", faSysFile},
      {"dangling", faSysFile},
      {"tofile", faArchive},
      {"todir", faDirectory},
  };
  dos::Result<std::vector<dos::Entry>> listed = dos::ListHostDirectory(dir, true);
  ASSERT_EQ(listed.error, 0);
  // The value is moved out because the same result variable takes the second listing.
  const std::vector<dos::Entry> detailed = std::move(listed.value);
  listed = dos::ListHostDirectory(dir, false);
  ASSERT_EQ(listed.error, 0);
  const std::vector<dos::Entry> quick = std::move(listed.value);
  // The loops below compare entries they find by host name and would pass silently over a missing
  // one. Equal sizes also show that "." and ".." are not listed.
  ASSERT_EQ(detailed.size(), std::size(cases));
  ASSERT_EQ(quick.size(), std::size(cases));
  for (const auto& c : cases) {
    const std::string dosName = dostest::DosNameOf(dir, c.host);
    EXPECT_EQ(dos::GetAttributes("C:\\A\\" + dosName).value, c.attr) << c.host;
    for (const auto& e : detailed)
      if (e.hostName == c.host) {
        EXPECT_EQ(e.attr, c.attr) << c.host << " with details";
      }
    // Without details read-only is not known; everything else is.
    for (const auto& e : quick)
      if (e.hostName == c.host) {
        // So "ro.wav" is expected as faArchive alone and "rodir" as faDirectory alone.
        EXPECT_EQ(e.attr, c.attr & ~faReadOnly) << c.host << " quick";
      }
  }
  EXPECT_EQ(dos::GetAttributes("C:\\").value, faDirectory);
  EXPECT_EQ(dos::GetAttributes("C:\\A\\MISSING.WAV").error, dos::kFileNotFound);
  EXPECT_EQ(dos::GetAttributes("C:\\NODIR\\X.WAV").error, dos::kPathNotFound);
}

TEST(DosSearch, TheMaskAddsHiddenSystemAndDirectoryEntriesOnlyWhenAsked) {
  testsupport::TempDrives world;
  world.WriteFile("c/m/a.wav", "a");
  dostest::MakeReadOnly(world.WriteFile("c/m/ro.wav", "r"));
  world.WriteFile("c/m/.h.wav", "h");
  // The folder and the pipe are named like sounds so that "*.WAV" matches them too, and the mask
  // alone decides whether they are found.
  world.MakeDir("c/m/sub.wav");
  ASSERT_EQ(mkfifo(world.Host("c/m/fifo.wav").c_str(), 0644), 0);
  const std::string hidden = dostest::DosNameOf(world.Host("c/m"), ".h.wav");
  using V = std::vector<std::string>;
  // Hidden, directory and system bits each add their own kind to the ordinary files. Read-only and
  // archive bits change nothing: "RO.WAV" is found with mask 0 as well.
  const struct {
    const char* label;
    uint8_t mask;
    V names;
  } cases[] = {
      {"ordinary", 0, {"A.WAV", "RO.WAV"}},
      {"read-only asked", faReadOnly, {"A.WAV", "RO.WAV"}},
      {"archive asked", faArchive, {"A.WAV", "RO.WAV"}},
      {"hidden", faHidden, {"A.WAV", hidden, "RO.WAV"}},
      {"directory", faDirectory, {"A.WAV", "RO.WAV", "SUB.WAV"}},
      {"system", faSysFile, {"A.WAV", "FIFO.WAV", "RO.WAV"}},
      {"any", dos::faAnyFile, {"A.WAV", "FIFO.WAV", hidden, "RO.WAV", "SUB.WAV"}},
  };
  for (const auto& c : cases) {
    V want = c.names;
    // The alias of ".h.wav" is not known in advance, so its place in the sorted result is not
    // either.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(dostest::FoundNames("C:\\M\\*.WAV", c.mask, true), want) << c.label;
    EXPECT_EQ(dostest::FoundNames("C:\\M\\*.WAV", c.mask, false), want) << c.label << " quick";
  }
}

TEST(DosSearch, PatternsMatchDosNamesAsDosDoesSortedByName) {
  testsupport::TempDrives world;
  for (const char* n : {"DONG.WAV", "ding.wav", "DING", "DING.W", "README.TXT", "longfilename.wav"})
    world.WriteFile(std::string("c/p/") + n, n);
  const std::string alias = dostest::DosNameOf(world.Host("c/p"), "longfilename.wav");
  // A long name on disk is listed under an alias, not cut to "LONGFILE.WAV"; cutting applies to
  // the name the caller gives.
  ASSERT_EQ(alias.substr(0, 5), "LONG~");
  using V = std::vector<std::string>;
  // "*" has no extension and so matches just "DING", while "*.*" takes names with or without one.
  // A "?" at the end of the name part may match nothing, which lets "DING?.WAV" find "DING.WAV". A
  // path ending in a backslash finds nothing without an error, unlike a missing folder.
  const struct {
    const char* pattern;
    V names;
  } cases[] = {
      {"C:\\P\\*.WAV", {"DING.WAV", "DONG.WAV", alias}},
      {"c:/p/*.wav", {"DING.WAV", "DONG.WAV", alias}},
      {"C:\\P\\D?NG.WAV", {"DING.WAV", "DONG.WAV"}},
      {"C:\\P\\DING?.WAV", {"DING.WAV"}},
      {"C:\\P\\*", {"DING"}},
      {"C:\\P\\*.*", {"DING", "DING.W", "DING.WAV", "DONG.WAV", alias, "README.TXT"}},
      {"C:\\P\\DING.*", {"DING", "DING.W", "DING.WAV"}},
      {"C:\\P\\*.W", {"DING.W"}},
      {"C:\\P\\ding.wav", {"DING.WAV"}},
      {"C:\\P\\README.TXTX", {"README.TXT"}},  // cut to 8.3 first
      {"C:\\P\\*.MP3", {}},
      {"C:\\P\\", {}},
      {"C:\\NODIR\\*.*", {"error 3"}},
  };
  for (const auto& c : cases) {
    V want = c.names;
    // A failed search comes back as a single "error" text in place of names. The empty check must
    // come first, as want[0] does not exist for rows that expect nothing.
    if (!want.empty() && want[0].rfind("error", 0) != 0) std::sort(want.begin(), want.end());
    EXPECT_EQ(dostest::FoundNames(c.pattern, 0), want) << c.pattern;
  }
}

TEST(DosSearch, FindFirstGivesSizeAndStampOrFileNotFound) {
  testsupport::TempDrives world;
  const std::string file = world.WriteFile("c/f/ding.wav", std::string(1234, 'x'));
  world.WriteFile("c/f/.secret.wav", "s");
  world.MakeDir("c/f/dir.wav");
  // The first time is the last access, the second the last change. They differ so that a stamp
  // taken from the wrong one shows.
  struct timeval tv[2] = {{820000000, 0}, {826207510, 0}};
  ASSERT_EQ(utimes(file.c_str(), tv), 0);
  dos::Result<dos::Entry> e = dos::FindFirst("C:\\F\\DING.WAV", 0);
  ASSERT_EQ(e.error, 0);
  EXPECT_EQ(e.value.dosName, "DING.WAV");
  EXPECT_EQ(e.value.hostName, "ding.wav");
  EXPECT_EQ(e.value.size, 1234);
  EXPECT_EQ(e.value.stamp, dos::PackTime(826207510));
  EXPECT_EQ(e.value.attr, faArchive);
  e = dos::FindFirst("C:\\F\\*.WAV", 0);
  ASSERT_EQ(e.error, 0);
  EXPECT_EQ(e.value.dosName, "DING.WAV");

  const std::string secret = dostest::DosNameOf(world.Host("c/f"), ".secret.wav");
  // Giving the exact name does not get round the mask: a hidden file or a folder is reported as
  // not found until its bit is asked for.
  EXPECT_EQ(dos::FindFirst("C:\\F\\" + secret, 0).error, dos::kFileNotFound);
  EXPECT_EQ(dos::FindFirst("C:\\F\\" + secret, faHidden).error, 0);
  EXPECT_EQ(dos::FindFirst("C:\\F\\DIR.WAV", 0).error, dos::kFileNotFound);
  e = dos::FindFirst("C:\\F\\DIR.WAV", dos::faAnyFile);
  EXPECT_EQ(e.error, 0);
  EXPECT_EQ(e.value.attr, faDirectory);
  // Even with every kind asked for, a missing name and a pattern without matches give
  // kFileNotFound, and a missing folder gives kPathNotFound.
  EXPECT_EQ(dos::FindFirst("C:\\F\\MISSING.WAV", dos::faAnyFile).error, dos::kFileNotFound);
  EXPECT_EQ(dos::FindFirst("C:\\F\\*.MP3", dos::faAnyFile).error, dos::kFileNotFound);
  EXPECT_EQ(dos::FindFirst("C:\\NODIR\\X.WAV", dos::faAnyFile).error, dos::kPathNotFound);
}

}  // namespace
