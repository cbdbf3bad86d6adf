// Copying in chunks and moving. A copy either stores every byte or fails:
// the data goes to a replacement of the destination (see
// dos::CreateReplacement), which takes the destination's place only once the
// last chunk is written, so a failure or a crash never leaves a partial file
// behind nor costs an existing one.
#include <memory>
#include <string>

#include "fileops/FileOps.h"
#include "platform/dos/Dos.h"
#include "platform/dos/Paths.h"
#include "platform/dos/Search.h"
#include "platform/sysutils/SysUtils.h"
#include "platform/win16/Kernel.h"

namespace {

const char* const SCantMove = "Cannot move file %s";

// The source, opened with other writers denied, closed whatever happens.
class SourceFile {
 public:
  explicit SourceFile(const std::string& name)
      : handle_(_lopen(name.c_str(), OF_READ | OF_SHARE_DENY_WRITE)) {}
  ~SourceFile() {
    if (handle_ >= 0) _lclose(handle_);
  }
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;
  HFILE Handle() const { return handle_; }

 private:
  HFILE handle_;
};

// The new copy; abandoned (removed) unless committed.
class Replacement {
 public:
  explicit Replacement(HFILE handle) : handle_(handle) {}
  ~Replacement() {
    if (handle_ >= 0) win16::AbandonReplacement(handle_);
  }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  HFILE Handle() const { return handle_; }
  bool Commit(bool durable) {
    const HFILE h = handle_;
    handle_ = HFILE_ERROR;  // the commit consumes the handle either way
    return win16::CommitReplacement(h, durable);
  }

 private:
  HFILE handle_;
};

int CodeOr(int fallback) {
  const int code = win16::LastFileError();
  return code != 0 ? code : fallback;
}

// What a finished copy must survive. A copy that replaces a file is flushed
// to the medium before it takes its place in any case; a move, which
// deletes its source next, has the copy flushed under a new name too, so
// that a crash cannot cost the only good copy.
enum class Durability { AsNeeded, ForMove };

// How the failure message names a copy into a directory: by the name the
// file list gave the source, or by its host name where that is its own DOS
// name ("Kick.wav" for KICK.WAV).
std::string NameInMessages(const std::string& source) {
  const std::string dosName = dos::FileNamePart(source);
  const dos::Result<std::string> resolved = dos::ResolveExisting(source);
  if (!resolved.ok()) return dosName;
  const std::string& host = resolved.value;
  const std::string hostName = host.substr(host.rfind('/') + 1);
  const std::string ownName = dos::ShortNameOf(hostName);
  const bool isOwnName = !ownName.empty() && ownName == dos::FileNamePart(dos::ExpandName(source));
  return isOwnName ? hostName : dosName;
}

void CopyChunks(const std::string& source, const std::string& dest, Durability durability) {
  const std::string expanded = ExpandFileName(dest);
  const bool intoFolder = FileOps::HasAttributes(expanded, dos::faDirectory);
  std::string target = expanded;
  if (intoFolder) {
    // A drive root ("C:\") already ends with its backslash.
    if (target.empty() || target.back() != '\\') target += '\\';
    target += NameInMessages(source);
  }

  const std::unique_ptr<char[]> buffer(new char[FileOps::ChunkSize]);
  SourceFile from(source);
  if (from.Handle() < 0) throw EFOpenError(Format(SFOpenError, source));
  // Into a directory, the DOS view names the copy: the source's host name,
  // in the place of the entry that answers to it there.
  Replacement to(intoFolder ? win16::CreateCopyReplacement(source.c_str(), expanded.c_str())
                            : win16::CreateReplacement(target.c_str()));
  if (to.Handle() < 0) throw EFCreateError(Format(SFCreateError, target));

  int64_t copied = 0;
  for (;;) {
    const long got = _hread(from.Handle(), buffer.get(), FileOps::ChunkSize);
    if (got < 0) throw EInOutError(CodeOr(dos::kAccessDenied));
    if (got > 0) {
      if (_hwrite(to.Handle(), buffer.get(), got) != got) throw EInOutError(CodeOr(dos::kDiskFull));
      copied += got;
    }
    if (got < FileOps::ChunkSize) break;
  }
  // A read that came short before the end of the file is a failure, not the
  // end: the copy would silently lack the rest.
  const long end = _llseek(from.Handle(), 0, 2);
  if (end > copied) throw EInOutError(dos::kReadBeyondEnd);
  if (!to.Commit(durability == Durability::ForMove)) throw EInOutError(CodeOr(dos::kAccessDenied));
}

}  // namespace

namespace FileOps {

void CopyFileTo(const std::string& source, const std::string& dest) {
  CopyChunks(source, dest, Durability::AsNeeded);
}

void MoveFileTo(const std::string& source, const std::string& dest) {
  const std::string target = ExpandFileName(dest);
  if (RenameFile(source, target)) return;
  if (HasAttributes(source, dos::faReadOnly)) throw EFCantMove(Format(SCantMove, source));
  // The source goes only after a complete copy: CopyFileTo raises otherwise.
  CopyChunks(source, target, Durability::ForMove);
  DeleteFile(source);
}

}  // namespace FileOps
