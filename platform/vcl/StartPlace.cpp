// The folder or .wav file the main window opens on, and where a host path
// takes the main window (HostPlace.h).
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "Forms.h"
#include "HostPlace.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/dos/AsciiText.h"
#include "platform/dos/Dos.h"

namespace {

bool EndsWithWav(const std::string& path) {
  return path.size() >= 4 && dos::ascii::HasNoCaseAt(path, path.size() - 4, ".wav");
}

}  // namespace

void TApplication::SetStartPath(const std::string& hostPath) {
  startPath_ = hostPath;
  startResolved_ = false;
  startFolder_.clear();
  startFile_.clear();
  startProblem_.clear();
}

namespace vcl {

HostPlace FindHostPlace(const std::string& path) {
  HostPlace place;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    place.problem =
        "Cannot open " + path + ": " +
        (errno == ENOENT || errno == ENOTDIR ? std::string("there is no such folder or file")
                                             : std::string(std::strerror(errno)));
  } else if (!S_ISDIR(st.st_mode) && !(S_ISREG(st.st_mode) && EndsWithWav(path))) {
    place.problem = "Cannot open " + path + ": it is neither a folder nor a .wav file";
  } else {
    const std::string dos = dos::DosPathOfHostPath(path);
    if (dos.empty()) {
      place.problem = "Cannot open " + path + ": it lies outside every drive of " +
                      dos::SettingsFolder() + "/drives.ini";
    } else if (S_ISDIR(st.st_mode)) {
      // A folder that cannot be read would leave the lists where they were.
      if (DIR* d = opendir(path.c_str())) {
        closedir(d);
        place.folder = dos;
      } else {
        place.problem = "Cannot open " + path + ": " + std::strerror(errno);
      }
    } else {
      std::string folder = dos::DirectoryPart(dos);
      if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
      place.folder = folder;
      place.file = dos::FileNamePart(dos);
    }
  }
  return place;
}

}  // namespace vcl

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
