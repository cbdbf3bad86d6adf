// Profile strings: reading and writing one value of an INI file.
//
// Programs rely on the loose reading Windows gives these files (names without
// regard to case, trimmed, quotes dropped, any line end) and on a write that
// touches nothing but the one line it is about. The file is never edited in
// place: the new contents replace it whole, as the DOS view replaces files,
// so a crash leaves either the old file or the new one.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/dos/AsciiText.h"
#include "platform/dos/Dos.h"
#include "platform/dos/Drives.h"
#include "platform/dos/Files.h"
#include "platform/dos/IniText.h"
#include "platform/dos/Paths.h"
#include "platform/dos/SettingsFile.h"
#include "platform/win16/Kernel.h"
#include "platform/win16/Profile.h"

namespace {

// --- The Windows rules on top of the document ----------------------------

using dos::IniLine;
using Kind = dos::IniLine::Kind;

// Names match without regard to case, blanks at either end not counted.
bool SameName(std::string_view a, std::string_view b) {
  return dos::ascii::EqualNoCase(dos::ascii::Trim(a), dos::ascii::Trim(b));
}

// One pair of surrounding quotes, single or double, is not part of the value.
std::string Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return std::string(v);
}

// The first section, and the first key of a section, that answer to a name
// are the ones that count. Lines are found by walking the text from its
// first line, after a byte order mark; a section ends where the next header
// begins.
struct Document {
  explicit Document(std::string_view t) : text(t), start(dos::IniTextStart(t)) {}

  std::string_view text;
  size_t start;  // where the first line begins

  dos::IniLines Lines() const { return Lines(start); }
  dos::IniLines Lines(size_t from) const { return dos::IniLines(text, ";", from); }

  std::optional<IniLine> FindSection(std::string_view section) const {
    for (const IniLine& l : Lines())
      if (l.kind == Kind::Section && SameName(l.name, section)) return l;
    return std::nullopt;
  }
  // Where the section under `header` ends: the next header's first byte, or
  // the end of the text.
  size_t SectionEnd(const IniLine& header) const {
    for (const IniLine& l : Lines(header.next))
      if (l.kind == Kind::Section) return l.begin;
    return text.size();
  }
  std::optional<IniLine> FindKey(const IniLine& header, std::string_view key) const {
    for (const IniLine& l : Lines(header.next)) {
      if (l.kind == Kind::Section) break;
      if (l.kind == Kind::Key && SameName(l.name, key)) return l;
    }
    return std::nullopt;
  }
  // The section's last key line, or its header when it has none.
  IniLine LastKeyLine(const IniLine& header) const {
    IniLine last = header;
    for (const IniLine& l : Lines(header.next)) {
      if (l.kind == Kind::Section) break;
      if (l.kind == Kind::Key) last = l;
    }
    return last;
  }
};

// --- Files -------------------------------------------------------------------

bool IsBareName(const std::string& name) {
  return name.find_first_of("\\/:") == std::string::npos;
}

// The DOS path the profile file lives at; "" when there is none (a bare name
// with no Windows directory).
std::string DosPathOf(const std::string& fileName) {
  if (fileName.empty()) return {};
  if (!IsBareName(fileName)) return fileName;
  std::string dir = dos::WindowsDirectory();
  if (dir.empty()) return {};
  if (dir.back() != '\\') dir += '\\';
  return dir + fileName;
}

// A settings file that is there but cannot be taken as one (a directory, a
// FIFO, a file past the size limit) is told on standard error; the caller
// then does what it does with a file it cannot read or write.
void Warn(const std::string& hostPath, const std::string& problem, const char* outcome) {
  diagnostics::Warn("%s %s; %s", hostPath.c_str(), problem.c_str(), outcome);
}

constexpr const char* kReadOutcome = "its settings read as their defaults";
constexpr const char* kWriteOutcome = "it is left as it was and the setting is not saved";
// Lines written as bytes into UTF-16 text would be no text of either kind.
constexpr const char* kUtf16Problem = "is UTF-16 text, which is not read (save it as UTF-8)";

// The text of the profile file a read names, when there is one to read.
std::optional<std::string> ReadProfileText(const std::string& fileName) {
  const std::string dosPath = DosPathOf(fileName);
  if (dosPath.empty()) return std::nullopt;
  const dos::Result<std::string> resolved = dos::ResolveExisting(dosPath);
  if (!resolved.ok()) return std::nullopt;
  const std::string& host = resolved.value;
  dos::SettingsFile file = dos::ReadSettingsFile(host);
  if (file.Read() && dos::IsUtf16Text(file.text)) {
    Warn(host, kUtf16Problem, kReadOutcome);
    return std::nullopt;
  }
  if (file.Read()) return std::move(file.text);
  if (file.state != dos::SettingsFile::State::Missing) Warn(host, file.Problem(), kReadOutcome);
  return std::nullopt;
}

bool HasWriteBit(mode_t mode) {
  return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Puts `bytes` in the place of the file atomically, as the DOS view
// replaces files: a crash leaves the old file or the new one, and nothing
// beside them.
bool ReplaceFile(const std::string& dosPath, const std::string& bytes) {
  const dos::Result<int> file = dos::CreateReplacement(dosPath);
  if (!file.ok()) return false;
  if (!WriteAll(file.value, bytes)) {
    (void)dos::AbandonReplacement(file.value);
    return false;
  }
  return dos::CommitReplacement(file.value, true) == dos::kOk;
}

// A line end inside a name or value would start a line of its own and so
// put a key or section into the file that nobody wrote.
bool SafeText(const char* s) {
  return !s || !std::strpbrk(s, "\r\n");
}

// The new text of a file after one write. `key` null deletes the section,
// `value` null deletes the key.
std::string ApplyWrite(const std::string& text, const std::string& section, const char* key,
                       const char* value) {
  const Document doc(text);
  const std::string eol = dos::IniLineEnd(text);
  const std::optional<IniLine> header = doc.FindSection(section);

  if (!key) {
    if (!header) return text;
    return text.substr(0, header->begin) + text.substr(doc.SectionEnd(*header));
  }

  if (header) {
    if (const std::optional<IniLine> line = doc.FindKey(*header, key)) {
      if (!value) return text.substr(0, line->begin) + text.substr(line->next);
      return text.substr(0, line->valueBegin) + value + text.substr(line->end);
    }
    if (!value) return text;
    // After the section's last key line (or its header), so that blank lines
    // and comments that lead into the next section stay with it.
    const IniLine l = doc.LastKeyLine(*header);
    // A lone CR written just before a line that starts with LF would join
    // the two into one CR LF, and the blank line would be gone: the new line
    // ends CR LF there.
    const bool joinsNext = eol == "\r" && l.next < text.size() && text[l.next] == '\n';
    std::string added = std::string(key) + "=" + value + (joinsNext ? "\r\n" : eol);
    if (l.next == l.end) added = eol + added;  // the last line of the file had no line end
    return text.substr(0, l.next) + added + text.substr(l.next);
  }

  if (!value) return text;
  std::string out = text;
  if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += eol;
  out += "[" + section + "]" + eol + key + "=" + value + eol;
  return out;
}

std::optional<std::string> LookUp(const std::string& fileName, const std::string& section,
                                  const std::string& key) {
  const std::optional<std::string> text = ReadProfileText(fileName);
  if (!text) return std::nullopt;
  const Document doc(*text);
  const std::optional<IniLine> header = doc.FindSection(section);
  if (!header) return std::nullopt;
  const std::optional<IniLine> line = doc.FindKey(*header, key);
  if (!line) return std::nullopt;
  return Unquote(line->value);
}

// The names of the sections, or of the keys of one section, each followed
// by a NUL, for a read that leaves the section or key out.
std::string NameList(const std::string& fileName, const char* section) {
  const std::optional<std::string> text = ReadProfileText(fileName);
  if (!text) return {};
  const Document doc(*text);
  std::string out;
  if (!section) {
    for (const IniLine& l : doc.Lines())
      if (l.kind == Kind::Section) out.append(l.name).push_back('\0');
    return out;
  }
  const std::optional<IniLine> header = doc.FindSection(section);
  if (!header) return {};
  for (const IniLine& l : doc.Lines(header->next)) {
    if (l.kind == Kind::Section) break;
    if (l.kind == Kind::Key) out.append(l.name).push_back('\0');
  }
  return out;
}

bool Write(const std::string& fileName, const std::string& section, const char* key,
           const char* value) {
  // Besides line ends, '=' would end a key early and ']' a section name, so
  // the value could not be read back.
  if (!SafeText(section.c_str()) || section.find(']') != std::string::npos ||
      dos::ascii::Trim(section).empty())
    return false;
  if (key && (!SafeText(key) || std::strchr(key, '=') || dos::ascii::Trim(key).empty()))
    return false;
  // A line that begins with ';' reads as a comment and one that begins with
  // '[' as a section header, so such a key could never be read back, and a
  // false header would take the keys after it into a section of its own.
  if (key && (dos::ascii::Trim(key).front() == ';' || dos::ascii::Trim(key).front() == '['))
    return false;
  if (!SafeText(value)) return false;

  std::string dosPath = DosPathOf(fileName);
  if (dosPath.empty()) return false;
  const dos::Result<dos::CreateTarget> target = dos::ResolveForCreate(dosPath);
  if (!target.ok()) return false;
  std::string host = target.value.hostPath;
  const bool exists = target.value.exists;

  // Write through a symbolic link to the file it names, leaving the link.
  // Warnings name the settings file as the user knows it.
  const std::string named = host;
  if (exists) {
    if (char* real = realpath(host.c_str(), nullptr)) {
      host = real;
      free(real);
    }
  }
  // A read-only file or folder is told by its mode bits, not by access():
  // the program may well run as root, which access() lets write anywhere.
  struct stat st {};
  bool present = lstat(host.c_str(), &st) == 0;
  if (present && !S_ISREG(st.st_mode)) {
    Warn(named, "is not a regular file", kWriteOutcome);
    return false;
  }
  if (present && !HasWriteBit(st.st_mode)) return false;
  size_t slash = host.rfind('/');
  std::string dir = slash == 0 ? "/" : host.substr(0, slash);
  struct stat dst {};
  if (stat(dir.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode) || !HasWriteBit(dst.st_mode))
    return false;

  // A file that is not read whole is never replaced: its new text would be
  // a cut copy, and the rest of the user's settings would be gone.
  std::string text;
  if (present) {
    dos::SettingsFile file = dos::ReadSettingsFile(host);
    if (!file.Read()) {
      if (file.state != dos::SettingsFile::State::Missing)
        Warn(named, file.Problem(), kWriteOutcome);
      return false;
    }
    if (dos::IsUtf16Text(file.text)) {
      Warn(named, kUtf16Problem, kWriteOutcome);
      return false;
    }
    text = std::move(file.text);
  }
  if (!present && !value) return true;  // nothing to delete
  if (!present && !key) return true;

  std::string keyName = key ? std::string(dos::ascii::Trim(key)) : std::string();
  std::string updated = ApplyWrite(text, std::string(dos::ascii::Trim(section)),
                                   key ? keyName.c_str() : nullptr, value);
  if (present && updated == text) return true;
  // Nor is a file written that the next read would refuse.
  if (updated.size() > dos::kSettingsFileLimit) {
    Warn(named, "would grow past its size limit", kWriteOutcome);
    return false;
  }
  return ReplaceFile(dosPath, updated);
}

}  // namespace

int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                            char* buffer, int size, const char* fileName) {
  if (!buffer || size <= 0) return 0;
  std::string file = fileName ? fileName : "";
  if (!section || !key) {
    // Each name ends in a NUL and the list in a second one; a cut list
    // still ends in two.
    std::string list = NameList(file, section);
    if (size == 1) {
      buffer[0] = '\0';
      return 0;
    }
    if (list.size() + 1 > static_cast<size_t>(size)) {
      size_t n = static_cast<size_t>(size) - 2;
      std::memcpy(buffer, list.data(), n);
      buffer[n] = buffer[n + 1] = '\0';
      return static_cast<int>(n);
    }
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    if (list.empty() && size >= 2) buffer[1] = '\0';
    return static_cast<int>(list.size());
  }
  std::string value =
      win16::ReadProfileString(file, section, key, defaultValue ? defaultValue : "");
  size_t n = std::min(value.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName) {
  if (!fileName) return 0;
  // Nothing is cached, so the flush request of an all-null call has nothing to do.
  if (!section) return (!key && !value) ? 1 : 0;
  return Write(fileName, section, key, value) ? 1 : 0;
}

namespace win16 {

std::string ReadProfileString(const std::string& fileName, const std::string& section,
                              const std::string& key, const std::string& defaultValue) {
  std::optional<std::string> value = LookUp(fileName, section, key);
  return value ? *value : defaultValue;
}

bool WriteProfileString(const std::string& fileName, const std::string& section,
                        const std::string& key, const std::string& value) {
  return Write(fileName, section, key.c_str(), value.c_str());
}

void WarnOfUnreadableProfile(const std::string& fileName) {
  (void)ReadProfileText(fileName);
}

}  // namespace win16
