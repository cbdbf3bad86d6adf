// Files with DOS semantics: share locks, creation, replacements, renames and
// deletes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/dos/Dos.h"
#include "platform/dos/Files.h"
#include "platform/dos/Internal.h"
#include "platform/dos/Leftovers.h"
#include "tests/dos/DosTestUtil.h"
#include "tests/support/FuseMount.h"
#include "tests/support/TempDrives.h"

namespace {

namespace fs = std::filesystem;

// The descriptor usually sits at the end after a write, so it is moved to the start first and the
// whole file comes back wherever it stood. It is left at the end again. A read error ends the loop
// like the end of the file and returns what was read so far.
std::string ReadFd(int fd) {
  std::string out;
  char buf[256];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  return out;
}

// The error of a result; its descriptor goes to `fd`.
dos::ErrorCode Into(int& fd, const dos::Result<int>& result) {
  // The value is stored for a failed result too, so a test can check what a refusal hands back and
  // a stale descriptor from an earlier step does not linger in the variable.
  fd = result.value;
  return result.error;
}

// A short write counts as a failure. The ASSERT returns from this helper alone: the test is marked
// as failed, but its body runs on.
void WriteFd(int fd, const std::string& s) {
  ASSERT_EQ(write(fd, s.data(), s.size()), ssize_t(s.size()));
}

// The iterator gives entries in no set order, so they are sorted by byte value and two listings
// can be compared with ==. Names with a leading dot are included and come before letters, and
// capitals come before small letters; expected lists in the tests must be written in that order.
std::vector<std::string> HostNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

constexpr const char* kDrives = "c=fixed,{root}/c\nd=fixed,{root}/d\n";

// C:\S with a file, a hard and a symbolic link to it, a long-named file and
// a folder; an empty drive d.
void Populate(const testsupport::TempDrives& world) {
  // Drive d gets no file, so its folder has to be made explicitly.
  world.MakeDir("d");
  world.WriteFile("c/s/Ding.wav", "original");
  world.WriteFile("c/s/My Drum Loop.wav", "loop");
  // The hard link is a second entry for the same inode, while the symbolic link below holds just
  // the relative name Ding.wav, which resolves in its own folder. Tests use the pair to tell
  // checks on the file from checks on its name.
  ASSERT_EQ(link(world.Host("c/s/Ding.wav").c_str(), world.Host("c/s/hard.wav").c_str()), 0);
  ASSERT_EQ(symlink("Ding.wav", world.Host("c/s/soft.wav").c_str()), 0);
  world.MakeDir("c/s/sub");
  // Relative DOS paths such as s\ding.wav start from here.
  world.StartIn("c");
}

// The names of a host folder that begin with a dot: what a replacement
// might leave behind.
std::vector<std::string> HiddenNames(const std::string& dir) {
  // An unnamed file has no entry to list, so this shows leftovers of the hidden sibling kind. An
  // empty result after a commit or a refusal means the folder was tidied.
  std::vector<std::string> hidden;
  for (const std::string& n : HostNames(dir))
    if (n[0] == '.') hidden.push_back(n);
  return hidden;
}

// Gtest builds a new fixture object for each test, so every test starts with a freshly populated
// world and may change or delete its files without affecting the next.
class DosFiles : public ::testing::Test {
 protected:
  testsupport::TempDrives world{kDrives};
  // Gtest skips the test body after a fatal failure in SetUp, so a link that Populate could not
  // make stops the test here instead of causing misleading failures later.
  void SetUp() override { Populate(world); }
};

// The hold belongs to the file, not to the path it was opened by. It is taken through one name and
// then tried through others, for each way of writing, replacing or deleting.
TEST_F(DosFiles, AFileHeldAgainstWritersCannotBeWrittenUnderAnyName) {
  int held = -1;
  ASSERT_EQ(Into(held, dos::OpenFile("C:\\S\\DING.WAV", dos::kRead | dos::kShareDenyWrite)), 0);
  EXPECT_TRUE(dos::IsHeldAgainstWriters(world.Host("c/s/Ding.wav")));
  EXPECT_TRUE(dos::IsHeldAgainstWriters(world.Host("c/s/hard.wav")));
  // The same file six ways: as listed, in lower case, by the hard link, by the symbolic link,
  // through a parent step, and relative to the current folder. A check that compared path strings
  // would miss most of them.
  const char* names[] = {"C:\\S\\DING.WAV", "c:\\s\\ding.wav",          "C:\\S\\HARD.WAV",
                         "C:\\S\\SOFT.WAV", "C:\\S\\SUB\\..\\DING.WAV", "s\\ding.wav"};
  for (const char* name : names) {
    int fd = -1;
    EXPECT_EQ(Into(fd, dos::CreateFile(name)), dos::kAccessDenied) << name;
    // A refused call must hand back -1, so that a caller has no descriptor to close or to write to
    // by mistake.
    EXPECT_EQ(fd, -1) << name;
    EXPECT_EQ(Into(fd, dos::CreateReplacement(name)), dos::kAccessDenied) << name;
    EXPECT_EQ(Into(fd, dos::OpenFile(name, dos::kWrite)), dos::kAccessDenied) << name;
    EXPECT_EQ(Into(fd, dos::OpenFile(name, dos::kReadWrite)), dos::kAccessDenied) << name;
    EXPECT_EQ(dos::DeleteEntry(name), dos::kAccessDenied) << name;
  }
  // Readers are welcome.
  int reader = -1;
  // Denying writers leaves reading open, here through the hard link while the first descriptor is
  // still held.
  ASSERT_EQ(Into(reader, dos::OpenFile("C:\\S\\HARD.WAV", dos::kRead)), 0);
  EXPECT_EQ(ReadFd(reader), "original");
  EXPECT_EQ(dos::CloseFile(reader), 0);
  // A create truncates, so finding the old bytes after all those refused creates shows that the
  // refusal comes before the file is touched.
  EXPECT_EQ(world.ReadFile("c/s/Ding.wav"), "original");

  ASSERT_EQ(dos::CloseFile(held), 0);
  EXPECT_FALSE(dos::IsHeldAgainstWriters(world.Host("c/s/Ding.wav")));
  int fd = -1;
  // Once the holder has closed, the same kind of create succeeds. Going through the symbolic link
  // it truncates and fills Ding.wav, the file the link points at.
  ASSERT_EQ(Into(fd, dos::CreateFile("C:\\S\\SOFT.WAV")), 0);
  WriteFd(fd, "new");
  EXPECT_EQ(dos::CloseFile(fd), 0);
  EXPECT_EQ(world.ReadFile("c/s/Ding.wav"), "new");
}

// The long host name is reached in C:\S by a generated alias, so the test asks for that alias
// instead of spelling it out. The hold is taken through a link in another folder, which means the
// two paths share neither folder nor name.
TEST_F(DosFiles, ALongNamedFileHeldAgainstWritersIsRefusedUnderItsAlias) {
  const std::string alias = dostest::DosNameOf(world.Host("c/s"), "My Drum Loop.wav");
  world.MakeDir("c/t");
  ASSERT_EQ(symlink(world.Host("c/s/My Drum Loop.wav").c_str(), world.Host("c/t/link.wav").c_str()),
            0);
  int held = -1, fd = -1;
  ASSERT_EQ(Into(held, dos::OpenFile("C:\\T\\LINK.WAV", dos::kRead | dos::kShareDenyWrite)), 0);
  EXPECT_EQ(Into(fd, dos::CreateFile("C:\\S\\" + alias)), dos::kAccessDenied);
  EXPECT_EQ(Into(fd, dos::CreateFile("c:\\t\\..\\s\\" + dostest::Lower(alias))),
            dos::kAccessDenied);
  // A rename writes no data, yet it is refused as well while the file is held, even though the
  // target name is free.
  EXPECT_EQ(dos::RenameEntry("C:\\S\\" + alias, "C:\\S\\LOOP.WAV"), dos::kAccessDenied);
  ASSERT_EQ(dos::CloseFile(held), 0);
  EXPECT_EQ(world.ReadFile("c/s/My Drum Loop.wav"), "loop");
}

// The reverse order of the hold tests: the writer is there first, so it is the request to deny
// writers that must fail. Using the hard link for the second open makes the conflict depend on the
// file and not on its name.
TEST_F(DosFiles, AFileOpenForWritingCannotBeHeldAgainstWriters) {
  int writer = -1, fd = -1;
  ASSERT_EQ(Into(writer, dos::OpenFile("C:\\S\\DING.WAV", dos::kWrite)), 0);
  EXPECT_EQ(Into(fd, dos::OpenFile("C:\\S\\HARD.WAV", dos::kRead | dos::kShareDenyWrite)),
            dos::kAccessDenied);
  ASSERT_EQ(dos::CloseFile(writer), 0);
  // The identical request succeeds once the writer is closed, which shows that the writer caused
  // the refusal.
  ASSERT_EQ(Into(fd, dos::OpenFile("C:\\S\\HARD.WAV", dos::kRead | dos::kShareDenyWrite)), 0);
  EXPECT_EQ(dos::CloseFile(fd), 0);
}

TEST_F(DosFiles, CreateRefusesReadOnlyFilesAndDirectories) {
  // WriteFile returns the host path, which goes straight to MakeReadOnly.
  dostest::MakeReadOnly(world.WriteFile("c/s/ro.wav", "keep"));
  int fd = -1;
  EXPECT_EQ(Into(fd, dos::CreateFile("C:\\S\\RO.WAV")), dos::kAccessDenied);
  EXPECT_EQ(Into(fd, dos::CreateReplacement("C:\\S\\RO.WAV")), dos::kAccessDenied);
  EXPECT_EQ(Into(fd, dos::OpenFile("C:\\S\\RO.WAV", dos::kWrite)), dos::kAccessDenied);
  // A folder is refused as access denied even for reading. The last two checks keep apart a
  // missing file in an existing folder, which is file not found, and a missing folder, which is
  // path not found.
  EXPECT_EQ(Into(fd, dos::CreateFile("C:\\S\\SUB")), dos::kAccessDenied);
  EXPECT_EQ(Into(fd, dos::OpenFile("C:\\S\\SUB", dos::kRead)), dos::kAccessDenied);
  EXPECT_EQ(world.ReadFile("c/s/ro.wav"), "keep");
  EXPECT_EQ(Into(fd, dos::OpenFile("C:\\S\\MISSING.WAV", dos::kRead)), dos::kFileNotFound);
  EXPECT_EQ(Into(fd, dos::CreateFile("C:\\NODIR\\X.WAV")), dos::kPathNotFound);
}

// An existing entry is matched without regard to case and keeps its host spelling: creating
// DING.WAV empties Ding.wav and adds no second file. A name that is not there yet is made with the
// spelling given, so New.wav stays New.wav.
TEST_F(DosFiles, CreateTruncatesOrMakesTheNameAsGiven) {
  int fd = -1;
  ASSERT_EQ(Into(fd, dos::CreateFile("c:\\s\\DING.WAV")), 0);
  WriteFd(fd, "x");
  ASSERT_EQ(dos::CloseFile(fd), 0);
  EXPECT_EQ(world.ReadFile("c/s/Ding.wav"), "x");
  ASSERT_EQ(Into(fd, dos::CreateFile("c:\\s\\New.wav")), 0);
  ASSERT_EQ(dos::CloseFile(fd), 0);
  EXPECT_TRUE(world.Exists("c/s/New.wav"));
}

// Runs `test` with replacements made as unnamed files and, as where the file
// system has none, as hidden siblings; each in a world of its own.
void ForEachReplacementKind(
    const std::function<void(const testsupport::TempDrives& world, bool named)>& test) {
  // The world is built inside the loop, so files left by the first kind cannot influence the
  // second. The trace adds the kind to any failure message, since both runs execute the same
  // lines.
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "hidden sibling" : "unnamed file");
    testsupport::TempDrives world{kDrives};
    Populate(world);
    // The switch is global to the process, so it is set after the world is ready and put back
    // after the callback. An ASSERT that fails in the callback returns from the callback alone, so
    // the reset below still runs and later tests are not left with the wrong kind.
    dos::testing::ForceNamedReplacements(named);
    test(world, named);
    dos::testing::ForceNamedReplacements(false);
  }
}

// Walks one target through the three ways a replacement can end: commit, abandon and a plain
// close. After each, the folder listing must match the one taken at the start, apart from a file
// made on purpose.
TEST(DosReplacements, AReplacementTakesTheTargetsPlaceOnlyWhenCommitted) {
  ForEachReplacementKind([](const testsupport::TempDrives& world, bool named) {
    // The data arrives in a new file, which would bring its own permissions. Setting 0640
    // beforehand lets the test see that the commit carries the old mode over.
    chmod(world.Host("c/s/Ding.wav").c_str(), 0640);
    const auto before = HostNames(world.Host("c/s"));
    int fd = -1;
    ASSERT_EQ(Into(fd, dos::CreateReplacement("C:\\S\\DING.WAV")), 0);
    WriteFd(fd, "replacement");
    // Until the commit, readers of the target see the old bytes, whatever has been written to the
    // replacement.
    EXPECT_EQ(world.ReadFile("c/s/Ding.wav"), "original");
    auto names = HostNames(world.Host("c/s"));
    // Calling rfind with position 0 tests for a prefix: the sibling of Ding.wav must begin with
    // .Ding.wav~ and also pass the general shape check that the cleanup of leftovers depends on.
    auto temp = std::find_if(names.begin(), names.end(), [](const std::string& n) {
      return n.rfind(".Ding.wav~", 0) == 0 && dos::detail::IsReplacementSiblingName(n);
    });
    if (named)
      ASSERT_NE(temp, names.end()) << "a hidden sibling holds the data";
    else
      EXPECT_EQ(names, before) << "the data has no name yet";
    // The commit ends the descriptor's use, as an abandon does: neither is followed by CloseFile,
    // and the variable is reused for the next replacement.
    ASSERT_EQ(dos::CommitReplacement(fd), 0);
    EXPECT_EQ(world.ReadFile("c/s/Ding.wav"), "replacement");
    EXPECT_EQ(HostNames(world.Host("c/s")), before);
    struct stat st;
    ASSERT_EQ(stat(world.Host("c/s/Ding.wav").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the target keeps its permissions";

    // Abandoning must drop the data in both kinds: the target keeps the bytes of the last commit
    // and no sibling remains in the folder.
    ASSERT_EQ(Into(fd, dos::CreateReplacement("C:\\S\\DING.WAV")), 0);
    WriteFd(fd, "abandoned");
    ASSERT_EQ(dos::AbandonReplacement(fd), 0);
    EXPECT_EQ(world.ReadFile("c/s/Ding.wav"), "replacement");
    EXPECT_EQ(HostNames(world.Host("c/s")), before);

    // A new target appears only on commit, under the name given.
    ASSERT_EQ(Into(fd, dos::CreateReplacement("C:\\S\\Fresh.WAV")), 0);
    WriteFd(fd, "fresh");
    EXPECT_FALSE(world.Exists("c/s/Fresh.WAV"));
    ASSERT_EQ(dos::CommitReplacement(fd), 0);
    EXPECT_EQ(world.ReadFile("c/s/Fresh.WAV"), "fresh");

    // Closed without a commit, a replacement leaves the target as it was.
    ASSERT_EQ(Into(fd, dos::CreateReplacement("C:\\S\\DING.WAV")), 0);
    WriteFd(fd, "dropped");
    ASSERT_EQ(dos::CloseFile(fd), 0);
    EXPECT_EQ(world.ReadFile("c/s/Ding.wav"), "replacement");
    // Fresh.WAV from the step above is the one name that should have been added. It is taken out
    // so that the rest can be compared with the listing from the start, which would also reveal a
    // sibling left by the plain close.
    names = HostNames(world.Host("c/s"));
    EXPECT_EQ(std::count(names.begin(), names.end(), "Fresh.WAV"), 1);
    names.erase(std::find(names.begin(), names.end(), "Fresh.WAV"));
    EXPECT_EQ(names, before);
  });
}

// A name that uses all of a host name can still be replaced and made.
TEST(DosReplacements, TheLongestHostNamesAreReplacedAndMade) {
  ForEachReplacementKind([](const testsupport::TempDrives& world, bool) {
    // A host name may hold 255 bytes on the usual Linux file systems, so a sibling name built from
    // the whole target plus a dot and an ending would not fit. The hidden sibling run passes only
    // if the target's part is shortened, while the committed file still gets the full name.
    const std::string longest(255, 'x');
    world.WriteFile("c/s/" + longest, "old");
    const std::string alias = dostest::DosNameOf(world.Host("c/s"), longest);
    const auto before = HostNames(world.Host("c/s"));
    int fd = -1;
    ASSERT_EQ(Into(fd, dos::CreateReplacement("C:\\S\\" + alias)), 0);
    WriteFd(fd, "new");
    ASSERT_EQ(dos::CommitReplacement(fd), 0);
    EXPECT_EQ(world.ReadFile("c/s/" + longest), "new");
    EXPECT_EQ(HostNames(world.Host("c/s")), before);

    // A copy into another folder carries the whole name there.
    world.MakeDir("c/t");
    // The second argument is a folder, not a file name. The alias merely picks the source; the
    // name of the new file comes from the source's host name.
    ASSERT_EQ(Into(fd, dos::CreateCopyReplacement("C:\\S\\" + alias, "C:\\T")), 0);
    // The caller supplies the bytes. Writing something other than the source's content shows that
    // the source lends its name here, not its data.
    WriteFd(fd, "made");
    ASSERT_EQ(dos::CommitReplacement(fd), 0);
    EXPECT_EQ(HostNames(world.Host("c/t")), std::vector<std::string>{longest});
    EXPECT_EQ(world.ReadFile("c/t/" + longest), "made");
  });
}

// A file that appears under the new name while the replacement is written
// is kept, and the commit fails.
TEST(DosReplacements, ANewNameTakenMeanwhileIsKept) {
  ForEachReplacementKind([](const testsupport::TempDrives& world, bool) {
    int fd = -1;
    ASSERT_EQ(Into(fd, dos::CreateReplacement("C:\\S\\Fresh.WAV")), 0);
    WriteFd(fd, "late");
    // The file is made directly on the host after the name was found free, so the check at the
    // beginning cannot catch it. The commit itself has to take the name without overwriting what
    // is there.
    world.WriteFile("c/s/Fresh.WAV", "first");
    EXPECT_EQ(dos::CommitReplacement(fd), dos::kAccessDenied);
    EXPECT_EQ(world.ReadFile("c/s/Fresh.WAV"), "first");
    // A failed commit also removes its sibling, so the caller has nothing left to abandon.
    EXPECT_EQ(HiddenNames(world.Host("c/s")), std::vector<std::string>{});
  });
}

// At the beginning nobody holds the target, so CreateReplacement succeeds. The hold comes later
// and through the hard link, so the commit must repeat the check, and on the file instead of the
// name.
TEST(DosReplacements, AReplacementIsRefusedAtCommitWhenTheTargetIsHeldMeanwhile) {
  ForEachReplacementKind([](const testsupport::TempDrives& world, bool) {
    int fd = -1, held = -1;
    ASSERT_EQ(Into(fd, dos::CreateReplacement("C:\\S\\DING.WAV")), 0);
    WriteFd(fd, "late");
    ASSERT_EQ(Into(held, dos::OpenFile("C:\\S\\HARD.WAV", dos::kRead | dos::kShareDenyWrite)), 0);
    EXPECT_EQ(dos::CommitReplacement(fd), dos::kAccessDenied);
    ASSERT_EQ(dos::CloseFile(held), 0);
    EXPECT_EQ(world.ReadFile("c/s/Ding.wav"), "original");
    EXPECT_EQ(HiddenNames(world.Host("c/s")), std::vector<std::string>{});
  });
}

// --- Symbolic links at a replacement's target ------------------------------

bool IsLink(const std::string& host) {
  // lstat looks at the entry itself, where stat would follow the link and report the file behind
  // it. A missing entry gives false as well.
  struct stat st;
  return lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A copy replaces the link; a settings file kept as a link is written
// through it. Either way the read-only and held checks judge the file the
// link points at.
TEST(DosReplacements, ALinkIsReplacedOrWrittenThroughAsTheCallerChooses) {
  ForEachReplacementKind([](const testsupport::TempDrives& world, bool) {
    const std::string link = world.Host("c/s/soft.wav");
    // The source has the same name as the link, so a copy into C:\S lands exactly on the link.
    world.WriteFile("c/t/soft.wav", "copied");
    struct Case {
      const char* label;
      // Kept as a function because the replacement may begin only after the loop has put the link
      // and its target back. Calling it while the table is built would act on the state before
      // that.
      std::function<dos::Result<int>()> begin;
      bool linkStays;
    };
    const Case cases[] = {
        {"replacing the link",
         [] { return dos::CreateReplacement("C:\\S\\SOFT.WAV", dos::TargetLink::kReplace); },
         false},
        {"a copy into the link's folder",
         [] { return dos::CreateCopyReplacement("C:\\T\\SOFT.WAV", "C:\\S"); }, false},
        {"writing through the link (the default)",
         [] { return dos::CreateReplacement("C:\\S\\SOFT.WAV"); }, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label);
      // This removes the link and not the file behind it, and does not mind if an earlier case
      // turned the link into an ordinary file. Link and target are then rebuilt so that every case
      // starts alike.
      fs::remove(link);
      ASSERT_EQ(symlink("Ding.wav", link.c_str()), 0);
      world.WriteFile("c/s/Ding.wav", "original");
      int fd = -1;
      ASSERT_EQ(Into(fd, c.begin()), 0);
      WriteFd(fd, "new");
      ASSERT_EQ(dos::CommitReplacement(fd), 0);
      // When the link is replaced, soft.wav becomes a plain file holding "new" and Ding.wav still
      // holds "original". When it is written through, soft.wav is still a link, so both names read
      // "new".
      EXPECT_EQ(IsLink(link), c.linkStays);
      EXPECT_EQ(world.ReadFile("c/s/soft.wav"), "new");
      EXPECT_EQ(world.ReadFile("c/s/Ding.wav"), c.linkStays ? "new" : "original");
      EXPECT_EQ(HiddenNames(world.Host("c/s")), std::vector<std::string>{});
    }

    // A link to a read-only file refuses a copy, as DOS refuses creating over
    // a read-only entry; a dangling link is replaced by a copy and refused
    // where it would be written through.
    fs::remove(link);
    // The link itself is not read-only; the file behind it is. Refusing both calls that would
    // merely replace the link shows that the check follows it.
    ASSERT_EQ(symlink("ro.wav", link.c_str()), 0);
    dostest::MakeReadOnly(world.WriteFile("c/s/ro.wav", "keep"));
    int fd = -1;
    EXPECT_EQ(Into(fd, dos::CreateReplacement("C:\\S\\SOFT.WAV", dos::TargetLink::kReplace)),
              dos::kAccessDenied);
    EXPECT_EQ(Into(fd, dos::CreateCopyReplacement("C:\\T\\SOFT.WAV", "C:\\S")), dos::kAccessDenied);
    EXPECT_EQ(world.ReadFile("c/s/ro.wav"), "keep");
    fs::remove(link);
    // Nothing is behind this link. Writing through it would have to create nowhere.wav, which is
    // refused, while a copy needs just the link's own entry. The last check confirms that the copy
    // did not create the missing file.
    ASSERT_EQ(symlink("nowhere.wav", link.c_str()), 0);
    EXPECT_EQ(Into(fd, dos::CreateReplacement("C:\\S\\SOFT.WAV")), dos::kAccessDenied);
    ASSERT_EQ(Into(fd, dos::CreateCopyReplacement("C:\\T\\SOFT.WAV", "C:\\S")), 0);
    WriteFd(fd, "copied");
    ASSERT_EQ(dos::CommitReplacement(fd), 0);
    EXPECT_FALSE(IsLink(link));
    EXPECT_EQ(world.ReadFile("c/s/soft.wav"), "copied");
    EXPECT_FALSE(world.Exists("c/s/nowhere.wav"));
  });
}

// --- The name a copy takes --------------------------------------------------

// Two long names that share an alias, each alone in its folder.
constexpr const char* kKick022 = "Kick 022.wav";
constexpr const char* kKick695 = "Kick 695.wav";

// Later tests write KICK~DEJ.WAV as a literal and rely on both names leading to it. If the alias
// function changes, this test fails too and points to the cause, and a new pair with a common
// alias is needed.
TEST(DosCopyReplacements, TheKickPairShareAnAlias) {
  EXPECT_EQ(dos::detail::AliasOf(kKick022, dos::detail::kNarrowestHash, 0), "KICK~DEJ.WAV");
  EXPECT_EQ(dos::detail::AliasOf(kKick695, dos::detail::kNarrowestHash, 0), "KICK~DEJ.WAV");
}

// A copy into a folder replaces the entry that has the source's host name,
// else the one listed under the source's DOS name, and the result carries
// the source's host name byte for byte.
TEST(DosCopyReplacements, TheCopyCarriesTheSourcesHostName) {
  struct Case {
    const char* label;
    const char* source;               // in c/a
    std::vector<std::string> there;   // in c/b first, each holding "old <name>"
    std::vector<std::string> after;   // the names of c/b after the copy
    bool lookAtAThirdFolder = false;  // c/c holds the other Kick, listed first
  };
  // Take the first case: the folder holds Kick 695.wav, listed as KICK~DEJ.WAV. The source Kick
  // 022.wav has the same alias, so its copy replaces that entry and the folder ends with Kick
  // 022.wav alone. In the third case both are there, the exact host name decides, and Kick 695.wav
  // keeps its old content.
  const Case cases[] = {
      {"the other of a pair sharing the alias", kKick022, {kKick695}, {kKick022}},
      {"another case of the name", "ding.wav", {"DING.WAV"}, {"ding.wav"}},
      {"an entry of the very host name wins over the alias",
       kKick022,
       {kKick695, kKick022},
       {kKick022, kKick695}},
      {"an empty folder", kKick022, {}, {kKick022}},
      {"an empty folder after a third folder was listed", kKick022, {}, {kKick022}, true},
      {"an 8.3 name next to another", "Kick.wav", {"Snare.wav"}, {"Kick.wav", "Snare.wav"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ForEachReplacementKind([&](const testsupport::TempDrives& world, bool) {
      world.WriteFile(std::string("c/a/") + c.source, "new");
      world.MakeDir("c/b");
      for (const std::string& name : c.there) world.WriteFile("c/b/" + name, "old " + name);
      if (c.lookAtAThirdFolder) {
        // Listing a third folder first ties the alias KICK~DEJ.WAV to the other Kick. A copy that
        // took its name from what that alias last meant, instead of from the source's own entry,
        // would come out as Kick 695.wav.
        world.WriteFile(std::string("c/c/") + kKick695, "third");
        EXPECT_EQ(dostest::FoundNames("C:\\C\\*.*", 0), std::vector<std::string>{"KICK~DEJ.WAV"});
      }
      const std::string source = "C:\\A\\" + dostest::DosNameOf(world.Host("c/a"), c.source);
      int fd = -1;
      ASSERT_EQ(Into(fd, dos::CreateCopyReplacement(source, "C:\\B")), 0);
      WriteFd(fd, "new");
      ASSERT_EQ(dos::CommitReplacement(fd), 0);
      // HostNames sorts, so the expected names in the table are in sorted order too. Being the
      // full listing, it also catches an entry that should have gone and a sibling left behind.
      EXPECT_EQ(HostNames(world.Host("c/b")), c.after);
      EXPECT_EQ(world.ReadFile(std::string("c/b/") + c.source), "new");
      // Neighbours must keep both their names and their content; each was filled with its own
      // name, so a mix-up would show.
      for (const std::string& name : c.after)
        if (name != c.source) {
          EXPECT_EQ(world.ReadFile("c/b/" + name), "old " + name);
        }
    });
  }
}

// The new name comes first and the entry it replaces goes after: where the
// new name cannot be had, the replaced entry is still there.
TEST(DosCopyReplacements, TheReplacedEntryGoesOnlyOnceTheNewNameIsThere) {
  ForEachReplacementKind([](const testsupport::TempDrives& world, bool) {
    world.WriteFile(std::string("c/a/") + kKick022, "new");
    world.WriteFile(std::string("c/b/") + kKick695, "old");
    int fd = -1;
    ASSERT_EQ(Into(fd, dos::CreateCopyReplacement("C:\\A\\KICK~DEJ.WAV", "C:\\B")), 0);
    WriteFd(fd, "new");
    // The new name is taken after the replacement began, so the commit fails at the point of
    // naming. Had Kick 695.wav been removed first, the folder would have lost it without gaining
    // the copy.
    world.WriteFile(std::string("c/b/") + kKick022, "meanwhile");
    EXPECT_EQ(dos::CommitReplacement(fd), dos::kAccessDenied);
    EXPECT_EQ(HostNames(world.Host("c/b")), (std::vector<std::string>{kKick022, kKick695}));
    EXPECT_EQ(world.ReadFile(std::string("c/b/") + kKick695), "old");
    EXPECT_EQ(world.ReadFile(std::string("c/b/") + kKick022), "meanwhile");
  });
}

// The checks of a create apply to the entry a copy replaces under another
// name, and the copy onto the source itself is refused.
TEST(DosCopyReplacements, TheEntryReplacedUnderAnotherNameIsCheckedAsACreateWould) {
  ForEachReplacementKind([](const testsupport::TempDrives& world, bool) {
    world.WriteFile(std::string("c/a/") + kKick022, "new");
    // The read-only entry does not have the source's host name, but it is the one the copy would
    // replace through the common alias, so its read-only state must refuse the copy.
    dostest::MakeReadOnly(world.WriteFile(std::string("c/b/") + kKick695, "old"));
    int fd = -1;
    EXPECT_EQ(Into(fd, dos::CreateCopyReplacement("C:\\A\\KICK~DEJ.WAV", "C:\\B")),
              dos::kAccessDenied);
    int held = -1;
    // The source is held the way a copying program might hold it while reading. Copying into its
    // own folder makes source and target the same file, so the hold refuses the copy.
    ASSERT_EQ(Into(held, dos::OpenFile("C:\\A\\KICK~DEJ.WAV", dos::kRead | dos::kShareDenyWrite)),
              0);
    EXPECT_EQ(Into(fd, dos::CreateCopyReplacement("C:\\A\\KICK~DEJ.WAV", "C:\\A")),
              dos::kAccessDenied);
    EXPECT_EQ(dos::CloseFile(held), 0);
    // With the source present, a missing target folder is path not found; with the folder present,
    // a missing source is file not found.
    EXPECT_EQ(Into(fd, dos::CreateCopyReplacement("C:\\A\\KICK~DEJ.WAV", "C:\\NODIR")),
              dos::kPathNotFound);
    EXPECT_EQ(Into(fd, dos::CreateCopyReplacement("C:\\A\\NONE.WAV", "C:\\B")), dos::kFileNotFound);
    // The full listings include hidden names, so they show that none of the refused calls left a
    // sibling in either folder.
    EXPECT_EQ(HostNames(world.Host("c/b")), std::vector<std::string>{kKick695});
    EXPECT_EQ(HostNames(world.Host("c/a")), std::vector<std::string>{kKick022});
  });
}

// --- Siblings left by a writer that died -------------------------------------

TEST(DosReplacementSiblings, AreHiddenFitInAHostNameAndAreKnownByTheirShape) {
  // The targets cover a short name, one that fills a host name, one of two-byte characters that
  // reaches 244 bytes with its extension, and one that already begins with a dot. The long ones
  // force the target's part to be shortened.
  const std::string longest(255, 'x');
  std::string utf8;
  while (utf8.size() < 240) utf8 += "\xc3\xa9";  // "é", two bytes each
  for (const std::string& target :
       {std::string("Ding.wav"), longest, utf8 + ".wav", std::string(".hidden")}) {
    const std::string name = dos::detail::NewReplacementSiblingName(target);
    EXPECT_EQ(name[0], '.') << name;
    EXPECT_LE(name.size(), 255u) << name;
    EXPECT_TRUE(dos::detail::IsReplacementSiblingName(name)) << name;
    EXPECT_EQ(name.rfind("." + target.substr(0, 150), 0), 0u) << "the target's name shows";
    // The search starts past the part of the target that must show. For Ding.wav, 8 bytes long, it
    // starts at index 9, just after the dot and the name, where the tilde is.
    const size_t cut = name.find('~', 1 + std::min<size_t>(target.size(), 150));
    ASSERT_NE(cut, std::string::npos);
    // A byte whose top two bits are both set starts a multi-byte UTF-8 character. As the last byte
    // before the tilde it would mean that its character was cut in half: "é" is C3 A9, so ending
    // on A9 is fine and ending on C3 is not.
    EXPECT_NE(static_cast<unsigned char>(name[cut - 1]) & 0xC0, 0xC0u) << "no cut sequence";
  }
  // Two replacements of the same target need different siblings, so the name must vary from call
  // to call.
  EXPECT_NE(dos::detail::NewReplacementSiblingName("a"),
            dos::detail::NewReplacementSiblingName("a"));
  // Each entry misses the shape in one respect. What counts is a leading dot, a target name that
  // is not empty, a tilde, eight letters or digits, and the exact ending with nothing after it.
  // Cleanup deletes by this shape, so a looser match could remove a user's file.
  const char* notSiblings[] = {
      "Ding.wav",
      ".Ding.wav.AbC12x",                   // an older program's temporary
      "Ding.wav~AbCdEf12.belvane-partial",  // not hidden
      ".~AbCdEf12.belvane-partial",         // no target's name
      ".Ding.wav~AbCdEf1.belvane-partial",  // seven letters
      ".Ding.wav~AbCd-f12.belvane-partial",
      ".Ding.wav-AbCdEf12.belvane-partial",
      ".Ding.wav~AbCdEf12.belvane-partial.txt",
      ".Ding.wav~AbCdEf12.belvane-part",
  };
  for (const char* name : notSiblings)
    EXPECT_FALSE(dos::detail::IsReplacementSiblingName(name)) << name;
  EXPECT_TRUE(dos::detail::IsReplacementSiblingName(".Ding.wav~AbCdEf12.belvane-partial"));
}

// A folder on each kind of file system the tests have: the local one, the
// tests' FUSE file system, FAT.
void ForEachFileSystem(const std::function<void(const std::string& folder)>& test) {
  {
    // Every block has its own scope, so its folder or mount is gone before the next one is set up,
    // and the trace names the file system in a failure.
    SCOPED_TRACE("local file system");
    testsupport::TempDrives world;
    test(world.MakeDir("c/f"));
  }
  {
    SCOPED_TRACE("FUSE");
    testsupport::FuseMount fuse;
    test(fuse.MountPoint());
  }
  {
    SCOPED_TRACE("FAT");
    testsupport::FatMount fat;
    test(fat.MountPoint());
  }
}

// Opens a file with a writer's lock, as a replacement holds its sibling.
int OpenLocked(const std::string& path) {
  // A write lock needs a descriptor open for writing, hence O_RDWR. O_CREAT lets the same helper
  // make the sibling and lock it.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // Zeroed fields matter: a start and length of 0 cover the whole file however far it grows, and
  // locks of the F_OFD kind require the pid field to be 0.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // An F_OFD lock belongs to the open file description and not to the process. It therefore
  // conflicts with a lock tried through another open in this same process, which a classic record
  // lock would not. The call does not wait: if somebody else has the lock, it fails and the helper
  // returns -1.
  if (fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Another process writing a sibling: it holds the lock until `release`
// closes its pipe.
class OtherWriter {
 public:
  // Two pipes keep the processes in step. The child reports on the first whether it got the lock,
  // and the constructor waits for that byte, so the lock is in place before a test goes on. The
  // second carries no data; its closing tells the child to end. If a pipe or the fork fails,
  // Locked() stays false.
  explicit OtherWriter(const std::string& path) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      // The child must drop its copy of the write end. While any copy is open, the read below
      // cannot see the end of the pipe, and the child would wait for itself.
      close(release[1]);
      const int fd = OpenLocked(path);
      const char c = fd >= 0 ? 'y' : 'n';
      // _exit ends the child without running exit handlers or flushing output buffers copied from
      // the test program, so nothing of the parent's is done twice.
      if (write(ready[1], &c, 1) != 1) _exit(3);
      char end;
      while (read(release[0], &end, 1) > 0) {
      }
      _exit(0);
    }
    // With the parent's copy of the write end closed, a child that dies before reporting gives an
    // end of file here instead of leaving the parent waiting.
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char c = 0;
    locked_ = read(ready[0], &c, 1) == 1 && c == 'y';
    close(ready[0]);
  }
  ~OtherWriter() {
    // The order matters: closing the pipe lets the child leave its loop, and its exit gives up the
    // lock. Waiting first would block for good, since the child would never see the pipe close.
    if (release_ >= 0) close(release_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool Locked() const { return locked_; }

 private:
  // These defaults describe a writer that never started, so the destructor skips both steps.
  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

// The folder gets one abandoned sibling next to everything the cleanup has to spare: siblings
// locked by this process and by another, a directory with a sibling's name, a temporary of a
// different shape and an ordinary file.
TEST(DosReplacementSiblings, OnlyThoseWhoseWriterIsGoneAreRemoved) {
  ForEachFileSystem([](const std::string& dir) {
    const std::string dead = ".Ding.wav~Dead0001.belvane-partial";
    const std::string mine = ".Ding.wav~Mine0001.belvane-partial";
    const std::string theirs = ".Ding.wav~Them0001.belvane-partial";
    const std::string folder = ".Ding.wav~Fold0001.belvane-partial";
    const std::string older = ".Ding.wav.AbC12x";
    // The temporary stream closes at the end of the statement, so the file exists with no lock and
    // no open descriptor, as after a writer's death.
    std::ofstream(dir + "/" + dead) << "left by a dead writer";
    std::ofstream(dir + "/" + older) << "not ours to judge";
    std::ofstream(dir + "/Ding.wav") << "the user's";
    ASSERT_EQ(mkdir((dir + "/" + folder).c_str(), 0755), 0);
    const int held = OpenLocked(dir + "/" + mine);
    ASSERT_GE(held, 0) << std::strerror(errno);
    OtherWriter other(dir + "/" + theirs);
    ASSERT_TRUE(other.Locked());

    dos::detail::RemoveAbandonedSiblings(dir);
    // Only the dead writer's file is missing. The order is by bytes: the older temporary has a dot
    // where the siblings have a tilde, so it comes first, and Ding.wav follows all names with a
    // leading dot.
    EXPECT_EQ(HostNames(dir), (std::vector<std::string>{older, folder, mine, theirs, "Ding.wav"}));
    close(held);
  });
}

// A replacement of this process that is still being written keeps its
// sibling through the next replacement's cleanup of the folder; one whose
// writer died is gone by then.
TEST(DosReplacements, TheNextReplacementRemovesADeadWritersSiblingOnly) {
  testsupport::TempDrives world{kDrives};
  Populate(world);
  // Unnamed files leave no entry to clean up or to spare, so the test needs hidden siblings.
  dos::testing::ForceNamedReplacements(true);
  int live = -1, next = -1;
  ASSERT_EQ(Into(live, dos::CreateReplacement("C:\\S\\DING.WAV")), 0);
  WriteFd(live, "live");
  const std::vector<std::string> liveSibling = HiddenNames(world.Host("c/s"));
  ASSERT_EQ(liveSibling.size(), 1u);
  // The dead sibling belongs to Other.wav, which is the target of neither replacement. Its removal
  // shows that the cleanup goes through the folder and not just through siblings of the file being
  // replaced.
  const std::string dead = dos::detail::NewReplacementSiblingName("Other.wav");
  world.WriteFile("c/s/" + dead, "dead");
  ASSERT_EQ(Into(next, dos::CreateReplacement("C:\\S\\Fresh.wav")), 0);
  // The cleanup has already happened when the second replacement began. Both were made as siblings
  // and still commit after the switch is turned off, so the switch matters at creation.
  dos::testing::ForceNamedReplacements(false);
  std::vector<std::string> hidden = HiddenNames(world.Host("c/s"));
  EXPECT_EQ(std::count(hidden.begin(), hidden.end(), dead), 0) << "the dead writer's went";
  EXPECT_EQ(std::count(hidden.begin(), hidden.end(), liveSibling[0]), 1) << "the live one stays";
  ASSERT_EQ(dos::CommitReplacement(live), 0);
  ASSERT_EQ(dos::CommitReplacement(next), 0);
  EXPECT_EQ(world.ReadFile("c/s/Ding.wav"), "live");
  EXPECT_EQ(HiddenNames(world.Host("c/s")), std::vector<std::string>{});

  // Written through a link, a replacement cleans the folder the link points
  // into, which no listing of the program need ever have read.
  dos::testing::ForceNamedReplacements(true);
  // This folder lies outside c and d, so it can be reached from the drives just through the link
  // made below.
  world.WriteFile("elsewhere/settings.ini", "old");
  world.WriteFile("elsewhere/" + dead, "dead");
  ASSERT_EQ(
      symlink(world.Host("elsewhere/settings.ini").c_str(), world.Host("c/s/link.ini").c_str()), 0);
  ASSERT_EQ(Into(next, dos::CreateReplacement("C:\\S\\LINK.INI")), 0);
  // One hidden name means two things: the dead sibling is gone, and the new one was placed beside
  // the link's target instead of beside the link in C:\S.
  EXPECT_EQ(HiddenNames(world.Host("elsewhere")).size(), 1u) << "its own sibling alone";
  WriteFd(next, "new");
  ASSERT_EQ(dos::CommitReplacement(next), 0);
  dos::testing::ForceNamedReplacements(false);
  EXPECT_EQ(world.ReadFile("elsewhere/settings.ini"), "new");
  EXPECT_EQ(HiddenNames(world.Host("elsewhere")), std::vector<std::string>{});
}

// Refusals come first, and both files are checked afterwards for untouched content. The renames
// that follow then start from a known state and build on one another.
TEST_F(DosFiles, RenameNeverReplacesAndNeverCrossesDrives) {
  world.WriteFile("c/s/other.wav", "other");
  // A host that tells case apart would accept ding.wav next to Ding.wav, so the second row needs a
  // comparison by DOS rules. The last row fails for the space in the target name and reports path
  // not found, although the folder exists.
  const struct {
    const char* label;
    const char* from;
    const char* to;
    int rc;
  } refused[] = {
      {"onto an existing file", "C:\\S\\DING.WAV", "C:\\S\\OTHER.WAV", dos::kAccessDenied},
      {"onto an existing file in another case", "C:\\S\\OTHER.WAV", "c:\\s\\ding.wav",
       dos::kAccessDenied},
      {"onto a directory", "C:\\S\\DING.WAV", "C:\\S\\SUB", dos::kAccessDenied},
      {"across drives", "C:\\S\\DING.WAV", "D:\\DING.WAV", dos::kNotSameDevice},
      {"missing source", "C:\\S\\NONE.WAV", "C:\\S\\X.WAV", dos::kFileNotFound},
      {"missing target directory", "C:\\S\\DING.WAV", "C:\\NODIR\\X.WAV", dos::kPathNotFound},
      {"invalid target name", "C:\\S\\DING.WAV", "C:\\S\\A B.WAV", dos::kPathNotFound},
  };
  for (const auto& c : refused) EXPECT_EQ(dos::RenameEntry(c.from, c.to), c.rc) << c.label;
  EXPECT_EQ(world.ReadFile("c/s/Ding.wav"), "original");
  EXPECT_EQ(world.ReadFile("c/s/other.wav"), "other");

  // A move between folders of the same drive is allowed, and the entry takes the spelling given,
  // Moved.Wav, without being folded to capitals.
  ASSERT_EQ(dos::RenameEntry("C:\\S\\OTHER.WAV", "C:\\S\\SUB\\Moved.Wav"), 0);
  EXPECT_EQ(world.ReadFile("c/s/sub/Moved.Wav"), "other");
  EXPECT_FALSE(world.Exists("c/s/other.wav"));
  // The same entry in another case takes the new case.
  ASSERT_EQ(dos::RenameEntry("C:\\S\\SUB\\MOVED.WAV", "C:\\S\\SUB\\moved.wav"), 0);
  // The listing holds one name, so the change of case was made on the entry itself and was not
  // refused because the target already existed.
  EXPECT_EQ(HostNames(world.Host("c/s/sub")), std::vector<std::string>{"moved.wav"});
  // Renaming an entry to its own alias changes nothing.
  const std::string own = dostest::DosNameOf(world.Host("c/s"), "My Drum Loop.wav");
  // Here source and target lead to one entry through its alias. The call succeeds, and the entry
  // must keep its long host name instead of being renamed to the alias.
  ASSERT_EQ(dos::RenameEntry("C:\\S\\" + own, "c:\\s\\" + dostest::Lower(own)), 0);
  EXPECT_EQ(world.ReadFile("c/s/My Drum Loop.wav"), "loop");
}

TEST_F(DosFiles, DeleteRefusesReadOnlyFilesAndDirectories) {
  dostest::MakeReadOnly(world.WriteFile("c/s/ro.wav", "keep"));
  EXPECT_EQ(dos::DeleteEntry("C:\\S\\RO.WAV"), dos::kAccessDenied);
  EXPECT_EQ(dos::DeleteEntry("C:\\S\\SUB"), dos::kAccessDenied);
  EXPECT_EQ(dos::DeleteEntry("C:\\S\\NONE.WAV"), dos::kFileNotFound);
  EXPECT_EQ(dos::DeleteEntry("C:\\NODIR\\NONE.WAV"), dos::kPathNotFound);
  // The root of a drive exists but is a folder, so it is refused like SUB and not reported as
  // missing.
  EXPECT_EQ(dos::DeleteEntry("C:\\"), dos::kAccessDenied);
  EXPECT_TRUE(world.Exists("c/s/ro.wav"));
  EXPECT_TRUE(world.Exists("c/s/sub"));
  ASSERT_EQ(dos::DeleteEntry("c:\\s\\ding.wav"), 0);
  EXPECT_FALSE(world.Exists("c/s/Ding.wav"));
  // Deleting removes one entry; the inode stays as long as another name refers to it.
  EXPECT_EQ(world.ReadFile("c/s/hard.wav"), "original") << "a hard link keeps the data";
  // Deleting a symbolic link removes the link, not what it points at.
  ASSERT_EQ(dos::DeleteEntry("C:\\S\\SOFT.WAV"), 0);
  // Ding.wav was deleted above, so the link pointed at nothing by then. Deleting it still works
  // because the entry itself is removed without following it.
  EXPECT_FALSE(world.Exists("c/s/soft.wav"));
  EXPECT_TRUE(world.Exists("c/s/hard.wav"));
}

TEST(DosErrorText, NamesTheKnownCodesAndNumbersTheRest) {
  // The first eight codes have wording of their own. The others, zero and a negative one included,
  // fall back to "I/O error" and the number, so a caller gets a usable text for a code that has no
  // wording.
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {2, "File not found"},      {3, "Invalid filename"},
      {4, "Too many open files"}, {5, "File access denied"},
      {15, "Invalid drive"},      {100, "Read beyond end of file"},
      {101, "Disk full"},         {106, "Invalid numeric input"},
      {17, "I/O error 17"},       {21, "I/O error 21"},
      {0, "I/O error 0"},         {-1, "I/O error -1"},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::ErrorText(c.code), c.text) << c.code;
}

}  // namespace
