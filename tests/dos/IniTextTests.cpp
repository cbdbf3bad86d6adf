// The lines of INI text: kinds, names and values, and where each lies in the
// text, whatever the line ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/IniText.h"

namespace {

using Kind = dos::IniLine::Kind;

// A line as "kind:name=value" for comparing whole texts at a glance.
std::vector<std::string> Shapes(const dos::IniLines& lines) {
  std::vector<std::string> out;
  for (const dos::IniLine& l : lines) {
    static const char* const kNames[] = {"blank", "comment", "section", "key", "other"};
    std::string shape = kNames[static_cast<int>(l.kind)];
    if (l.kind == Kind::Section) shape += ":" + std::string(l.name) + (l.closed ? "" : " (open)");
    if (l.kind == Kind::Key) shape += ":" + std::string(l.name) + "=" + std::string(l.value);
    out.push_back(shape);
  }
  return out;
}

TEST(DosIniText, ReadsEveryKindOfLineUnderEveryLineEnd) {
  const std::vector<std::string> expected = {
      "section:Drives", "key:c=fixed, /x",     "comment", "blank",
      "other",          "section:Open (open)", "key:=v"};
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"CR LF", "[ Drives ]\r\n c = fixed, /x \t\r\n; note\r\n\r\nstray\r\n[Open\r\n=v"},
      {"LF", "[ Drives ]\n c = fixed, /x \t\n; note\n\nstray\n[Open\n=v\n"},
      {"CR", "[ Drives ]\r c = fixed, /x \t\r; note\r\rstray\r[Open\r=v\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shapes(dos::IniLines(c.text)), expected);
    const dos::IniLine header = dos::ReadIniLine(c.text, 0);
    const dos::IniLine key = dos::ReadIniLine(c.text, header.next);
    // The value's place is in the whole text, so a writer can swap it alone.
    EXPECT_EQ(c.text.substr(key.valueBegin, 9), "fixed, /x");
    EXPECT_EQ(c.text.substr(key.begin, key.end - key.begin), " c = fixed, /x \t");
    // A walk can start at any line: the rest of the text from there.
    EXPECT_EQ(Shapes(dos::IniLines(c.text, ";", key.next)),
              std::vector<std::string>(expected.begin() + 2, expected.end()));
  }
}

TEST(DosIniText, CommentMarksAndLineEndAreTheReadersChoice) {
  const std::string text = "# hash\n; semicolon\n";
  EXPECT_EQ(Shapes(dos::IniLines(text)), (std::vector<std::string>{"other", "comment"}));
  EXPECT_EQ(Shapes(dos::IniLines(text, ";#")), (std::vector<std::string>{"comment", "comment"}));
  EXPECT_EQ(dos::IniLineEnd(text), "\n");
  EXPECT_EQ(dos::IniLineEnd("a=1\rb=2\r\n"), "\r");
  EXPECT_EQ(dos::IniLineEnd("a=1\r\nb=2\n"), "\r\n");
  EXPECT_EQ(dos::IniLineEnd("a=1"), "\r\n");
}

TEST(DosIniText, EveryLineEndCountsAsOneLineAndTheEndAsNone) {
  const struct {
    const char* text;
    size_t lines;
  } rows[] = {{"", 0}, {"\n", 1}, {"\r\n", 1}, {"\n\r", 2}, {"\r\r\n\n", 3}, {"a", 1}, {"a\nb", 2}};
  for (const auto& row : rows) {
    size_t n = 0;
    for (const dos::IniLine& l : dos::IniLines(row.text)) {
      EXPECT_GT(l.next, l.begin);  // each step moves on
      ++n;
    }
    EXPECT_EQ(n, row.lines) << testing::PrintToString(row.text);
  }
}

}  // namespace
