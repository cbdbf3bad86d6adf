// The folder or .wav file named on the command line, read through the
// routine the program starts with: the argument's bytes name the host
// entry, also where they are not valid UTF-8 (a name written on another
// system, or in another encoding).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/dos/Dos.h"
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
    drives_.MakeDir(std::string("c/") + kLatin1Folder);
    drives_.WriteFile(std::string("c/") + kLatin1Folder + "/ding.wav", "d");
    drives_.MakeDir(std::string("c/") + kDecodedFolder);
    drives_.WriteFile("c/sounds/b\xe9l.wav", "b");
  }

  // Runs the program's command-line routine on `belvane ARGS...`.
  int Parse(TApplication& app, const std::vector<std::string>& args) {
    std::vector<std::string> words{"belvane"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return app.ParseCommandLine(static_cast<int>(words.size()), argv.data(), "1.5",
                                "Keeps WAV files in order.");
  }

  // `belvane ARGS...` starts on the host folder `folder` (relative to the
  // root) with the file of host name `file` selected ("" for none).
  void ExpectStartOn(const std::vector<std::string>& args, const std::string& folder,
                     const std::string& file) {
    TApplication app;
    ASSERT_EQ(Parse(app, args), -1) << "the program would not start";
    EXPECT_EQ(app.StartProblem(), "");
    const std::string dosFolder = app.StartFolder();
    std::string host;
    ASSERT_EQ(dos::ResolveExisting(dosFolder, host), dos::kOk) << "start folder " << dosFolder;
    EXPECT_TRUE(SameEntry(host, drives_.Host(folder)))
        << "start folder " << dosFolder << " is " << host;
    if (file.empty()) {
      EXPECT_EQ(app.StartFile(), "");
      return;
    }
    ASSERT_NE(app.StartFile(), "");
    ASSERT_EQ(dos::ResolveExisting(dosFolder + "\\" + app.StartFile(), host), dos::kOk)
        << "start file " << app.StartFile();
    EXPECT_TRUE(SameEntry(host, drives_.Host(folder + "/" + file)))
        << "start file " << app.StartFile() << " is " << host;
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

}  // namespace
