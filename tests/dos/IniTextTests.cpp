// The lines of INI text: kinds, names and values, and where each lies in the
// text, whatever the line ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/IniText.h"

namespace {

using Kind = dos::IniLine::Kind;

// A line as "kind:name=value" for comparing whole documents at a glance.
std::vector<std::string> Shapes(const dos::IniDocument& doc) {
  std::vector<std::string> out;
  for (const dos::IniLine& l : doc.Lines()) {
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
    const dos::IniDocument doc(c.text);
    EXPECT_EQ(Shapes(doc), expected);
    const dos::IniLine& key = doc.Lines()[1];
    // The value's place is in the whole text, so a writer can swap it alone.
    EXPECT_EQ(c.text.substr(key.valueBegin, 9), "fixed, /x");
    EXPECT_EQ(doc.SectionEnd(0), 5u);
    EXPECT_EQ(doc.SectionEnd(5), doc.Lines().size());
  }
}

TEST(DosIniText, CommentMarksAndLineEndAreTheReadersChoice) {
  const std::string text = "# hash\n; semicolon\n";
  EXPECT_EQ(Shapes(dos::IniDocument(text)), (std::vector<std::string>{"other", "comment"}));
  EXPECT_EQ(Shapes(dos::IniDocument(text, ";#")), (std::vector<std::string>{"comment", "comment"}));
  EXPECT_EQ(dos::IniDocument(text).LineEnd(), "\n");
  EXPECT_EQ(dos::IniDocument("a=1\rb=2\r\n").LineEnd(), "\r");
  EXPECT_EQ(dos::IniDocument("a=1\r\nb=2\n").LineEnd(), "\r\n");
  EXPECT_EQ(dos::IniDocument("a=1").LineEnd(), "\r\n");
  EXPECT_TRUE(dos::IniDocument("").Lines().empty());
}

}  // namespace
