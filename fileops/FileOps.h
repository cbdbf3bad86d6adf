// The program's own file routines, and the two routines of the main window
// that the dialogs share.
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

// The main window's file commands and information label.
void SetCommandsEnabled(bool enabled);
void ShowFileInfo(const std::string& fileName);

}  // namespace FileOps
