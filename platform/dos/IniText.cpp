// Splitting INI text into located lines, one line at a time.
#include "platform/dos/IniText.h"

#include "platform/dos/AsciiText.h"

namespace dos {
namespace {

// The iterator hands an offset to ReadIniLine, which fixes the line's begin, end and next, and
// this function then classifies the bytes between. Incrementing resumes at next, so a walk holds
// one line at a time. Names and values are views into the caller's text.
IniLine ParseLine(std::string_view text, IniLine line, std::string_view commentMarks) {
  const std::string_view raw = text.substr(line.begin, line.end - line.begin);
  const std::string_view t = ascii::Trim(raw);
  if (t.empty()) return line;
  // Tested before '[' and '=', so a commented-out header or key stays a comment.
  if (commentMarks.find(t.front()) != std::string_view::npos) {
    line.kind = IniLine::Kind::Comment;
    return line;
  }
  if (t.front() == '[') {
    line.kind = IniLine::Kind::Section;
    const std::string_view inner = t.substr(1);
    const size_t close = inner.find(']');
    line.closed = close != std::string_view::npos;
    // Without a ']', close is npos and the name runs to the end of the line.
    line.name = ascii::Trim(inner.substr(0, close));
    return line;
  }
  // Searched in raw, not the trimmed view, so offsets count from line.begin.
  const size_t eq = raw.find('=');
  if (eq == std::string_view::npos) {
    line.kind = IniLine::Kind::Other;
    return line;
  }
  line.kind = IniLine::Kind::Key;
  line.name = ascii::Trim(raw.substr(0, eq));
  size_t v = eq + 1;
  while (v < raw.size() && ascii::IsBlank(raw[v])) ++v;
  // For "a = b" at offset 10, eq is 2 and v is 4, giving 14. With nothing after '=', this equals
  // line.end.
  line.valueBegin = line.begin + v;
  line.value = ascii::Trim(raw.substr(v));
  return line;
}

}  // namespace

IniLine ReadIniLine(std::string_view text, size_t at, std::string_view commentMarks) {
  IniLine line;
  line.begin = at;
  const size_t stop = text.find_first_of("\r\n", at);
  if (stop == std::string_view::npos) {
    line.end = line.next = text.size();
  } else {
    line.end = stop;
    line.next = stop + 1;
    // CR LF is one line end; otherwise its LF would read as an extra blank line.
    if (text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n') ++line.next;
  }
  return ParseLine(text, line, commentMarks);
}

IniLines::Iterator::Iterator(std::string_view text, std::string_view marks, size_t at)
    : text_(text), marks_(marks) {
  Load(at);
}

void IniLines::Iterator::Load(size_t at) {
  // A final line end leaves next at the text's size, so no empty line follows it.
  atEnd_ = at >= text_.size();
  if (!atEnd_) line_ = ReadIniLine(text_, at, marks_);
}

IniLines::Iterator& IniLines::Iterator::operator++() {
  Load(line_.next);
  return *this;
}

std::string IniLineEnd(std::string_view text) {
  const size_t stop = text.find_first_of("\r\n");
  if (stop == std::string_view::npos) return "\r\n";
  if (text[stop] == '\n') return "\n";
  if (stop + 1 < text.size() && text[stop + 1] == '\n') return "\r\n";
  return "\r";
}

size_t IniTextStart(std::string_view text) {
  constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  // substr clamps, so a text shorter than the mark simply compares unequal.
  return text.substr(0, kUtf8Mark.size()) == kUtf8Mark ? kUtf8Mark.size() : 0;
}

bool IsUtf16Text(std::string_view text) {
  if (text.size() < 2) return false;
  // Where char is signed, 0xFF would compare as -1 without this cast.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  if ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF)) return true;
  // Printable only: a NUL and a line end are bytes a text of junk may begin
  // with, and a write that adds a line must not turn it into UTF-16.
  const auto printable = [](unsigned char c) { return c >= 0x20 && c < 0x7F; };
  return (byte(0) == 0 && printable(byte(1))) || (printable(byte(0)) && byte(1) == 0);
}

}  // namespace dos
