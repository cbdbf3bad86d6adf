// The program's file queries: size, time stamp, attributes, and the Windows
// directory.
#include "fileops/FileOps.h"

#include <limits>
#include <string>

#include "platform/dos/Dos.h"
#include "platform/dos/Search.h"
#include "platform/sysutils/SysUtils.h"
#include "platform/win16/Kernel.h"

namespace FileOps {

namespace {

// The size is a signed 32-bit number; a larger file reads as the largest
// size rather than as a negative or wrapped one.
int32_t SizeOf(const dos::Entry& entry) {
  if (entry.size > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(entry.size);
}

}  // namespace

int32_t FileSizeOf(const std::string& fileName) {
  const dos::Result<dos::Entry> entry = dos::FindFirst(ExpandFileName(fileName), dos::faAnyFile);
  if (!entry.ok()) return -1;
  return SizeOf(entry.value);
}

FileFacts FileFactsOf(const std::string& fileName) {
  FileFacts facts;
  // A pattern's first match gives a size but never an age.
  if (fileName.find_first_of("*?") != std::string::npos) {
    facts.size = FileSizeOf(fileName);
    return facts;
  }
  const dos::Result<dos::Entry> found = dos::FindFirst(ExpandFileName(fileName), dos::faAnyFile);
  if (!found.ok()) return facts;
  const dos::Entry& entry = found.value;
  facts.size = SizeOf(entry);
  // FileAge finds what a search with no attribute asked for finds.
  const uint8_t askedFor = dos::faHidden | dos::faSysFile | dos::faDirectory;
  if (!fileName.empty() && (entry.attr & askedFor) == 0)
    facts.dosStamp = static_cast<int32_t>(entry.stamp);
  return facts;
}

TDateTime FileStampOf(const std::string& fileName) {
  // FileAge finds ordinary files only and gives -1 otherwise, which is no
  // valid date: a vanished, hidden or system file raises the date error.
  return FileDateToDateTime(FileAge(fileName));
}

bool HasAttributes(const std::string& fileName, uint16_t attributes) {
  const int attr = FileGetAttr(fileName);
  // A path that does not exist has no attributes at all: its error code
  // must not pass for an attribute word.
  if (attr < 0) return false;
  return (attr & attributes) == attributes;
}

// Never cut to the 144 characters a fixed buffer would hold.
std::string GetWindowsDir() {
  return win16::WindowsDirectoryText();
}

}  // namespace FileOps
