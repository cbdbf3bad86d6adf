// The lines of an INI text: section headers, keys with values, comments and
// blank lines, each located in the text it came from so that a writer can
// change one line and keep every other byte. CR LF, LF and CR all end a
// line. What a name means (case, the first or the last of twins, quotes
// around values) is left to the reader of each kind of file.
//
// Lines are parsed one at a time as a reader walks over them, and name the
// text through views: a reader holds one line, never a list of them, so a
// file of a million blank lines costs no more memory than its own bytes.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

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

// The line that starts at `at`, which must be the start of a line of `text`
// and before its end. `commentMarks`: the characters that begin a comment.
IniLine ReadIniLine(std::string_view text, size_t at, std::string_view commentMarks = ";");

// The lines of `text` from the line that starts at `from` to the end, for a
// range-for. The text must outlive the walk.
class IniLines {
 public:
  class Iterator {
   public:
    using value_type = IniLine;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    const IniLine& operator*() const { return line_; }
    const IniLine* operator->() const { return &line_; }
    Iterator& operator++();
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return atEnd_; }

   private:
    friend class IniLines;
    Iterator(std::string_view text, std::string_view marks, size_t at);
    void Load(size_t at);

    std::string_view text_;
    std::string_view marks_;
    IniLine line_;
    bool atEnd_ = true;
  };

  explicit IniLines(std::string_view text, std::string_view commentMarks = ";", size_t from = 0)
      : text_(text), marks_(commentMarks), from_(from) {}

  Iterator begin() const { return Iterator(text_, marks_, from_); }
  std::default_sentinel_t end() const { return {}; }

 private:
  std::string_view text_;
  std::string_view marks_;
  size_t from_;
};

// The text's own line end (its first one); CR LF for text without any.
std::string IniLineEnd(std::string_view text);

// Where the text's first line begins: after the UTF-8 byte order mark that
// many editors put in front of a file they save, which is no part of the
// first line's name; 0 without one. Every byte before it stays as it was
// when a writer changes a line.
size_t IniTextStart(std::string_view text);

// Whether the text is UTF-16, which these files are never read
// as: a byte order mark of it, or a NUL beside a printable ASCII character
// in the first two bytes, as "[" is written there without a mark. Read as bytes,
// such a text would be no line at all, and a line written into it would be
// text of another encoding in the middle of the file.
bool IsUtf16Text(std::string_view text);

}  // namespace dos
