// What can stand at the name of a settings file (drives.ini, marlune.ini):
// the file itself, nothing, or something no reader must be taken down by. The
// tests of every reader of such a file walk the same list.
#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

enum class SettingsFileKind {
  Missing,
  Regular,  // holds the text
  Empty,
  LinkToRegular,  // a symbolic link to a sibling that holds the text
  AtLimit,        // the text padded with comment lines to exactly the size limit
  OverLimit,      // the same, one byte more
  Directory,
  Fifo,  // with no writer: opening it for reading would wait for one
  Socket,
  LinkToDevZero,  // endless bytes
};

struct SettingsFileCase {
  const char* name;
  SettingsFileKind kind;
  bool readable;  // whether a reader takes the text (as it is, or empty)
  bool warned;    // whether a reader should say why it did not
};

// Every kind, in the order above.
extern const SettingsFileCase kSettingsFileCases[10];

// Replaces whatever is at `path` with a thing of `kind`; `text` is the
// content of the kinds that have one. `limit` is the readers' size limit.
void PlaceSettingsFile(SettingsFileKind kind, const std::string& path, const std::string& text,
                       size_t limit);

// Whether a reader finds the text there: the file or the link to it, and
// the padded file at the limit.
bool HoldsText(SettingsFileKind kind);

// What the readable kinds read as: the text, padded for AtLimit, nothing
// for Empty and Missing.
std::string ReadableText(SettingsFileKind kind, const std::string& text, size_t limit);

// The lines of captured output, a last line without its line end counted.
size_t LineCount(const std::string& output);

}  // namespace testsupport
