#include "checker/command_line.h"

#include <gtest/gtest.h>

TEST(CommandLine, WordsAreSplitAtBlanksAndControlCharacters) {
  const char* argv[] = {"mervock", " 1\t", "c:\\bbs\\files extra", "\x01more"};
  EXPECT_EQ(ParameterWords(4, argv), (std::vector<std::string>{"1", "c:\\bbs\\files", "extra", "more"}));
  const char* bare[] = {"mervock", "", " "};
  EXPECT_TRUE(ParameterWords(3, bare).empty());
}

TEST(CommandLine, ComPortIsZeroWhenNoNumber) {
  EXPECT_EQ(ReadComPort("1"), 1);
  EXPECT_EQ(ReadComPort("X"), 0);
  EXPECT_EQ(ReadComPort("1X"), 0);
  EXPECT_EQ(ReadComPort("-1"), -1);
  EXPECT_EQ(ReadComPort("65537"), 65537);
}

TEST(CommandLine, UploadPathIsUpperCasedAndEndsInBackslash) {
  struct Case {
    std::vector<std::string> words;
    std::string path;
  } cases[] = {{{"1"}, "\\"},
               {{"1", "c:\\bbs\\files"}, "C:\\BBS\\FILES\\"},
               {{"1", "C:\\BBS\\FILES\\"}, "C:\\BBS\\FILES\\"},
               {{"0", "d:"}, "D:\\"},
               {{"0", std::string(300, 'a')}, std::string(254, 'A') + "\\"}};
  for (const Case& c : cases) EXPECT_EQ(BuildUploadPath(c.words), c.path);
}
