// The terminal front end with its output in a file and its keys from a pipe:
// an end decided deep inside (the keys' end gone, a fatal error) reaches the
// program's main through RunOnScreen, which gives the terminal back, leaves
// the message after it and returns the code.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/screen/front_end.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/program_end.h"
#include "platform/screen/terminal.h"

namespace {

std::string ContentsOf(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int ch = std::fgetc(file); ch != EOF; ch = std::fgetc(file)) text.push_back(static_cast<char>(ch));
  return text;
}

struct EndCase {
  const char* name;
  std::function<void(int& keysWriteEnd)> end;
  int exitCode;
  std::string after;  // how the output ends, after the switch back to the normal screen
};

TEST(TerminalEnd, AnEndDecidedInsideGivesTheTerminalBackAndItsCodeToMain) {
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  const EndCase cases[] = {
      {"the keys' end goes away", [](int& keys) { close(keys); keys = -1; }, 1, ""},
      {"a fatal error", [](int&) { screen::Halt(5, "Runtime error 5"); }, 5, "Runtime error 5\n"},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::FILE* output = std::tmpfile();
    int keys[2];
    ASSERT_NE(output, nullptr);
    ASSERT_EQ(pipe(keys), 0);
    screen::TerminalOptions options;
    options.output = output;
    options.inputFd = keys[0];
    options.termName = "xterm";
    ASSERT_TRUE(screen::StartTerminal(options));
    bool wentOn = false;
    int exitCode = screen::RunOnScreen([&] {
      c.end(keys[1]);
      screen::ReadBiosKey();
      wentOn = true;
      return 0;
    });
    EXPECT_EQ(exitCode, c.exitCode);
    EXPECT_FALSE(wentOn);
    EXPECT_EQ(screen::ActiveFrontEnd(), nullptr);
    std::string text = ContentsOf(output);
    std::size_t left = text.rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos) << text;
    EXPECT_TRUE(text.substr(left).ends_with(c.after)) << text.substr(left);
    close(keys[0]);
    if (keys[1] >= 0) close(keys[1]);
    std::fclose(output);
  }
}

}  // namespace
