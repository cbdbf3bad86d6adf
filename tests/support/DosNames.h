// The DOS view of host files, for tests that must name a file the way the
// program sees it.
#pragma once

#include <string>

namespace testsupport {

// The DOS path ("C:\SOUNDS\MYDRUM~1.WAV") under which a host file of a DOS
// directory is listed; the test fails (and "" comes back) when it is not.
std::string AliasOf(const std::string& dosDir, const std::string& hostName);

}  // namespace testsupport
