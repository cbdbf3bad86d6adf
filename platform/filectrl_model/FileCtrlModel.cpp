#include "platform/filectrl_model/FileCtrlModel.h"

#include <algorithm>
#include <utility>

#include "platform/dos/Dos.h"
#include "platform/dos/Paths.h"
#include "platform/dos/Search.h"

namespace filectrl_model {

std::string DirectoryOf(const std::string& path) {
  std::string dir = dos::ExpandName(path);
  while (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  return dir;
}

std::vector<std::string> MaskPatterns(const std::string& mask) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= mask.size()) {
    size_t end = mask.find(';', start);
    if (end == std::string::npos) end = mask.size();
    size_t first = mask.find_first_not_of(" \t", start);
    if (first != std::string::npos && first < end) {
      size_t last = mask.find_last_not_of(" \t", end - 1);
      out.push_back(mask.substr(first, last - first + 1));
    }
    start = end + 1;
  }
  return out;
}

std::string FullFileName(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '\\') return directory + name;
  return directory + "\\" + name;
}

int ReadFileNames(const std::string& directory, const std::string& mask,
                  std::vector<std::string>& out) {
  const std::vector<std::string> patterns = MaskPatterns(mask);
  // Patterns naming one part each are matched in one pass over the folder's
  // names; one with a path of its own ("." and ".." are paths) is a search of
  // its own.
  std::vector<std::string> plain;
  std::vector<std::string> names;
  for (const std::string& pattern : patterns) {
    if (pattern.find_first_of("\\/:") == std::string::npos && pattern != "." && pattern != "..") {
      plain.push_back(pattern);
      continue;
    }
    dos::Result<std::vector<dos::Entry>> found =
        dos::FindEntries(FullFileName(directory, pattern), 0, false);
    if (!found.ok()) return found.error;
    for (dos::Entry& e : found.value) {
      if (e.attr & (dos::faDirectory | dos::faHidden | dos::faSysFile | dos::faVolumeID)) continue;
      names.push_back(dos::ascii::Lower(std::move(e.dosName)));
    }
  }
  // Mask 0: ordinary, read-only and archive entries only; no hidden or
  // system files, no directories. A mask of no pattern still names the
  // directory: one that cannot be read is an error, as it is with a pattern.
  dos::Result<std::vector<std::string>> listed = dos::ListNames(directory, plain, 0, 0);
  if (!listed.ok()) return listed.error;
  if (names.empty()) {
    out = std::move(listed.value);
    return dos::kOk;
  }
  names.insert(names.end(), listed.value.begin(), listed.value.end());
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  out = std::move(names);
  return dos::kOk;
}

namespace {

// The parts of an upper-case DOS directory path below its root.
std::vector<std::string> PathParts(const std::string& directory) {
  std::vector<std::string> parts;
  size_t at = directory.find('\\');
  if (at == std::string::npos) return parts;
  ++at;
  while (at < directory.size()) {
    size_t end = directory.find('\\', at);
    if (end == std::string::npos) end = directory.size();
    if (end > at) parts.push_back(directory.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

}  // namespace

int ReadDirectoryItems(const std::string& directory, std::vector<DirectoryItem>& out) {
  if (directory.size() < 2 || directory[1] != ':') return dos::kPathNotFound;
  // Only the subdirectories, and no hidden or system ones: the search with
  // the directory bit asked for passes them alone with the bit required.
  dos::Result<std::vector<std::string>> subdirNames =
      dos::ListNames(directory, {"*.*"}, dos::faDirectory, dos::faDirectory);
  if (!subdirNames.ok()) return subdirNames.error;

  std::vector<DirectoryItem> items;
  const std::vector<std::string> parts = PathParts(directory);
  std::string path = directory.substr(0, 2) + "\\";
  items.push_back({dos::ascii::Lower(path), path, 0, FolderPicture::Open});
  for (size_t i = 0; i < parts.size(); ++i) {
    path = FullFileName(path, parts[i]);
    items.push_back({dos::ascii::Lower(parts[i]), path, int(i) + 1, FolderPicture::Open});
  }
  items.back().picture = FolderPicture::Current;

  const int level = int(parts.size()) + 1;
  for (std::string& name : subdirNames.value) {
    const std::string full = FullFileName(path, dos::ascii::Upper(name));
    items.push_back({std::move(name), full, level, FolderPicture::Closed});
  }
  out = std::move(items);
  return dos::kOk;
}

// The whole entry is shown in lower case, volume label and network name
// included, as the directory lists show their names.
std::string DriveText(const dos::Drive& drive, bool ready) {
  std::string text(1, dos::ascii::ToLower(drive.letter));
  text += ':';
  switch (dos::Describe(drive.kind).words) {
    case dos::DriveWords::kLetterOnly:
      return text;
    case dos::DriveWords::kNetworkName:
      text += " " + drive.label;
      break;
    case dos::DriveWords::kVolumeLabel:
      text += ready && !drive.label.empty() ? " [" + drive.label + "]" : " [ - no volume label - ]";
      break;
  }
  return dos::ascii::Lower(text);
}

std::vector<DriveItem> ReadDriveItems() {
  std::vector<DriveItem> items;
  for (const dos::Drive& d : dos::Drives()) {
    const char letter = dos::ascii::ToLower(d.letter);
    if (letter < 'a' || letter > 'z') continue;
    const bool ready = dos::Describe(d.kind).mediumLookedAt && dos::DriveReady(letter);
    items.push_back({letter, d.kind, DriveText(d, ready)});
  }
  return items;
}

}  // namespace filectrl_model
