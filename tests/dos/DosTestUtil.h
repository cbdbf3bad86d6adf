// Small helpers shared by the DOS view's tests.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/dos/Search.h"

namespace dostest {

inline std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

inline void MakeReadOnly(const std::string& hostPath) {
  chmod(hostPath.c_str(), 0444);
}

// DOS names of the entries a search finds, in the order found.
inline std::vector<std::string> FoundNames(const std::string& pattern, uint8_t mask,
                                           bool withDetails = true) {
  const dos::Result<std::vector<dos::Entry>> entries = dos::FindEntries(pattern, mask, withDetails);
  std::vector<std::string> names;
  if (!entries.ok()) names.push_back("error " + std::to_string(entries.error));
  for (const auto& e : entries.value) names.push_back(e.dosName);
  return names;
}

// The DOS name of a host entry, as a listing of its directory shows it.
inline std::string DosNameOf(const std::string& hostDir, const std::string& hostName) {
  const dos::Result<std::vector<dos::Entry>> entries = dos::ListHostDirectory(hostDir, false);
  if (!entries.ok()) return "<listing failed>";
  for (const auto& e : entries.value)
    if (e.hostName == hostName) return e.dosName;
  return "<missing>";
}

}  // namespace dostest
