// What the drive selector, the directory list and the file list show, read
// from small folder trees mapped as drives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dos/AsciiText.h"
#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/filectrl_model/FileCtrlModel.h"
#include "tests/support/FuseMount.h"
#include "tests/support/TempDrives.h"

namespace fc = filectrl_model;
using Names = std::vector<std::string>;

namespace {

// --- File names ----------------------------------------------------------------

class FileCtrlNamesTest : public ::testing::Test {
 protected:
  // Fills one folder with a file of each kind the list must show or leave out. The expected lists
  // below are written against exactly these names, so a file added here changes several of them.
  FileCtrlNamesTest() {
    drives_.WriteFile("c/sounds/Beta.WAV", "b");
    drives_.WriteFile("c/sounds/alpha.wav", "a");
    chmod(drives_.WriteFile("c/sounds/gamma.wav", "g").c_str(), 0444);  // read-only
    drives_.WriteFile("c/sounds/.secret.wav", "h");                     // hidden
    mkfifo(drives_.Host("c/sounds/pipe.wav").c_str(), 0644);            // system
    // Nothing creates c/gone.wav, which is what leaves this link dangling.
    EXPECT_EQ(0, symlink(drives_.Host("c/gone.wav").c_str(),
                         drives_.Host("c/sounds/dangle.wav").c_str()));  // dangling: system
    EXPECT_EQ(0,
              symlink(drives_.Host("c/sounds/alpha.wav").c_str(),
                      drives_.Host("c/sounds/link.wav").c_str()));  // a link to a file is that file
    // The name matches *.wav on purpose: matching the mask must not be enough to get a directory
    // listed.
    drives_.MakeDir("c/sounds/folder.wav");                         // a directory
    drives_.WriteFile("c/sounds/notes.txt", "t");
    drives_.WriteFile("c/sounds/zulu.mid", "z");
  }

  // Starts the list with a marker so the caller can tell the outcomes apart: a successful read
  // with no match gives an empty list, while a failed one must leave "untouched" in place.
  Names Read(const std::string& dir, const std::string& mask, int expectRc = 0) {
    Names out{"untouched"};
    EXPECT_EQ(fc::ReadFileNames(dir, mask, out), expectRc) << dir << " " << mask;
    return out;
  }

  // The nodisc folder is never made, so D: stands for a CD-ROM drive with no disc in it.
  testsupport::TempDrives drives_{"c=fixed,{root}/c\nd=cdrom,{root}/nodisc\n"};
};

// The hidden file, the pipe, the dangling link and the folder all match *.wav too; they are
// missing because of what they are, not because of their names.
TEST_F(FileCtrlNamesTest, ListsOrdinaryAndReadOnlyFilesSortedInLowerCase) {
  EXPECT_EQ(Read("C:\\SOUNDS", "*.wav"), (Names{"alpha.wav", "beta.wav", "gamma.wav", "link.wav"}));
}

struct MaskCase {
  const char* mask;
  Names expected;
};

TEST_F(FileCtrlNamesTest, ListsWhatTheMaskNames) {
  // The rows also cover blanks around a pattern, empty pieces between semicolons and capitals in
  // the mask. An empty mask is a success that lists nothing, so there the marker from Read has to
  // disappear.
  const MaskCase cases[] = {
      {"*.wav;*.mid", {"alpha.wav", "beta.wav", "gamma.wav", "link.wav", "zulu.mid"}},
      // A name that two patterns match is listed once.
      {"*.wav; a*.*", {"alpha.wav", "beta.wav", "gamma.wav", "link.wav"}},
      {" *.MID ;;", {"zulu.mid"}},
      {"*.*", {"alpha.wav", "beta.wav", "gamma.wav", "link.wav", "notes.txt", "zulu.mid"}},
      {"b?ta.wav", {"beta.wav"}},
      {"*.xyz", {}},
      {"", {}},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(Read("c:\\sounds", c.mask), c.expected);
  }
}

// Sorting the host names by their bytes would give AA, BA, Bb, ab, since capitals come before
// small letters. The expected order results only if case is folded before comparing.
TEST_F(FileCtrlNamesTest, SortsWithoutRegardToCase) {
  drives_.WriteFile("c/mixed/Bb.wav", "");
  drives_.WriteFile("c/mixed/AA.wav", "");
  drives_.WriteFile("c/mixed/ab.wav", "");
  drives_.WriteFile("c/mixed/BA.wav", "");
  EXPECT_EQ(Read("C:\\MIXED", "*.wav"), (Names{"aa.wav", "ab.wav", "ba.wav", "bb.wav"}));
}

// Checks just the parts of the alias that are fixed here: the first four letters with the blank
// dropped, the tilde, and the extension. What follows the tilde is left open, so the test does not
// depend on how aliases are numbered.
TEST_F(FileCtrlNamesTest, ShowsLongNamesByTheirShortAlias) {
  drives_.WriteFile("c/long/My Drum Loop.wav", "");
  const Names names = Read("C:\\LONG", "*.wav");
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].substr(0, 5), "mydr~");
  EXPECT_EQ(names[0].substr(names[0].size() - 4), ".wav");
  EXPECT_EQ(dos::ascii::Lower(names[0]), names[0]);
}

TEST_F(FileCtrlNamesTest, ReadsADriveRoot) {
  drives_.WriteFile("c/Root.wav", "");
  EXPECT_EQ(Read("C:\\", "*.wav"), (Names{"root.wav"}));
}

// The second row shows that the directory is checked even when the mask is empty and could match
// nothing. The third expects a drive without a disc to report not ready, and not a missing path.
TEST_F(FileCtrlNamesTest, FailuresKeepTheOldNamesAndGiveTheDosCode) {
  EXPECT_EQ(Read("C:\\NOWHERE", "*.wav", dos::kPathNotFound), (Names{"untouched"}));
  EXPECT_EQ(Read("C:\\NOWHERE", "", dos::kPathNotFound), (Names{"untouched"}));
  EXPECT_EQ(Read("D:\\", "*.wav", dos::kDriveNotReady), (Names{"untouched"}));
}

// A root already ends in a backslash and other directories do not, so the separator is added in
// the second case and not in the first.
TEST(FileCtrlFullNameTest, JoinsWithOneBackslash) {
  EXPECT_EQ(fc::FullFileName("C:\\", "ding.wav"), "C:\\ding.wav");
  EXPECT_EQ(fc::FullFileName("C:\\SOUNDS", "ding.wav"), "C:\\SOUNDS\\ding.wav");
  EXPECT_EQ(fc::FullFileName("C:\\SOUNDS\\WAVES", "a.wav"), "C:\\SOUNDS\\WAVES\\a.wav");
}

TEST(FileCtrlPatternsTest, SplitsAndTrims) {
  EXPECT_EQ(fc::MaskPatterns("*.wav"), (Names{"*.wav"}));
  EXPECT_EQ(fc::MaskPatterns(" *.wav ; *.mid;;"), (Names{"*.wav", "*.mid"}));
  EXPECT_EQ(fc::MaskPatterns(" ; "), (Names{}));
}

// --- Directory tree ------------------------------------------------------------

class FileCtrlTreeTest : public ::testing::Test {
 protected:
  // The folder names mix capitals and small letters to test the sorting. The link "up" leads back
  // to the folder above, so a listing that followed links downwards would go round in a circle.
  FileCtrlTreeTest() {
    drives_.MakeDir("c/sounds/waves/Zeta");
    drives_.MakeDir("c/sounds/waves/alpha");
    drives_.MakeDir("c/sounds/waves/Mid");
    drives_.MakeDir("c/sounds/waves/.cache");  // hidden
    drives_.WriteFile("c/sounds/waves/file.txt", "");
    EXPECT_EQ(
        0, symlink(drives_.Host("c/none").c_str(), drives_.Host("c/sounds/waves/broken").c_str()));
    EXPECT_EQ(0,
              symlink(drives_.Host("c/sounds").c_str(), drives_.Host("c/sounds/waves/up").c_str()));
    drives_.MakeDir("c/other");
  }
  testsupport::TempDrives drives_;
};

using Picture = fc::FolderPicture;

TEST_F(FileCtrlTreeTest, ShowsThePathDownToTheDirectoryThenItsSubdirectories) {
  std::vector<fc::DirectoryItem> items;
  ASSERT_EQ(fc::ReadDirectoryItems("C:\\SOUNDS\\WAVES", items), 0);
  struct Row {
    const char* text;
    const char* path;
    int level;
    Picture picture;
  };
  // Folders above the asked one are Open, the asked one is Current and its subfolders are Closed.
  // The level is the depth below the root: WAVES is at 2, so its subfolders are at 3. The text is
  // in small letters while the path keeps DOS capitals. The hidden folder, the plain file and the
  // broken link have no row.
  const Row expected[] = {
      {"c:\\", "C:\\", 0, Picture::Open},
      {"sounds", "C:\\SOUNDS", 1, Picture::Open},
      {"waves", "C:\\SOUNDS\\WAVES", 2, Picture::Current},
      {"alpha", "C:\\SOUNDS\\WAVES\\ALPHA", 3, Picture::Closed},
      {"mid", "C:\\SOUNDS\\WAVES\\MID", 3, Picture::Closed},
      {"up", "C:\\SOUNDS\\WAVES\\UP", 3, Picture::Closed},  // a link to a folder
      {"zeta", "C:\\SOUNDS\\WAVES\\ZETA", 3, Picture::Closed},
  };
  // Must stop the test on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(items.size(), std::size(expected));
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].text, expected[i].text);
    EXPECT_EQ(items[i].path, expected[i].path);
    EXPECT_EQ(items[i].level, expected[i].level);
    EXPECT_EQ(items[i].picture, expected[i].picture);
  }
}

// With nothing above it the root takes the Current picture itself, and its two folders follow at
// level 1.
TEST_F(FileCtrlTreeTest, AtTheRootTheRootIsCurrent) {
  std::vector<fc::DirectoryItem> items;
  ASSERT_EQ(fc::ReadDirectoryItems("C:\\", items), 0);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].text, "c:\\");
  EXPECT_EQ(items[0].picture, Picture::Current);
  EXPECT_EQ(items[0].level, 0);
  EXPECT_EQ(items[1].text, "other");
  EXPECT_EQ(items[1].level, 1);
  EXPECT_EQ(items[1].path, "C:\\OTHER");
  EXPECT_EQ(items[2].text, "sounds");
  EXPECT_EQ(items[2].picture, Picture::Closed);
}

// The list goes in with one item, so a call that cleared it before finding the directory missing
// would be caught.
TEST_F(FileCtrlTreeTest, AMissingDirectoryGivesItsCodeAndKeepsTheItems) {
  std::vector<fc::DirectoryItem> items(1);
  items[0].text = "kept";
  EXPECT_EQ(fc::ReadDirectoryItems("C:\\GONE", items), dos::kPathNotFound);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "kept");
}

// --- Drive texts ---------------------------------------------------------------

struct DriveCase {
  dos::DriveKind kind;
  const char* label;
  // Handed to DriveText beside the drive, as a drive does not carry it. It decides whether a
  // CD-ROM's label is shown, but a network drive shows its share name either way.
  bool ready;
  const char* text;
};

using K = dos::DriveKind;

TEST(FileCtrlDriveTextTest, NamesTheDriveByItsKind) {
  const DriveCase cases[] = {
      {K::Floppy, "", true, "e:"},
      {K::Floppy, "DISK1", true, "e:"},  // the medium is never read
      {K::Fixed, "DATA", true, "e: [data]"},
      {K::Fixed, "", true, "e: [ - no volume label - ]"},
      {K::CdRom, "AUDIO_CD", true, "e: [audio_cd]"},
      {K::CdRom, "AUDIO_CD", false, "e: [ - no volume label - ]"},
      {K::Ram, "", true, "e: [ - no volume label - ]"},
      {K::Ram, "RAMDISK", true, "e: [ramdisk]"},
      {K::Network, "\\\\server\\sounds", true, "e: \\\\server\\sounds"},
      {K::Network, "\\\\server\\sounds", false, "e: \\\\server\\sounds"},
      {K::Network, "\\\\SERVER\\Sounds", true, "e: \\\\server\\sounds"},
  };
  for (const DriveCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Several rows expect the same text, so the label is traced as well to help tell them apart.
    SCOPED_TRACE(c.label);
    dos::Drive d;
    d.letter = 'e';
    d.kind = c.kind;
    d.label = c.label;
    EXPECT_EQ(fc::DriveText(d, c.ready), c.text);
  }
}

TEST(FileCtrlDrivesTest, ListsEveryDriveOfTheTableInLetterOrder) {
  // The table is written in the order n, c, a, r, d, so letter order in the result can only come
  // from sorting.
  testsupport::TempDrives drives(
      "n=network,{root}/n,\\\\srv\\snd\nc=fixed,{root}/c,SYSTEM\na=floppy,{root}/a\n"
      "r=ram,{root}/r\nd=cdrom,{root}/d,AUDIO\n");
  // No folder is made here for the floppy drive, whose text is its bare letter in any case.
  for (const char* d : {"n", "r", "d"}) drives.MakeDir(d);
  const std::vector<fc::DriveItem> items = fc::ReadDriveItems();
  ASSERT_EQ(items.size(), 5u);
  const char letters[] = {'a', 'c', 'd', 'n', 'r'};
  const K kinds[] = {K::Floppy, K::Fixed, K::CdRom, K::Network, K::Ram};
  const char* texts[] = {"a:", "c: [system]", "d: [audio]", "n: \\\\srv\\snd",
                         "r: [ - no volume label - ]"};
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].letter, letters[i]);
    EXPECT_EQ(items[i].kind, kinds[i]);
    EXPECT_EQ(items[i].text, texts[i]);
  }
}

// Listing the drives never looks at a floppy drive's medium, which would
// keep the user waiting for the drive; every other kind is looked at. The
// drives' roots lie on the tests' FUSE file system, which counts what it is
// asked.
TEST(FileCtrlDrivesTest, OnlyAFloppyDrivesMediumIsNeverLookedAt) {
  // Goes through the table of kinds itself, so a kind added there is tested without a change here.
  for (const dos::DriveKindInfo& kind : dos::kDriveKinds) {
    SCOPED_TRACE(kind.name);
    testsupport::FuseMount::Options options;
    options.countRequests = true;
    // Declared before the drives, so it is destroyed after them and the mount outlasts the table
    // that names it.
    testsupport::FuseMount fuse(options);
    // Made in the backing folder and not through the mount, before the count is taken.
    ASSERT_EQ(mkdir((fuse.Backing() + "/medium").c_str(), 0755), 0);
    // The drives come in letter order, so e, the one on the mount, is items[1] below.
    testsupport::TempDrives drives("c=fixed,{root}/c\ne=" + std::string(kind.name) + "," +
                                   fuse.MountPoint() + "/medium\n");
    ASSERT_EQ(dos::Drives().size(), 2u);  // the table, read before the count
    const auto before = fuse.Requests();
    const std::vector<fc::DriveItem> items = fc::ReadDriveItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].kind, kind.kind);
    // One comparison checks both directions: for a floppy the count must stay as it was, and for
    // any other kind it must have changed.
    EXPECT_EQ(fuse.Requests() != before, kind.kind != dos::DriveKind::Floppy);
  }
}

}  // namespace
