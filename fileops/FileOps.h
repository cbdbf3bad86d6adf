// The program's own file routines. The two FileOps routines that act on the
// main window are declared in forms/MainWindowRoutines.h.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/SysUtils.h"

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
std::string GetWindowsDir();

// Copy and move.
void CopyFileTo(const std::string& source, const std::string& dest);
void MoveFileTo(const std::string& source, const std::string& dest);

}  // namespace FileOps
