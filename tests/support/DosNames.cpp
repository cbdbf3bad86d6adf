/*
 * Finds a file's DOS path by listing its whole DOS directory and comparing host names exactly,
 * case included, so case twins are not mixed up.
 */
#include "tests/support/DosNames.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/dos/Dos.h"
#include "platform/dos/Search.h"

namespace testsupport {

std::string AliasOf(const std::string& dosDir, const std::string& hostName) {
  const dos::Result<std::vector<dos::Entry>> entries =
      dos::FindEntries(dosDir + "\\*.*", dos::faAnyFile);
  for (const auto& e : entries.value)
    if (e.hostName == hostName) return dosDir + "\\" + e.dosName;
  ADD_FAILURE() << "no DOS name for " << hostName;
  return "";
}

}  // namespace testsupport
