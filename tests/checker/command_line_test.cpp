/*
 * Drives, with literal input, the functions that turn argv into what a run works with.
 * ParameterWords cuts the arguments into words; ReadComPort reads one word as a port,
 * BuildUploadPath takes the path from the word list, and ReadCommandLine settles the mode or a
 * refusal. The tests share no state, so their order does not matter.
 */
#include "checker/command_line.h"

#include <gtest/gtest.h>

// The program name in argv[0] is skipped, and an argument is not the same as a word: the third one
// here gives two, and byte 1 before "more" separates like a blank.
TEST(CommandLine, WordsAreSplitAtBlanksAndControlCharacters) {
  const char* argv[] = {"mervock", " 1\t", "c:\\bbs\\files extra", "\x01more"};
  EXPECT_EQ(ParameterWords(4, argv), (std::vector<std::string>{"1", "c:\\bbs\\files", "extra", "more"}));
  const char* bare[] = {"mervock", "", " "};
  EXPECT_TRUE(ParameterWords(3, bare).empty());
}

// The whole word must be a number, so "1X" gives 0 and not 1. Range is not judged here: -1 and
// 65537 come back as they are, and 65537 cut to 16 bits would wrongly read as port 1.
TEST(CommandLine, ComPortIsZeroWhenNoNumber) {
  EXPECT_EQ(ReadComPort("1"), 1);
  EXPECT_EQ(ReadComPort("X"), 0);
  EXPECT_EQ(ReadComPort("1X"), 0);
  EXPECT_EQ(ReadComPort("-1"), -1);
  EXPECT_EQ(ReadComPort("65537"), 65537);
}

// The path is the second word; without one only the backslash is left. A backslash is added only
// where none ends the path, and the result stays within 255 characters: 300 letters are cut to 254
// plus the backslash.
TEST(CommandLine, UploadPathIsUpperCasedAndEndsInBackslash) {
  struct Case {
    std::vector<std::string> words;
    std::string path;
  } cases[] = {{{"1"}, "\\"},
               {{"1", "c:\\bbs\\files"}, "C:\\BBS\\FILES\\"},
               {{"1", "C:\\BBS\\FILES\\"}, "C:\\BBS\\FILES\\"},
               {{"0", "d:"}, "D:\\"},
               {{"0", std::string(300, 'a')}, std::string(254, 'A') + "\\"}};
  for (const Case& c : cases) EXPECT_EQ(BuildUploadPath(c.words), c.path) << testing::PrintToString(c.words);
}

TEST(CommandLine, ModeWordsStandAloneAndOtherDashWordsAreRefused) {
  using Words = std::vector<std::string>;
  struct Case {
    Words words;
    RunMode mode;
    // Empty unless the mode is BadOption; compared as a whole, so a change of wording in the
    // parser must be made here too.
    std::string refusal;
  } cases[] = {
      {{}, RunMode::Check, ""},
      {{"1", "C:\\BBS\\FILES"}, RunMode::Check, ""},
      {{"-1", "C:\\BBS\\FILES"}, RunMode::Check, ""},  // a number: refused later as an illegal port
      {{"X"}, RunMode::Check, ""},                    // no number and no dash: port 0, as it always was
      {{"1", "--help"}, RunMode::Check, ""},          // only the first word can be a mode
      {{"--help"}, RunMode::Help, ""},
      {{"-h"}, RunMode::Help, ""},
      {{"--version"}, RunMode::Version, ""},
      {{"--self-test"}, RunMode::SelfTest, ""},
      {{"--self-test", "1"}, RunMode::SelfTest, ""},
      {{"--self-test", "1", "C:\\BBS\\FILES"}, RunMode::SelfTest, ""},
      {{"--self-test", "1", "C:\\BBS\\FILES", "X"}, RunMode::BadOption, "--self-test takes at most 2 more parameters"},
      {{"--rescan"}, RunMode::Rescan, ""},
      {{"--rescan", "1", "C:\\BBS\\FILES"}, RunMode::Rescan, ""},
      {{"--rescan", "1", "C:\\BBS\\FILES", "X"}, RunMode::BadOption, "--rescan takes at most 2 more parameters"},
      {{"--release", "GAME.ZIP"}, RunMode::Release, ""},
      {{"--release", "--force", "GAME.ZIP", "C:\\BBS\\FILES"}, RunMode::Release, ""},
      {{"--release"}, RunMode::BadOption, "--release needs the NAME of a held file"},
      {{"--release", "--force"}, RunMode::BadOption, "--release needs the NAME of a held file"},
      {{"--release", "A.ZIP", "C:\\BBS\\FILES", "X"}, RunMode::BadOption,
       "--release takes a NAME and at most an UploadPath"},
      {{"--release", "--frob", "A.ZIP"}, RunMode::BadOption, "unknown option --frob"},
      {{"--help", "C:\\BBS"}, RunMode::BadOption, "--help takes no other parameter"},
      {{"--version", "1"}, RunMode::BadOption, "--version takes no other parameter"},
      {{"--frob"}, RunMode::BadOption, "unknown option --frob"},
      {{"-H", "1"}, RunMode::BadOption, "unknown option -H"},
      {{"-"}, RunMode::BadOption, "unknown option -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    CommandLine line = ReadCommandLine(c.words);
    // An empty word list has no first word to print.
    std::string shown = c.words.empty() ? "(none)" : c.words[0];
    EXPECT_EQ(line.mode, c.mode) << shown;
    EXPECT_EQ(line.refusal, c.refusal) << shown;
    // A check gets its words back untouched, even a later "--help".
    if (c.mode == RunMode::Check) {
      EXPECT_EQ(line.words, c.words);
    }
  }
}
