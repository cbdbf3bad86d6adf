// The world of a stress test: the shared world of the program's windows,
// copies and moves through the destination dialog, and a byte-for-byte
// picture of the fixture tree to prove that an operation touched nothing
// but the file it named.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "tests/support/ProgramWindows.h"

class TBitBtn;

namespace stresstest {

using namespace testsupport;

// Every entry under a host folder, by path relative to it, with what it is:
// "dir 0755", "file 0644 <bytes>", "link -> target". Symbolic links are
// recorded, never followed.
using TreePicture = std::map<std::string, std::string>;
TreePicture PictureOf(const std::string& hostDir);
// The entries that differ between two pictures, one line each, for a
// readable failure message ("" when equal).
std::string Differences(const TreePicture& before, const TreePicture& after);

class StressTest : public ProgramWindowsTest {
 protected:
  // Copies or moves the file selected in the main window into a directory
  // through the destination dialog, answering its question with Yes.
  void CopyThroughDialog(const std::string& targetDir);
  void MoveThroughDialog(const std::string& targetDir);

 private:
  // The copy and the move share the destination dialog; only the opener
  // differs.
  void ThroughDialog(TBitBtn* opener, const std::string& targetDir);
};

// Writes `count` empty files named by `nameOf(i)` into a host folder, fast.
void WriteManyFiles(const std::string& hostDir, int count,
                    const std::function<std::string(int)>& nameOf);

}  // namespace stresstest
