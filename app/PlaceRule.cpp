/*
 * Tests a host path with stat() before mapping it to a DOS path, and returns either a problem text
 * or a folder, plus a file name for a .wav file.
 */
#include "app/PlaceRule.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/AsciiText.h"
#include "platform/dos/Drives.h"
#include "platform/dos/Paths.h"

namespace app {

namespace {

bool EndsWithWav(const std::string& path) {
  // The length is tested first: size() - 4 is unsigned and would wrap round on a shorter path.
  return path.size() >= 4 && dos::ascii::HasNoCaseAt(path, path.size() - 4, ".wav");
}

}  // namespace

vcl::HostPlace PlaceOfHostPath(const std::string& path) {
  vcl::HostPlace place;
  struct stat st {};
  // stat() follows symbolic links, so a link counts as what it points to, though the .wav ending
  // is looked for in the path as given.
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

}  // namespace app
