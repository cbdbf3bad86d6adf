// The run-time's exceptions, text helpers and file routines. The file
// routines are thin: the DOS view does the name handling and the checks, and
// these turn its error codes into the results the program expects.
#include "platform/sysutils/SysUtils.h"

#include <string>

#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/dos/Files.h"
#include "platform/dos/Paths.h"
#include "platform/dos/Search.h"

EInOutError::EInOutError(int code) : Exception(dos::ErrorText(code)), ErrorCode(code) {}

const char* const SFOpenError = "Cannot open file %s";
const char* const SFCreateError = "Cannot create file %s";

std::string Format(const std::string& pattern, const std::string& arg) {
  std::string out;
  out.reserve(pattern.size() + arg.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
      out += arg;  // the argument itself is never scanned for patterns
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::string IntToStr(int64_t value) {
  return std::to_string(value);
}

namespace {

bool HasWildcards(const std::string& name) {
  return name.find_first_of("*?") != std::string::npos;
}

}  // namespace

std::string ExpandFileName(const std::string& name) {
  return dos::ExpandName(name);
}

std::string ExtractFileName(const std::string& path) {
  const size_t at = path.find_last_of("\\:");
  return at == std::string::npos ? path : path.substr(at + 1);
}

bool FileExists(const std::string& name) {
  return FileAge(name) != -1;
}

bool RenameFile(const std::string& oldName, const std::string& newName) {
  const std::string from = dos::ExpandName(oldName);
  // Only files are renamed: an empty old name expands to the current
  // directory, and that must never be moved away under the user.
  const dos::Result<uint8_t> attr = dos::GetAttributes(from);
  if (!attr.ok() || (attr.value & (dos::faDirectory | dos::faVolumeID)) != 0) return false;
  if (newName.empty()) return false;
  // The new name as given: relative to the current directory, and the new
  // entry takes the case it was given.
  return dos::RenameEntry(oldName, newName) == dos::kOk;
}

bool DeleteFile(const std::string& name) {
  return dos::DeleteEntry(dos::ExpandName(name)) == dos::kOk;
}

bool RecycleFile(const std::string& name) {
  return dos::TrashEntry(dos::ExpandName(name)) == dos::kOk;
}

int FileGetAttr(const std::string& name) {
  // As the run-time has it: the attributes, or the error code negated.
  const dos::Result<uint8_t> attr = dos::GetAttributes(dos::ExpandName(name));
  return attr.ok() ? attr.value : -attr.error;
}

int32_t FileAge(const std::string& name) {
  // A pattern is not a file: "*.WAV" must not report the first match's age.
  if (name.empty() || HasWildcards(name)) return -1;
  const dos::Result<dos::Entry> entry = dos::FindFirst(dos::ExpandName(name), 0);
  if (!entry.ok()) return -1;
  return static_cast<int32_t>(entry.value.stamp);
}

void ChDir(const std::string& path) {
  const int code = dos::ChangeDirectory(path);
  if (code != dos::kOk) throw EInOutError(code);
}

std::string GetDir(char drive) {
  return dos::CurrentDirectory(drive);
}
