// The DOS view of the host: drive letters, 8.3 names, attributes, paths,
// directory search and time stamps, on plain POSIX calls.
//
// One error rule: every routine that can fail returns a Result when it makes
// something (the DOS error code beside what it made) and an ErrorCode when
// it only succeeds or fails (kOk on success), both never to be dropped;
// nothing comes back through an out-parameter. Questions (DriveReady,
// IsValidDosName, ...) answer with a bool. The layers above turn the codes
// into their own exceptions or results. Nothing here knows about windows,
// sound or the program.
//
// This header holds what every part of the view needs: the error codes,
// Result and the codes' texts. Each part has a header of its own beside it:
// Drives.h, Folders.h, Paths.h, Search.h, TimeStamps.h, Files.h.
#pragma once

#include <string>

namespace dos {

// DOS error codes used across the platform.
enum ErrorCode : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,  // reported as "Invalid filename", as the run-time does
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInvalidAccessCode = 12,  // an open mode with no meaning
  kInvalidDrive = 15,
  kNotSameDevice = 17,  // a rename that would cross drives
  kDriveNotReady = 21,
  kWriteFault = 29,
  kReadFault = 30,
  kReadBeyondEnd = 100,
  kDiskFull = 101,
  kInvalidNumericInput = 106,
};

// "File not found", "Invalid filename", ..., or "I/O error n".
std::string ErrorText(int code);

// Which way data moved when a host call failed: an I/O fault is a read
// fault or a write fault.
enum class Transfer { kRead, kWrite };
// The DOS code of a host errno: one table for the DOS view and the KERNEL
// file services alike.
ErrorCode FromErrno(int err, Transfer transfer = Transfer::kWrite);

// What a routine made, or the error that kept it from making it: `value`
// means something only when `error` is kOk. Fails with `return {code};`,
// succeeds with `return {kOk, value};`.
template <typename T>
struct [[nodiscard]] Result {
  ErrorCode error = kOk;
  T value{};
  bool ok() const { return error == kOk; }
};

}  // namespace dos
