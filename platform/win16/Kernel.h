// The KERNEL file services the program calls: the Windows directory and
// file handles.
#pragma once

#include <string>

#include "platform/win16/WinTypes.h"

// Writes the Windows directory (a DOS path, no trailing backslash unless it
// is a drive's root) into the buffer, cut to size - 1 characters; returns
// the length of the full text. The directory is created on the host when
// missing.
UINT GetWindowsDirectory(char* buffer, UINT size);

// Open modes for _lopen (OF_SHARE_DENY_WRITE = 0x20 as the DOS view has it).
constexpr int OF_READ = 0x00;
constexpr int OF_WRITE = 0x01;
constexpr int OF_READWRITE = 0x02;
constexpr int OF_SHARE_DENY_WRITE = 0x20;

HFILE _lopen(const char* path, int mode);
// Creates a file, replacing an existing one (attribute 0: normal).
HFILE _lcreat(const char* path, int attribute);
// Reads or writes up to count bytes; returns the bytes moved, or -1.
long _hread(HFILE file, void* buffer, long count);
long _hwrite(HFILE file, const void* buffer, long count);
HFILE _lclose(HFILE file);
// Moves the file position (origin 0 start, 1 current, 2 end); returns the
// new position, or -1.
long _llseek(HFILE file, long offset, int origin);

namespace win16 {

// The Windows directory whole, as GetWindowsDirectory gives it, with no
// buffer to cut it: a cut path would name another place.
std::string WindowsDirectoryText();

// Replacement files for the copy routine: the data takes the target's place
// only on commit, and leaves nothing behind otherwise (dos::CreateReplacement).
// A symbolic link at the target is replaced itself; the file it points at is
// never written.
HFILE CreateReplacement(const char* path);
// The replacement for a copy of `source` into the directory `folder`: it
// carries the source's host name, and takes the place of the entry of that
// name or, failing one, of the entry that answers to the source's DOS name
// (dos::CreateCopyReplacement).
HFILE CreateCopyReplacement(const char* source, const char* folder);
// A replacement that takes the place of a file is flushed to the medium
// first; `durable` asks for that for a new name too (see
// dos::CommitReplacement).
bool CommitReplacement(HFILE file, bool durable = true);
void AbandonReplacement(HFILE file);

// The DOS error code of the last handle call on this thread that failed or
// came short (0 after one that did all it was asked), so a caller can report
// why: 101 "Disk full" for a write the disk had no room for.
int LastFileError();

// Sees every _hread and _hwrite (after the real call) and may change the
// result it returns, to count calls or to simulate a fault.
struct FileIoObserver {
  virtual ~FileIoObserver() = default;
  virtual long OnRead(HFILE /*file*/, long /*requested*/, long result) { return result; }
  virtual long OnWrite(HFILE /*file*/, long /*requested*/, long result) { return result; }
};

// Hooks for tests: what only a test calls, to steer or watch KERNEL, lives
// in win16::testing under a plain name, is declared once here and is
// defined in the source of what it reaches. The program calls none of them.
namespace testing {
// Puts `observer` (nullptr: none) in the way of every file read and write.
void SetFileIoObserver(FileIoObserver* observer);
}  // namespace testing

}  // namespace win16
