// The host folder or file the main window opens on, and where a host path
// takes the main window (HostPlace.h).
#include <utility>

#include "Forms.h"
#include "HostPlace.h"
#include "platform/diagnostics/Diagnostics.h"

namespace vcl {

namespace {

PlaceRule& Rule() {
  static PlaceRule* rule = new PlaceRule;
  return *rule;
}

}  // namespace

void SetPlaceRule(PlaceRule rule) {
  Rule() = std::move(rule);
}

HostPlace FindHostPlace(const std::string& hostPath) {
  if (const PlaceRule& rule = Rule()) return rule(hostPath);
  HostPlace nowhere;
  nowhere.problem = "Cannot open " + hostPath;
  return nowhere;
}

}  // namespace vcl

void TApplication::SetStartPath(const std::string& hostPath) {
  startPath_ = hostPath;
  startResolved_ = false;
  startFolder_.clear();
  startFile_.clear();
  startProblem_.clear();
}

// Done once, when the main window first asks: by then the drive table is
// known to be usable.
void TApplication::ResolveStartPath() {
  if (startResolved_) return;
  startResolved_ = true;
  if (startPath_.empty()) return;
  const vcl::HostPlace place = vcl::FindHostPlace(startPath_);
  startFolder_ = place.folder;
  startFile_ = place.file;
  startProblem_ = place.problem;
  if (!startProblem_.empty()) {
    // Also for a terminal: the box may be behind other windows, or never
    // shown when the program cannot open its window.
    diagnostics::Warn("%s", startProblem_.c_str());
    startProblem_ += ".";
  }
}

std::string TApplication::StartFolder() {
  ResolveStartPath();
  return startFolder_;
}

std::string TApplication::StartFile() {
  ResolveStartPath();
  return startFile_;
}

std::string TApplication::StartProblem() {
  ResolveStartPath();
  return startProblem_;
}
