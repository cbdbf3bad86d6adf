// What the file-system controls show, worked out from the DOS view alone
// (no Qt): the file names of a directory for a mask, the directory tree
// from the root down to a directory and its subdirectories, and the drive
// texts. The widgets (DriveComboBox.cpp, DirectoryListBox.cpp,
// FileListBox.cpp) only put these on the screen.
#pragma once

#include <string>
#include <vector>

#include "platform/dos/AsciiText.h"
#include "platform/dos/Drives.h"

namespace filectrl_model {

// Pixels of indentation per level of the directory tree.
constexpr int kIndentPerLevel = 4;

// The full upper-case DOS path of a directory as the DOS view would report
// it after entering it: expanded, without a trailing backslash except at a
// drive's root ("c:\sounds\" -> "C:\SOUNDS").
std::string DirectoryOf(const std::string& path);

// --- File list ----------------------------------------------------------------

// The patterns of a mask: separated by ';', blanks around each dropped,
// empty ones skipped.
std::vector<std::string> MaskPatterns(const std::string& mask);

// The ordinary files of a DOS directory ("C:\SOUNDS", "C:\") whose names
// match one of the mask's patterns: read-only and archive files, never
// hidden or system files or directories. Each name once, in lower case,
// sorted without regard to case. No entry is stat'ed for this. Returns 0 or
// the DOS error code; `out` is only replaced on success.
int ReadFileNames(const std::string& directory, const std::string& mask,
                  std::vector<std::string>& out);

// The full path of a listed file: the directory, a backslash unless it ends
// in one, and the name ("C:\" + "ding.wav" -> "C:\ding.wav").
std::string FullFileName(const std::string& directory, const std::string& name);

// --- Directory list -----------------------------------------------------------

enum class FolderPicture { Open, Current, Closed };

struct DirectoryItem {
  std::string text;  // "c:\", "sounds": lower case
  std::string path;  // the full upper-case DOS path the entry opens
  int level = 0;     // 0 for the root
  FolderPicture picture = FolderPicture::Closed;
};

// The root and each directory down to `directory` (open folders), the
// directory itself (the current folder), then its subdirectories (closed
// folders) sorted without regard to case, without hidden and system ones.
// `directory` is an upper-case DOS path as the DOS view reports it. Returns
// 0 or the DOS error code of listing the subdirectories; `out` is only
// replaced on success.
int ReadDirectoryItems(const std::string& directory, std::vector<DirectoryItem>& out);

// --- Drive selector -----------------------------------------------------------

struct DriveItem {
  char letter = 'c';  // lower case
  dos::DriveKind kind = dos::DriveKind::Fixed;
  std::string text;
};

// "a:" for a floppy drive (its medium is never looked at); "c: [LABEL]" or
// "c: [ - no volume label - ]" for fixed, CD-ROM and RAM drives (a drive
// without its medium has no label); "n: " and the network name for a
// network drive.
std::string DriveText(const dos::Drive& drive, bool ready);

// Every drive of the DOS view's table, in letter order.
std::vector<DriveItem> ReadDriveItems();

}  // namespace filectrl_model
