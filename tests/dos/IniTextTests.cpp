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

// How a file's first bytes tell its encoding: a UTF-8 mark is skipped by
// starting the lines after it; UTF-16 is told apart, with or without its
// mark, so that it is neither read nor written as bytes.
TEST(DosIniText, ByteOrderMarksAndUtf16AreToldByTheFirstBytes) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::string text;
    size_t start;
    bool utf16;
  } rows[] = {
      {"plain", "[Drives]\n", 0, false},
      {"empty", "", 0, false},
      {"one byte", "[", 0, false},
      {"UTF-8 mark", "\xEF\xBB\xBF[Drives]\n", 3, false},
      {"UTF-8 mark alone", "\xEF\xBB\xBF", 3, false},
      {"part of a UTF-8 mark", "\xEF\xBB[Drives]\n", 0, false},
      {"UTF-8 text that is no mark", "\xC3\xA9=1\n", 0, false},
      {"UTF-16 LE mark", "\xFF\xFE[\0D\0"s, 0, true},
      {"UTF-16 BE mark", "\xFE\xFF\0[\0D"s, 0, true},
      {"UTF-16 LE without a mark", "[\0D\0"s, 0, true},
      {"UTF-16 BE without a mark", "\0[\0D"s, 0, true},
      {"two NULs", "\0\0"s, 0, false},
      // Junk that a line added after it must not turn into UTF-16.
      {"a NUL and a line end", "\0\r\n"s, 0, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(dos::IniTextStart(row.text), row.start);
    EXPECT_EQ(dos::IsUtf16Text(row.text), row.utf16);
  }
  // The first line, read from where the text starts, is the header.
  const std::string marked = "\xEF\xBB\xBF[Drives]\r\nc=fixed,/x\r\n";
  EXPECT_EQ(Shapes(dos::IniLines(marked, ";", dos::IniTextStart(marked))),
            (std::vector<std::string>{"section:Drives", "key:c=fixed,/x"}));
}

}  // namespace
