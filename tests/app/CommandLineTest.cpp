// The folder or .wav file named on the command line, read through the
// routine the program starts with: the argument's bytes name the host
// entry, also where they are not valid UTF-8 (a name written on another
// system, or in another encoding).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/PlaceRule.h"
#include "platform/dos/Dos.h"
#include "platform/dos/Paths.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TempDrives.h"

namespace {

// "été" in Latin-1: no valid UTF-8, so a decoder turns each é into U+FFFD.
const char kLatin1Folder[] = "\xe9t\xe9";
// What the decoded argument spells in UTF-8: a different folder, which a
// start from the decoded text would open in its place.
const char kDecodedFolder[] = "\xef\xbf\xbdt\xef\xbf\xbd";

bool SameEntry(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

class CommandLineStart : public ::testing::Test {
 protected:
  CommandLineStart() {
    vcl::SetPlaceRule(app::PlaceOfHostPath);
    drives_.MakeDir(std::string("c/") + kLatin1Folder);
    drives_.WriteFile(std::string("c/") + kLatin1Folder + "/ding.wav", "d");
    drives_.MakeDir(std::string("c/") + kDecodedFolder);
    drives_.WriteFile("c/sounds/b\xe9l.wav", "b");
  }

  ~CommandLineStart() override {
    Application->SetStartPath("");
    vcl::SetPlaceRule(nullptr);
  }

  // Runs the program's command-line routine on `belvane ARGS...`.
  int Parse(const std::vector<std::string>& args) {
    std::vector<std::string> words{"belvane"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return app::ReadCommandLine(static_cast<int>(words.size()), argv.data(), "1.5",
                                "Keeps WAV files in order.");
  }

  // `belvane ARGS...` starts on the host folder `folder` (relative to the
  // root) with the file of host name `file` selected ("" for none).
  void ExpectStartOn(const std::vector<std::string>& args, const std::string& folder,
                     const std::string& file) {
    ASSERT_EQ(Parse(args), -1) << "the program would not start";
    EXPECT_EQ(Application->StartProblem(), "");
    const std::string dosFolder = Application->StartFolder();
    dos::Result<std::string> host = dos::ResolveExisting(dosFolder);
    ASSERT_EQ(host.error, dos::kOk) << "start folder " << dosFolder;
    EXPECT_TRUE(SameEntry(host.value, drives_.Host(folder)))
        << "start folder " << dosFolder << " is " << host.value;
    if (file.empty()) {
      EXPECT_EQ(Application->StartFile(), "");
      return;
    }
    ASSERT_NE(Application->StartFile(), "");
    host = dos::ResolveExisting(dosFolder + "\\" + Application->StartFile());
    ASSERT_EQ(host.error, dos::kOk) << "start file " << Application->StartFile();
    EXPECT_TRUE(SameEntry(host.value, drives_.Host(folder + "/" + file)))
        << "start file " << Application->StartFile() << " is " << host.value;
  }

  testsupport::TempDrives drives_;
};

TEST_F(CommandLineStart, NonUtf8NameOpensTheEntryItsBytesName) {
  const std::string root = drives_.Root();
  const std::string latin1 = std::string("c/") + kLatin1Folder;
  const struct {
    const char* label;
    std::vector<std::string> args;
    std::string folder;  // relative to the root
    std::string file;    // host name, "" for a folder
  } cases[] = {
      {"absolute folder", {root + "/" + latin1}, latin1, ""},
      {"folder relative to the working directory", {kLatin1Folder}, latin1, ""},
      {"folder after --", {"--", root + "/" + latin1}, latin1, ""},
      {"file in the folder", {root + "/" + latin1 + "/ding.wav"}, latin1, "ding.wav"},
      {"file of such a name", {root + "/c/sounds/b\xe9l.wav"}, "c/sounds", "b\xe9l.wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ExpectStartOn(c.args, c.folder, c.file);
  }
}

// What `belvane ARGS...` writes to standard output and error, and its
// status, with standard output going to `target` (a file of the test, or a
// device such as /dev/full). The routine runs in this process, so both
// streams are put back before anything is checked.
struct Printed {
  int status = -1;
  std::string out, err;
};

Printed RunWithOutputTo(const std::vector<std::string>& args, const std::string& target,
                        const std::string& folder) {
  std::vector<std::string> words{"belvane"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const std::string errPath = folder + "/stderr";
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = dup(1), savedErr = dup(2);
  const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(out, 1);
  dup2(err, 2);
  Printed printed;
  printed.status = app::ReadCommandLine(static_cast<int>(words.size()), argv.data(), "1.5",
                                        "Keeps WAV files in order.");
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  close(out);
  close(err);
  close(savedOut);
  close(savedErr);
  std::clearerr(stdout);
  auto slurp = [](const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  if (target.rfind("/dev/", 0) != 0) printed.out = slurp(target);
  printed.err = slurp(errPath);
  return printed;
}

// --version and --help as GNU programs give them: the version line, then
// who holds the copyright and the licence; the usage, ending with where to
// report faults.
TEST(CommandLineAnswers, VersionAndHelpSayWhatGnuProgramsSay) {
  testsupport::TempDrives drives;
  const std::string file = drives.Root() + "/stdout";
  const Printed version = RunWithOutputTo({"--version"}, file, drives.Root());
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  EXPECT_TRUE(std::regex_match(version.out,
                               std::regex("belvane 1\\.5\n"
                                          "Copyright \\(C\\) 20[0-9][0-9] The Belvane developers\n"
                                          "License MIT: [^\n]+\n"
                                          "There is NO WARRANTY[^\n]+\n")))
      << version.out;
  const Printed help = RunWithOutputTo({"--help"}, file, drives.Root());
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(std::regex_search(help.out, std::regex("^Usage: belvane ")));
  EXPECT_TRUE(std::regex_search(help.out, std::regex("\n\nReport faults to [^\n]+\n[^\n]+\n$")))
      << help.out;
}

// A line that cannot be read is told in one line and a hint, with status
// 2 and nothing on standard output; the parser's own words for a wrong
// option come through as it gives them, and a wrong option goes before
// --help.
TEST(CommandLineAnswers, WrongLineIsToldWithTheHintAndStatusTwo) {
  testsupport::TempDrives drives;
  const std::string hint = "\nTry 'belvane --help' for more information.\n";
  const struct {
    std::vector<std::string> args;
    std::string what;  // the first line, after "belvane: "
  } cases[] = {
      {{"--frobnicate"}, "Unknown option 'frobnicate'."},
      {{"-x", "-y"}, "Unknown options: x, y."},
      {{"-hx"}, "Unknown option 'x'."},
      {{"--version=3"}, "Unexpected value after '--version'."},
      {{"--help", "--frobnicate"}, "Unknown option 'frobnicate'."},
      {{"one", "two"}, "only one folder or file can be given."},
      {{"--", "one", "two"}, "only one folder or file can be given."},
      {{""}, "the folder or file name is empty."},
      {{"--", ""}, "the folder or file name is empty."},
  };
  for (const auto& c : cases) {
    std::string label = "belvane";
    for (const std::string& a : c.args) label += " '" + a + "'";
    SCOPED_TRACE(label);
    const Printed wrong = RunWithOutputTo(c.args, drives.Root() + "/stdout", drives.Root());
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, "belvane: " + c.what + hint);
  }
}

// --help goes before --version, and either before what the arguments are.
TEST(CommandLineAnswers, HelpGoesBeforeVersionAndBothBeforeTheArguments) {
  testsupport::TempDrives drives;
  const struct {
    std::vector<std::string> args;
    const char* start;  // how standard output starts
  } cases[] = {
      {{"--version", "--help"}, "Usage: belvane "},  {{"-vh"}, "Usage: belvane "},
      {{"one", "two", "--help"}, "Usage: belvane "}, {{"/no/such/folder", "-v"}, "belvane 1.5\n"},
      {{"", "--version"}, "belvane 1.5\n"},
  };
  for (const auto& c : cases) {
    std::string label = "belvane";
    for (const std::string& a : c.args) label += " '" + a + "'";
    SCOPED_TRACE(label);
    const Printed answer = RunWithOutputTo(c.args, drives.Root() + "/stdout", drives.Root());
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.err, "");
    EXPECT_EQ(answer.out.rfind(c.start, 0), 0u) << answer.out;
  }
}

// A text that could not be written is no success: a script that reads
// the version from a full disk or a closed pipe must see the failure.
TEST(CommandLineAnswers, WriteErrorOnStandardOutputGivesAMessageAndStatusOne) {
  testsupport::TempDrives drives;
  for (const char* option : {"--help", "-h", "--version", "-v"}) {
    SCOPED_TRACE(option);
    const Printed full = RunWithOutputTo({option}, "/dev/full", drives.Root());
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "belvane: write error: No space left on device\n");
  }
}

}  // namespace
