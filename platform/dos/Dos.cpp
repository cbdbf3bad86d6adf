// Error texts, errno mapping and attributes.
#include <cerrno>

#include "platform/dos/Dos.h"
#include "platform/dos/Internal.h"
#include "platform/dos/Search.h"

namespace dos {

// Codes without a case, kOk among them, fall to the default: kNotSameDevice reads "I/O error 17".
std::string ErrorText(int code) {
  switch (code) {
    case kFileNotFound:
      return "File not found";
    case kPathNotFound:
      return "Invalid filename";
    case kTooManyOpenFiles:
      return "Too many open files";
    case kAccessDenied:
      return "File access denied";
    case kInvalidDrive:
      return "Invalid drive";
    case kReadBeyondEnd:
      return "Read beyond end of file";
    case kDiskFull:
      return "Disk full";
    case kInvalidNumericInput:
      return "Invalid numeric input";
    default:
      return "I/O error " + std::to_string(code);
  }
}

// `transfer` matters for EIO alone; a caller that was reading must pass kRead, or the default
// makes it kWriteFault.
ErrorCode FromErrno(int err, Transfer transfer) {
  switch (err) {
    case 0:
      return kOk;
    // The host gives ENOENT for a missing parent folder too, so that also comes out as
    // kFileNotFound.
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
      return kDiskFull;
    case EXDEV:
      return kNotSameDevice;
    case EBADF:
      return kInvalidHandle;
    case EIO:
      return transfer == Transfer::kRead ? kReadFault : kWriteFault;
    default:
      return kAccessDenied;  // EACCES, EPERM, EROFS, EEXIST, EISDIR, EBUSY, ...
  }
}

namespace detail {

// `st` decides how a symbolic link shows: filled by stat() it counts as its target, by lstat() as
// faSysFile. A file ".rc" with mode 0444 gets faArchive, faReadOnly and faHidden.
uint8_t AttributesOf(const struct stat& st, std::string_view hostName) {
  uint8_t attr = 0;
  if (S_ISDIR(st.st_mode))
    attr |= faDirectory;
  else if (S_ISREG(st.st_mode))
    attr |= faArchive;
  else
    attr |= faSysFile;
  // From the mode bits, not access(): root may write anything.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attr |= faReadOnly;
  // An empty name has no first character to read, so it is tested first.
  if (!hostName.empty() && hostName[0] == '.') attr |= faHidden;
  return attr;
}

}  // namespace detail
}  // namespace dos
