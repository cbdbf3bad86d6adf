// The DOS view's drives: the kinds of drive and the drive table read from
// drives.ini, the settings folder, the Windows directory and each drive's
// current directory.
#pragma once

#include <string>
#include <vector>

#include "platform/dos/Dos.h"

namespace dos {

enum class DriveKind { Floppy, Fixed, Network, CdRom, Ram };

// What the drive list shows after a drive's letter.
enum class DriveWords {
  kLetterOnly,   // "a:"
  kNetworkName,  // "n: \\server\sounds"
  kVolumeLabel,  // "c: [label]", or "c: [ - no volume label - ]" without one or its medium
};

// A kind of drive, whole: each reader of a kind (the drive table, the drive
// list and its pictures; the README and the manual page, held to it by a
// test) takes it from here, so that a new kind is one row of kDriveKinds.
struct DriveKindInfo {
  DriveKind kind;
  const char* name;     // the word in drives.ini, lower case
  bool mediumLookedAt;  // whether the drive list looks for the medium (never a floppy's,
                        // which would make the user wait for the drive)
  DriveWords words;     // what the drive list says of it
  const char* picture;  // the name of its picture in the drive list
};

// Every kind, in the order of DriveKind.
inline constexpr DriveKindInfo kDriveKinds[] = {
    {DriveKind::Floppy, "floppy", false, DriveWords::kLetterOnly, "DriveFloppy"},
    {DriveKind::Fixed, "fixed", true, DriveWords::kVolumeLabel, "DriveFixed"},
    {DriveKind::Network, "network", true, DriveWords::kNetworkName, "DriveNetwork"},
    {DriveKind::CdRom, "cdrom", true, DriveWords::kVolumeLabel, "DriveCdRom"},
    {DriveKind::Ram, "ram", true, DriveWords::kVolumeLabel, "DriveRam"},
};

static_assert(
    [] {
      int i = 0;
      for (const DriveKindInfo& k : kDriveKinds)
        if (static_cast<int>(k.kind) != i++) return false;
      return i == static_cast<int>(DriveKind::Ram) + 1;  // Ram: the last kind
    }(),
    "kDriveKinds holds each DriveKind once, in order");

constexpr const DriveKindInfo& Describe(DriveKind kind) {
  return kDriveKinds[static_cast<int>(kind)];
}

struct Drive {
  char letter = 'c';  // lower case
  DriveKind kind = DriveKind::Fixed;
  std::string hostRoot;  // absolute host directory, no trailing slash except "/"
  std::string label;     // volume label, or the network name of a network drive
};

// --- The drive table and the current directories -------------------------

// Reads drives.ini in the settings folder (SettingsFolder()) the first time
// any routine here needs the drive table. Reset() forgets the table and
// every current directory so the next use reads them again (tests point
// XDG_CONFIG_HOME elsewhere, then call it).
void Reset();

// The drives in letter order.
const std::vector<Drive>& Drives();
// The drive for a letter (either case), or nullptr.
const Drive* FindDrive(char letter);
// Whether the drive's medium is there (its host root exists as a directory).
bool DriveReady(char letter);

// The platform's settings folder on the host, named after the program
// (diagnostics::ProgramName()): $XDG_CONFIG_HOME/<program>, or
// ~/.config/<program> (the home folder from the password database when HOME
// is unset). Created 0700, with any missing parents, when it is needed.
std::string SettingsFolder();
// The Windows directory as a DOS path ("C:\WINDOWS"), created on the host
// when missing. Empty when the table leaves it outside every drive, or when
// it (or the settings folder that serves as it) cannot be created.
std::string WindowsDirectory();
// Why the drive table is unusable (empty when it is fine).
std::string ConfigurationProblem();

// The current drive, lower case.
char CurrentDrive();
// The current directory of a drive (0 = the current drive) as an upper-case
// DOS path: "C:\SOUNDS", or "C:\" at a root.
std::string CurrentDirectory(char drive = 0);
// Enters a directory, as ChDir does: a drive in the path also becomes the
// current drive. A drive without its medium gives kDriveNotReady, a missing
// directory kPathNotFound.
[[nodiscard]] ErrorCode ChangeDirectory(const std::string& path);
// Makes a drive current without changing its directory.
[[nodiscard]] ErrorCode ChangeDrive(char drive);

}  // namespace dos
