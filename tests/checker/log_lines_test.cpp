#include "checker/log_lines.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

// Each line is its own words and then the date and time it was written.
TEST(LogLines, EachLineEndsInTheDateAndTime) {
  struct Case {
    std::string line;
    std::string words;
  } cases[] = {
      {RejectedLine("EVIL.BAT"), " !----> EVIL.BAT was attempted to be uploaded.  "},
      {EngineErrorLine("GAME.ZIP", 3), "    --> Error in GAME.ZIP!  ERROR: 3  "},
      {EnginePassedLine("GAME.ZIP", "ZIP"), "      @ GAME.ZIP passed ZIP test.  "},
      {ScanFailedLine("GAME.ZIP", 1), "     --> GAME.ZIP FAILED virus scan!   ERROR: 1  "},
      {ScanPassedLine("GAME.ZIP"), "      @ GAME.ZIP passed VIRUS scan.  "},
  };
  const std::regex stamp("[01][0-9]-[0-3][0-9] [01][0-9]:[0-5][0-9][ap]m");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    ASSERT_EQ(c.line.rfind(c.words, 0), 0u) << c.line;
    EXPECT_TRUE(std::regex_match(c.line.substr(c.words.size()), stamp)) << c.line;
  }
}

// A line is one text of the log: a very long name cuts it at 255
// characters, the stamp first.
TEST(LogLines, ALineStopsAt255Characters) {
  std::string name(250, 'N');
  std::string line = ScanPassedLine(name);
  EXPECT_EQ(line, "      @ " + std::string(247, 'N'));
  EXPECT_EQ(EngineErrorLine(name, 101).size(), 255u);
}

}  // namespace
