// The lines of an INI document: section headers, keys with values, comments
// and blank lines, each located in the text it came from so that a writer
// can change one line and keep every other byte. CR LF, LF and CR all end a
// line. What a name means (case, the first or the last of twins, quotes
// around values) is left to the reader of each kind of file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct IniLine {
  enum class Kind { Blank, Comment, Section, Key, Other };
  Kind kind = Kind::Blank;
  size_t begin = 0;        // first byte of the line
  size_t end = 0;          // one past its last byte before the line end
  size_t next = 0;         // first byte after the line end
  std::string_view name;   // section or key name, without blanks at either end
  std::string_view value;  // key value, without blanks at either end
  size_t valueBegin = 0;   // where a key's value starts in the text (after '=' and blanks)
  bool closed = false;     // a section header that has its ']'
};

class IniDocument {
 public:
  // `commentMarks`: the characters that begin a comment line. The text must
  // outlive the document.
  explicit IniDocument(std::string_view text, std::string_view commentMarks = ";");

  std::string_view Text() const { return text_; }
  const std::vector<IniLine>& Lines() const { return lines_; }
  // One past the last line of the section whose header is at `header`.
  size_t SectionEnd(size_t header) const;
  // The text's own line end (its first one); CR LF for text without any.
  std::string LineEnd() const;

 private:
  std::string_view text_;
  std::vector<IniLine> lines_;
};

}  // namespace dos
