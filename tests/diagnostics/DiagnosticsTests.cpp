// The program's name and its warnings: each warning is one whole line that
// starts with the name the program set, also when threads warn at once.
#include "platform/diagnostics/Diagnostics.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The name the test main gives, as the program gives its own; each test
// leaves it so.
class ProgramNameTest : public ::testing::Test {
 protected:
  ProgramNameTest() : given_(diagnostics::ProgramName()) {}
  ~ProgramNameTest() override { diagnostics::SetProgramName(given_); }
  const std::string given_;
};

TEST_F(ProgramNameTest, WarningIsTheNameTheTextAndOneLineEnd) {
  const std::string longText(20000, 'x');
  const struct {
    const char* label;
    std::string name;
    std::string warned;
    std::string expected;
  } cases[] = {
      {"plain text", "belvane", "no sound output", "belvane: no sound output\n"},
      {"another name", "other", "no sound output", "other: no sound output\n"},
      {"text on two lines", "belvane", "bad\nTry 'belvane --help'.",
       "belvane: bad\nTry 'belvane --help'.\n"},
      {"a text longer than any buffer", "belvane", longText, "belvane: " + longText + "\n"},
      {"empty text", "belvane", "", "belvane: \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    diagnostics::SetProgramName(c.name);
    EXPECT_EQ(diagnostics::ProgramName(), c.name);
    ::testing::internal::CaptureStderr();
    diagnostics::Warn("%s", c.warned.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.expected);
  }
}

TEST_F(ProgramNameTest, ArgumentsAreFormattedAsByPrintf) {
  ::testing::internal::CaptureStderr();
  diagnostics::Warn("%s, line %zu: %s; line skipped", "/x/drives.ini", size_t{12}, "no '='");
  diagnostics::Warn("%d%% of %s", 50, "it");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            given_ + ": /x/drives.ini, line 12: no '='; line skipped\n" + given_ + ": 50% of it\n");
}

// A binary that never gives a name still heads its warnings with one: its
// own, as the shell started it.
TEST_F(ProgramNameTest, WithoutANameTheProcessGoesByItsOwn) {
  diagnostics::SetProgramName("");
  EXPECT_EQ(diagnostics::ProgramName(), "diagnostics_tests");
  EXPECT_EQ(diagnostics::ProgramName(), program_invocation_short_name);
  ::testing::internal::CaptureStderr();
  diagnostics::Warn("told");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "diagnostics_tests: told\n");
}

// The sound service warns from its own thread while the program warns
// from the main one: every line arrives whole, never cut by another's.
TEST_F(ProgramNameTest, LinesFromThreadsWarningAtOnceNeverInterleave) {
  constexpr int kThreads = 8, kLines = 200;
  ::testing::internal::CaptureStderr();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      const std::string body(3000, static_cast<char>('a' + t));
      for (int i = 0; i < kLines; ++i) diagnostics::Warn("%d %d %s", t, i, body.c_str());
    });
  for (std::thread& thread : threads) thread.join();
  std::istringstream lines(::testing::internal::GetCapturedStderr());
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), (given_ + ": %d %d ").c_str(), &t, &i), 2)
        << line.substr(0, 80);
    ASSERT_TRUE(t >= 0 && t < kThreads) << line.substr(0, 80);
    ASSERT_EQ(line, given_ + ": " + std::to_string(t) + " " + std::to_string(i) + " " +
                        std::string(3000, static_cast<char>('a' + t)))
        << line.substr(0, 80);
  }
  EXPECT_EQ(count, kThreads * kLines);
}

}  // namespace
