// The program's own file routines. The two FileOps routines that act on the
// main window are declared in forms/MainWindowRoutines.h.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sysutils/SysUtils.h"

// Raised when a move would have to delete a read-only source.
class EFCantMove : public Exception {
 public:
  using Exception::Exception;
};

namespace FileOps {

constexpr int32_t ChunkSize = 8192;

// File queries.
int32_t FileSizeOf(const std::string& fileName);
TDateTime FileStampOf(const std::string& fileName);
bool HasAttributes(const std::string& fileName, uint16_t attributes);
// The size and the time stamp of one file from one lookup, each as
// FileSizeOf and FileStampOf give it: a hidden or system file has its size
// and no stamp, so the stamp raises as FileStampOf does.
struct FileFacts {
  int32_t size = -1;
  int32_t dosStamp = -1;  // -1: FileStampOf would raise
  TDateTime Stamp() const { return FileDateToDateTime(dosStamp); }
};
FileFacts FileFactsOf(const std::string& fileName);
std::string GetWindowsDir();

// Copy and move.
void CopyFileTo(const std::string& source, const std::string& dest);
void MoveFileTo(const std::string& source, const std::string& dest);

}  // namespace FileOps
