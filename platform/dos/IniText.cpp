// Splitting INI text into located lines.
#include "platform/dos/IniText.h"

#include "platform/dos/AsciiText.h"

namespace dos {
namespace {

IniLine ParseLine(std::string_view text, IniLine line, std::string_view commentMarks) {
  const std::string_view raw = text.substr(line.begin, line.end - line.begin);
  const std::string_view t = ascii::Trim(raw);
  if (t.empty()) return line;
  if (commentMarks.find(t.front()) != std::string_view::npos) {
    line.kind = IniLine::Kind::Comment;
    return line;
  }
  if (t.front() == '[') {
    line.kind = IniLine::Kind::Section;
    const std::string_view inner = t.substr(1);
    const size_t close = inner.find(']');
    line.closed = close != std::string_view::npos;
    line.name = ascii::Trim(inner.substr(0, close));
    return line;
  }
  const size_t eq = raw.find('=');
  if (eq == std::string_view::npos) {
    line.kind = IniLine::Kind::Other;
    return line;
  }
  line.kind = IniLine::Kind::Key;
  line.name = ascii::Trim(raw.substr(0, eq));
  size_t v = eq + 1;
  while (v < raw.size() && ascii::IsBlank(raw[v])) ++v;
  line.valueBegin = line.begin + v;
  line.value = ascii::Trim(raw.substr(v));
  return line;
}

}  // namespace

IniDocument::IniDocument(std::string_view text, std::string_view commentMarks) : text_(text) {
  size_t at = 0;
  while (at < text.size()) {
    IniLine line;
    line.begin = at;
    const size_t stop = text.find_first_of("\r\n", at);
    if (stop == std::string_view::npos) {
      line.end = line.next = text.size();
    } else {
      line.end = stop;
      line.next = stop + 1;
      if (text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n') ++line.next;
    }
    lines_.push_back(ParseLine(text, line, commentMarks));
    at = line.next;
  }
}

size_t IniDocument::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != IniLine::Kind::Section) ++i;
  return i;
}

std::string IniDocument::LineEnd() const {
  const size_t stop = text_.find_first_of("\r\n");
  if (stop == std::string_view::npos) return "\r\n";
  if (text_[stop] == '\n') return "\n";
  if (stop + 1 < text_.size() && text_[stop + 1] == '\n') return "\r\n";
  return "\r";
}

}  // namespace dos
