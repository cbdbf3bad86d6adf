// KERNEL file services: the Windows directory and file handles. A handle is
// the host descriptor the DOS view opened, so reads and writes are plain
// POSIX calls; the DOS view keeps the rules about who may write a file.
#include <errno.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/dos/Files.h"
#include "platform/win16/Kernel.h"

namespace {

thread_local int tLastError = 0;
win16::FileIoObserver* gObserver = nullptr;

HFILE Result(int code, int fd) {
  tLastError = code;
  return code == dos::kOk ? fd : HFILE_ERROR;
}

}  // namespace

UINT GetWindowsDirectory(char* buffer, UINT size) {
  const std::string dir = dos::WindowsDirectory();
  if (buffer && size > 0) {
    const size_t n = dir.size() < size - 1 ? dir.size() : size - 1;
    std::memcpy(buffer, dir.data(), n);
    buffer[n] = '\0';
  }
  return static_cast<UINT>(dir.size());
}

namespace win16 {
std::string WindowsDirectoryText() {
  return dos::WindowsDirectory();
}
}  // namespace win16

HFILE _lopen(const char* path, int mode) {
  if (!path) return Result(dos::kFileNotFound, 0);
  const dos::Result<int> file = dos::OpenFile(path, mode);
  return Result(file.error, file.value);
}

HFILE _lcreat(const char* path, int /*attribute*/) {
  if (!path) return Result(dos::kPathNotFound, 0);
  const dos::Result<int> file = dos::CreateFile(path);
  return Result(file.error, file.value);
}

long _hread(HFILE file, void* buffer, long count) {
  long done = 0;
  tLastError = 0;
  if (count < 0) {
    tLastError = dos::kAccessDenied;
    done = -1;
  }
  // read() may return less than asked before the end (pipes, signals); the
  // caller takes a short count as the end of the file, so keep reading.
  while (done >= 0 && done < count) {
    const ssize_t got =
        ::read(file, static_cast<char*>(buffer) + done, static_cast<size_t>(count - done));
    if (got > 0) {
      done += got;
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      // Bytes read before the failure are not worth a short count: the
      // caller would take it for the end of the file.
      tLastError = dos::FromErrno(errno, dos::Transfer::kRead);
      done = -1;
    }
  }
  if (gObserver) {
    done = gObserver->OnRead(file, count, done);
    if (done < 0 && tLastError == 0) tLastError = dos::kAccessDenied;
  }
  return done;
}

long _hwrite(HFILE file, const void* buffer, long count) {
  long done = 0;
  tLastError = 0;
  if (count < 0) {
    tLastError = dos::kAccessDenied;
    done = -1;
  }
  while (done >= 0 && done < count) {
    const ssize_t put =
        ::write(file, static_cast<const char*>(buffer) + done, static_cast<size_t>(count - done));
    if (put > 0) {
      done += put;
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else {
      // A full disk stores what it can: report the bytes written, as DOS
      // does, and nothing at all as -1.
      const int err = put == 0 ? ENOSPC : errno;
      tLastError = dos::FromErrno(err, dos::Transfer::kWrite);
      if (done == 0 && err != ENOSPC) done = -1;
      break;
    }
  }
  if (gObserver) {
    // A fault made up by a test reads as the disk running full.
    done = gObserver->OnWrite(file, count, done);
    if (done != count && tLastError == 0) tLastError = dos::kDiskFull;
  }
  return done;
}

HFILE _lclose(HFILE file) {
  return Result(dos::CloseFile(file), 0);
}

long _llseek(HFILE file, long offset, int origin) {
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
  const off_t at = ::lseek(file, offset, whence);
  if (at < 0) {
    tLastError = dos::FromErrno(errno, dos::Transfer::kRead);
    return -1;
  }
  tLastError = 0;
  return static_cast<long>(at);
}

namespace win16 {

HFILE CreateReplacement(const char* path) {
  if (!path) return Result(dos::kPathNotFound, 0);
  // The name goes on as given: a new file takes the case of its last part.
  // The DOS view applies the rules of a create to the file being replaced;
  // a copy replaces a symbolic link, never the file it points at.
  const dos::Result<int> file = dos::CreateReplacement(path, dos::TargetLink::kReplace);
  return Result(file.error, file.value);
}

HFILE CreateCopyReplacement(const char* source, const char* folder) {
  if (!source) return Result(dos::kFileNotFound, 0);
  if (!folder) return Result(dos::kPathNotFound, 0);
  const dos::Result<int> file = dos::CreateCopyReplacement(source, folder);
  return Result(file.error, file.value);
}

bool CommitReplacement(HFILE file, bool durable) {
  return Result(dos::CommitReplacement(file, durable), 0) == 0;
}

void AbandonReplacement(HFILE file) {
  // It fails only for a handle that is no replacement: nothing to drop.
  (void)dos::AbandonReplacement(file);
}

int LastFileError() {
  return tLastError;
}

namespace testing {
void SetFileIoObserver(FileIoObserver* observer) {
  gObserver = observer;
}
}  // namespace testing

}  // namespace win16
