// Profile strings: reading and writing one value of an INI file.
//
// Programs rely on the loose reading Windows gives these files (names without
// regard to case, trimmed, quotes dropped, any line end) and on a write that
// touches nothing but the one line it is about. The file is never edited in
// place: the new contents replace it whole, as the DOS view replaces files,
// so a crash leaves either the old file or the new one.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/AsciiText.h"
#include "platform/dos/Dos.h"
#include "platform/dos/IniText.h"
#include "platform/win16/Windows.h"

namespace {

// --- The Windows rules on top of the document ----------------------------

using dos::IniDocument;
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
// are the ones that count.
struct Document {
  IniDocument ini;
  const std::vector<dos::IniLine>& lines;

  explicit Document(const std::string& t) : ini(t), lines(ini.Lines()) {}

  // Index of the first section header with this name.
  std::optional<size_t> FindSection(std::string_view section) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].kind == Kind::Section && SameName(lines[i].name, section)) return i;
    return std::nullopt;
  }
  size_t SectionEnd(size_t header) const { return ini.SectionEnd(header); }
  std::optional<size_t> FindKey(size_t header, std::string_view key) const {
    for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i)
      if (lines[i].kind == Kind::Key && SameName(lines[i].name, key)) return i;
    return std::nullopt;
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

// The whole of a regular file. Anything else at that name (a directory, a
// FIFO that would block, a device) reads as no file at all.
bool ReadRegularFile(const std::string& hostPath, std::string& out) {
  int fd = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  out.clear();
  char buf[8192];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return true;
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
    dos::AbandonReplacement(file.value);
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
  Document doc(text);
  const std::string eol = doc.ini.LineEnd();
  std::optional<size_t> header = doc.FindSection(section);

  if (!key) {
    if (!header) return text;
    size_t from = doc.lines[*header].begin;
    size_t end = doc.SectionEnd(*header);
    size_t to = end < doc.lines.size() ? doc.lines[end].begin : text.size();
    return text.substr(0, from) + text.substr(to);
  }

  if (header) {
    if (std::optional<size_t> line = doc.FindKey(*header, key)) {
      const dos::IniLine& l = doc.lines[*line];
      if (!value) return text.substr(0, l.begin) + text.substr(l.next);
      size_t valueAt = doc.lines[*line].valueBegin;
      return text.substr(0, valueAt) + value + text.substr(l.end);
    }
    if (!value) return text;
    // After the section's last key line (or its header), so that blank lines
    // and comments that lead into the next section stay with it.
    size_t after = *header;
    for (size_t i = *header + 1, end = doc.SectionEnd(*header); i < end; ++i)
      if (doc.lines[i].kind == Kind::Key) after = i;
    const dos::IniLine& l = doc.lines[after];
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
  std::string dosPath = DosPathOf(fileName);
  if (dosPath.empty()) return std::nullopt;
  std::string host;
  if (dos::ResolveExisting(dosPath, host) != dos::kOk) return std::nullopt;
  std::string text;
  if (!ReadRegularFile(host, text)) return std::nullopt;
  Document doc(text);
  std::optional<size_t> header = doc.FindSection(section);
  if (!header) return std::nullopt;
  std::optional<size_t> line = doc.FindKey(*header, key);
  if (!line) return std::nullopt;
  return Unquote(doc.lines[*line].value);
}

// The names of the sections, or of the keys of one section, each followed
// by a NUL, for a read that leaves the section or key out.
std::string NameList(const std::string& fileName, const char* section) {
  std::string dosPath = DosPathOf(fileName);
  std::string host, text;
  if (dosPath.empty() || dos::ResolveExisting(dosPath, host) != dos::kOk ||
      !ReadRegularFile(host, text))
    return {};
  Document doc(text);
  std::string out;
  if (!section) {
    for (const dos::IniLine& l : doc.lines)
      if (l.kind == Kind::Section) out.append(l.name).push_back('\0');
    return out;
  }
  std::optional<size_t> header = doc.FindSection(section);
  if (!header) return {};
  for (size_t i = *header + 1, end = doc.SectionEnd(*header); i < end; ++i)
    if (doc.lines[i].kind == Kind::Key) out.append(doc.lines[i].name).push_back('\0');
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
  std::string host;
  bool exists = false;
  if (dos::ResolveForCreate(dosPath, host, exists) != dos::kOk) return false;

  // Write through a symbolic link to the file it names, leaving the link.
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
  if (present && !S_ISREG(st.st_mode)) return false;
  if (present && !HasWriteBit(st.st_mode)) return false;
  size_t slash = host.rfind('/');
  std::string dir = slash == 0 ? "/" : host.substr(0, slash);
  struct stat dst {};
  if (stat(dir.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode) || !HasWriteBit(dst.st_mode))
    return false;

  std::string text;
  if (present && !ReadRegularFile(host, text)) return false;
  if (!present && !value) return true;  // nothing to delete
  if (!present && !key) return true;

  std::string keyName = key ? std::string(dos::ascii::Trim(key)) : std::string();
  std::string updated = ApplyWrite(text, std::string(dos::ascii::Trim(section)),
                                   key ? keyName.c_str() : nullptr, value);
  if (present && updated == text) return true;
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

}  // namespace win16
