// The terminal front end on a real pseudo-terminal: whichever way the
// program ends, the terminal modes come back and the screen is left.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/pty_run.h"

namespace {

PtyRun StartDemo(bool monochrome = false) {
  std::vector<std::pair<std::string, std::string>> env;
  if (monochrome) env.emplace_back("MERVO_MONO", "1");
  return StartInPty(std::string(MERVO_BUILD_DIR) + "/mervo_screen_demo", env);
}

void ExpectTerminalGivenBack(const PtyRun& run, std::size_t from) {
  termios modes{};
  ASSERT_EQ(tcgetattr(run.master, &modes), 0);
  EXPECT_TRUE(modes.c_lflag & ICANON);
  EXPECT_TRUE(modes.c_lflag & ECHO);
  std::string tail = run.output.substr(from);
  EXPECT_NE(tail.find("\x1b[?1049l"), std::string::npos);  // normal screen back
  EXPECT_NE(tail.find("\x1b[?25h"), std::string::npos);     // cursor shown
  // A cursor style that was set is the terminal's own default again, not a
  // block.
  std::size_t style = tail.rfind(" q");
  if (style != std::string::npos) {
    EXPECT_EQ(tail.substr(style - 3, 5), "\x1b[0 q");
  }
}

class TerminalPty : public ::testing::Test {
 protected:
  void SetUp() override {
    run = StartDemo();
    ASSERT_GT(run.child, 0);
    ASSERT_TRUE(ReadUntilText(run, "Help window")) << run.output;
    termios modes{};
    ASSERT_EQ(tcgetattr(run.master, &modes), 0);
    EXPECT_FALSE(modes.c_lflag & ICANON);  // raw while the program runs
    EXPECT_FALSE(modes.c_lflag & ECHO);
    started = run.output.size();
  }
  void TearDown() override {
    if (run.master >= 0) close(run.master);
  }
  PtyRun run;
  std::size_t started = 0;
};

TEST_F(TerminalPty, NormalEnd) {
  EXPECT_TRUE(SendToPty(run, "q"));
  int status = WaitForEnd(run);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ExpectTerminalGivenBack(run, started);
}

TEST_F(TerminalPty, ACursorShownAndItsStyleSetIsGivenBackAsTheTerminalHadIt) {
  EXPECT_TRUE(SendToPty(run, "n"));  // three windows with the cursor shown; three keys close them
  ASSERT_TRUE(ReadUntilText(run, "\x1b[4 q"));
  EXPECT_TRUE(SendToPty(run, "xxxq"));
  int status = WaitForEnd(run);
  ASSERT_TRUE(WIFEXITED(status));
  ExpectTerminalGivenBack(run, started);
  EXPECT_NE(run.output.find("\x1b[0 q", started), std::string::npos);
}

TEST_F(TerminalPty, WindowErrorEndLeavesTheMessageOnTheNormalScreen) {
  EXPECT_TRUE(SendToPty(run, "e"));
  int status = WaitForEnd(run);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ExpectTerminalGivenBack(run, started);
  std::size_t left = run.output.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_NE(run.output.find("ERROR: Too many windows open at once\r\n", left), std::string::npos);
}

class TerminalPtySignal : public TerminalPty, public ::testing::WithParamInterface<int> {};

TEST_P(TerminalPtySignal, FatalSignalGivesTheTerminalBackAndStillKills) {
  kill(run.child, GetParam());
  int status = WaitForEnd(run);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), GetParam());
  ExpectTerminalGivenBack(run, started);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalPtySignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT));

TEST_F(TerminalPty, LoneEscIsTheEscKey) {
  // Nothing follows the ESC byte: after the short escape delay it is ESC,
  // which closes the menu and so ends the demo.
  EXPECT_TRUE(SendToPty(run, "\x1b"));
  int status = WaitForEnd(run);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A terminal type that is not known, or one that cannot place the cursor,
// is refused before anything is drawn.
TEST(TerminalPtyType, UnknownOrWithoutCursorAddressingIsRefusedWithExit1) {
  for (auto [term, message] : {std::pair{"dumb", "The terminal type dumb cannot place the cursor"},
                               {"no-such-terminal", "The terminal type is not known; set TERM."}}) {
    PtyRun run = StartInPty(std::string(MERVO_BUILD_DIR) + "/mervo_screen_demo", {{"TERM", term}});
    int status = WaitForEnd(run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << term;
    EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("\x1b[?1049h"), std::string::npos) << term;
    close(run.master);
  }
}

TEST(TerminalPtyMono, MonochromeSendsNoColours) {
  PtyRun run = StartDemo(true);
  ASSERT_TRUE(ReadUntilText(run, "Help window")) << run.output;
  std::regex colour("\x1b\\[(3|4|9|10)[0-7]m|\x1b\\[(38|48);5;");
  EXPECT_FALSE(std::regex_search(run.output, colour));
  EXPECT_TRUE(std::regex_search(run.output, std::regex("\x1b\\[(0;)?1m")));  // bright text as bold
  EXPECT_TRUE(SendToPty(run, "q"));
  int status = WaitForEnd(run);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(run.master);
}

}  // namespace
