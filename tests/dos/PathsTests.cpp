// Expanding names, and resolving DOS paths onto host paths.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/dos/Files.h"
#include "platform/dos/Paths.h"
#include "platform/dos/Search.h"
#include "tests/dos/DosTestUtil.h"
#include "tests/support/TempDrives.h"

namespace {

// Checks how a DOS name becomes a full DOS path and how that path reaches a host file, using
// temporary folders as drives C and D. Expansion and splitting are compared as plain text, while
// the resolving tests first make host entries and then compare the host path that comes back, so
// case, 8.3 cutting and aliases show in the result. Tests on the fixture start with
// C:\SOUNDS\LOOPS as the current directory, and their relative inputs count from there. The later
// tests also change the disk between two calls, where an answer kept from the first call would be
// wrong.
class DosPaths : public ::testing::Test {
 protected:
  // Drive D gets no current directory of its own here, so "d:" expands to "D:\" and "d:sub\file"
  // to "D:\SUB\FILE".
  testsupport::TempDrives world{"c=fixed,{root}/c\nd=fixed,{root}/d\n"};
  void SetUp() override {
    world.MakeDir("c/sounds/loops");
    world.MakeDir("d/x");
    world.StartIn("c");
    // The folder must be made before it can become current. If this fails, the test body does not
    // run, since a relative row such as "..\ding.wav" would start from another folder.
    ASSERT_EQ(dos::ChangeDirectory("C:\\SOUNDS\\LOOPS"), 0);
  }
};

// From \SOUNDS\LOOPS two ".." steps reach the root and further ones stay there, so four of them
// and "x" give "C:\X". Each part is cut to eight letters and three of extension:
// "longfilename.wave" becomes "LONGFILE.WAV". A drive outside the table still expands; it is
// refused when the path is resolved.
TEST_F(DosPaths, ExpandNameBuildsTheFullUpperCasePath) {
  const struct {
    const char* label;
    const char* in;
    const char* out;
  } cases[] = {
      {"relative", "ding.wav", "C:\\SOUNDS\\LOOPS\\DING.WAV"},
      {"parent", "..\\ding.wav", "C:\\SOUNDS\\DING.WAV"},
      {"above the root", "..\\..\\..\\..\\x", "C:\\X"},
      {"dot and dot-dot", "\\a\\.\\b\\..\\c", "C:\\A\\C"},
      {"8.3 cut", "c:longfilename.wave", "C:\\SOUNDS\\LOOPS\\LONGFILE.WAV"},
      {"directory cut", "verylongdirectoryname\\file.txt", "C:\\SOUNDS\\LOOPS\\VERYLONG\\FILE.TXT"},
      {"bare current drive", "C:", "C:\\SOUNDS\\LOOPS"},
      {"bare drive at its root", "d:", "D:\\"},
      {"root", "c:\\", "C:\\"},
      {"slashes", "d:/x/y", "D:\\X\\Y"},
      {"other drive, relative", "d:sub\\file", "D:\\SUB\\FILE"},
      {"empty", "", "C:\\SOUNDS\\LOOPS"},
      {"dot", ".", "C:\\SOUNDS\\LOOPS"},
      {"trailing backslash", "c:\\sounds\\", "C:\\SOUNDS\\"},
      {"wildcards kept", "*.wav", "C:\\SOUNDS\\LOOPS\\*.WAV"},
      {"drive not in the table", "q:\\a\\b", "Q:\\A\\B"},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::ExpandName(c.in), c.out) << c.label;
}

TEST_F(DosPaths, ExpandNameNeverCutsALongPath) {
  std::string in = "C:", want = "C:";
  // Each part has exactly eight letters, so the 8.3 cut leaves it alone. Forty parts of nine
  // characters after "C:" make 362, well past 255.
  for (int i = 0; i < 40; ++i) in += "\\abcdefgh", want += "\\ABCDEFGH";
  ASSERT_GT(want.size(), 255u);
  EXPECT_EQ(dos::ExpandName(in), want);
}

// The separator, which may be a backslash, a slash or the drive's colon, stays with the directory,
// so the two parts joined give the input back. Case and slashes are left as they were.
TEST(DosPathParts, SplitAtTheLastSeparator) {
  const struct {
    const char* path;
    const char* dir;
    const char* file;
  } cases[] = {
      {"C:\\SOUNDS\\ding.wav", "C:\\SOUNDS\\", "ding.wav"},
      {"C:ding.wav", "C:", "ding.wav"},
      {"ding.wav", "", "ding.wav"},
      {"c:/a/b.wav", "c:/a/", "b.wav"},
      {"C:\\", "C:\\", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dos::DirectoryPart(c.path), c.dir) << c.path;
    EXPECT_EQ(dos::FileNamePart(c.path), c.file) << c.path;
  }
}

TEST_F(DosPaths, ResolveExistingFindsEntriesByAnyCaseCutNameOrAlias) {
  world.WriteFile("c/sounds/Ding.wav", "d");
  world.WriteFile("c/sounds/longfile.wav", "l");
  world.WriteFile("c/sounds/My Drum Loop.wav", "m");
  // The long name has spaces, so DOS paths reach the file by its alias. The alias is asked for
  // rather than written out, which keeps the test free of how it is formed.
  const std::string alias = dostest::DosNameOf(world.Host("c/sounds"), "My Drum Loop.wav");
  // The error tells which part failed. A last name that is well formed but missing, or has a
  // wildcard, gives kFileNotFound; a missing folder, a file used as one, or a name with a space or
  // "+" gives kPathNotFound, even where a host file has just that name.
  const struct {
    const char* label;
    std::string in;
    int rc;
    std::string host;
  } cases[] = {
      {"other case", "c:\\sounds\\DING.wav", 0, "c/sounds/Ding.wav"},
      {"slashes", "C:/SOUNDS/ding.WAV", 0, "c/sounds/Ding.wav"},
      {"relative", "..\\ding.wav", 0, "c/sounds/Ding.wav"},
      {"cut to 8.3 first", "c:\\sounds\\longfilename.wav", 0, "c/sounds/longfile.wav"},
      {"alias", "c:\\sounds\\" + alias, 0, "c/sounds/My Drum Loop.wav"},
      {"directory", "C:\\SOUNDS", 0, "c/sounds"},
      {"root", "C:\\", 0, "c"},
      {"long name with a space", "c:\\sounds\\my drum loop.wav", dos::kPathNotFound, ""},
      {"invalid character", "c:\\sounds\\a+b.wav", dos::kPathNotFound, ""},
      {"wildcard", "c:\\sounds\\*.wav", dos::kFileNotFound, ""},
      {"missing file", "c:\\sounds\\missing.wav", dos::kFileNotFound, ""},
      {"missing directory", "c:\\nodir\\ding.wav", dos::kPathNotFound, ""},
      {"file used as a directory", "c:\\sounds\\ding.wav\\x", dos::kPathNotFound, ""},
      {"drive not in the table", "q:\\x", dos::kInvalidDrive, ""},
  };
  for (const auto& c : cases) {
    const dos::Result<std::string> host = dos::ResolveExisting(c.in);
    EXPECT_EQ(host.error, c.rc) << c.label;
    // Failing rows carry an empty host path, which would name no entry to compare with.
    if (c.rc == 0) {
      EXPECT_EQ(host.value, world.Host(c.host)) << c.label;
    }
  }
}

// A new name keeps its case even when cut: "longfilename.wave" becomes "longfile.wav". An existing
// entry answers with its own spelling instead, so "DING.WAV" leads to "Ding.wav" and no second
// file differing by case is made.
TEST_F(DosPaths, ResolveForCreateKeepsTheCaseGivenAndReportsExistingEntries) {
  world.WriteFile("c/sounds/Ding.wav", "d");
  const struct {
    const char* label;
    const char* in;
    int rc;
    bool exists;
    const char* host;
  } cases[] = {
      {"new name", "C:\\SOUNDS\\New.Wav", 0, false, "c/sounds/New.Wav"},
      {"new long name is cut", "c:\\sounds\\longfilename.wave", 0, false, "c/sounds/longfile.wav"},
      {"existing in another case", "c:\\sounds\\DING.WAV", 0, true, "c/sounds/Ding.wav"},
      {"missing directory", "c:\\nodir\\x.wav", dos::kPathNotFound, false, ""},
      {"invalid name", "c:\\sounds\\a b.wav", dos::kPathNotFound, false, ""},
      {"a drive's root", "c:\\", dos::kPathNotFound, false, ""},
  };
  for (const auto& c : cases) {
    const dos::Result<dos::CreateTarget> target = dos::ResolveForCreate(c.in);
    EXPECT_EQ(target.error, c.rc) << c.label;
    if (c.rc != 0) continue;
    EXPECT_EQ(target.value.exists, c.exists) << c.label;
    EXPECT_EQ(target.value.hostPath, world.Host(c.host)) << c.label;
  }
}

// Names are a fact of one folder: an alias another folder handed out is
// only a name here, unless an entry of this folder answers to it.
TEST_F(DosPaths, ResolveForCreateTakesAnAliasOfAnotherFolderAsAPlainName) {
  world.WriteFile("c/sounds/My Drum Loop.wav", "m");
  world.MakeDir("c/dest");
  const std::string alias = dostest::DosNameOf(world.Host("c/sounds"), "My Drum Loop.wav");
  dos::Result<dos::CreateTarget> target = dos::ResolveForCreate("C:\\DEST\\" + alias);
  ASSERT_EQ(target.error, 0);
  EXPECT_FALSE(target.value.exists);
  EXPECT_EQ(target.value.hostPath, world.Host("c/dest/" + alias));

  // Under the alias, an entry already there answers.
  world.WriteFile("c/dest/My Drum Loop.wav", "there");
  // The same path is resolved a second time and must now find the file just written, so the
  // earlier "does not exist" may not be reused.
  target = dos::ResolveForCreate("C:\\DEST\\" + alias);
  ASSERT_EQ(target.error, 0);
  EXPECT_TRUE(target.value.exists);
  EXPECT_EQ(target.value.hostPath, world.Host("c/dest/My Drum Loop.wav"));
}

// A name that looks like an alias but belongs to no entry is no error: it is taken as typed, case
// included, as the name of a new file.
TEST_F(DosPaths, ResolveForCreateTakesAnUnknownAliasAsAPlainName) {
  world.MakeDir("c/dest");
  const dos::Result<dos::CreateTarget> target = dos::ResolveForCreate("C:\\DEST\\Mydr~zzz.wav");
  ASSERT_EQ(target.error, 0);
  EXPECT_FALSE(target.value.exists);
  EXPECT_EQ(target.value.hostPath, world.Host("c/dest/Mydr~zzz.wav"));
}

// Lately resolved folders are known by drive and path: two drives with the
// same folder and file names each reach their own file, whichever was
// resolved first.
TEST(DosPathsOfTwoDrives, TheSameNamesOnTwoDrivesReachTheirOwnFiles) {
  testsupport::TempDrives world{"c=fixed,{root}/c\nd=fixed,{root}/d\n"};
  world.WriteFile("c/sounds/bell.wav", "c");
  world.WriteFile("d/sounds/bell.wav", "d");
  world.StartIn("c");
  // C is resolved first, so that a lookup remembered by path alone would send the D path below to
  // C's file.
  ASSERT_EQ(dos::ResolveExisting("C:\\SOUNDS\\BELL.WAV").value, world.Host("c/sounds/bell.wav"));
  EXPECT_EQ(dos::ResolveExisting("D:\\SOUNDS\\BELL.WAV").value, world.Host("d/sounds/bell.wav"));
  // Deleting goes through the same resolving, and a mix-up here would cost the wrong file; both
  // drives are checked afterwards.
  ASSERT_EQ(dos::DeleteEntry("D:\\SOUNDS\\BELL.WAV"), dos::kOk);
  EXPECT_TRUE(world.Exists("c/sounds/bell.wav"));
  EXPECT_FALSE(world.Exists("d/sounds/bell.wav"));
}

// A folder a list showed, replaced since by another of its name: a path
// through it is not entered, though the path was resolved lately and the
// host path it had leads to the new folder.
TEST_F(DosPaths, AFolderReplacedUnderAListedNameIsNotEntered) {
  world.WriteFile("c/sounds/kick.wav", "listed");
  // This listing is what ties the name "sounds" to the folder then on disk. Without it the
  // replacement below would have nothing to differ from.
  const dos::Result<std::vector<std::string>> root =
      dos::ListNames("C:\\", {"*.*"}, dos::faDirectory, dos::faDirectory);
  ASSERT_EQ(root.value, std::vector<std::string>{"sounds"});
  ASSERT_EQ(dos::ResolveExisting("C:\\SOUNDS\\KICK.WAV").value, world.Host("c/sounds/kick.wav"));
  // The listed folder lives on as "old", and the next write makes a new "sounds" holding a file of
  // the same name. The path text fits both, so the folder's identity has to decide.
  ASSERT_EQ(rename(world.Host("c/sounds").c_str(), world.Host("c/old").c_str()), 0);
  world.WriteFile("c/sounds/kick.wav", "newcomer");
  EXPECT_FALSE(dos::ResolveExisting("C:\\SOUNDS\\KICK.WAV").ok());
  // Which error comes back is left open; what counts is that both files keep their contents.
  EXPECT_NE(dos::DeleteEntry("C:\\SOUNDS\\KICK.WAV"), dos::kOk);
  EXPECT_EQ(world.ReadFile("c/sounds/kick.wav"), "newcomer");
  EXPECT_EQ(world.ReadFile("c/old/kick.wav"), "listed");
}

}  // namespace
