// The terminal front end on a real pseudo-terminal: whichever way the
// program ends, the terminal modes come back and the screen is left.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>

namespace {

struct PtyRun {
  int master = -1;
  pid_t child = -1;
  std::string output;
};

PtyRun StartDemo(bool monochrome = false) {
  PtyRun run;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  run.child = forkpty(&run.master, nullptr, nullptr, &size);
  if (run.child == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    if (monochrome) setenv("MERVO_MONO", "1", 1);
    std::string demo = std::string(MERVO_BUILD_DIR) + "/mervo_screen_demo";
    execl(demo.c_str(), demo.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return run;
}

// Reads what the program writes until text appears or the program ends.
bool ReadUntil(PtyRun& run, const std::string& text) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (run.output.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd input{run.master, POLLIN, 0};
    if (poll(&input, 1, 100) <= 0) continue;
    char bytes[4096];
    ssize_t count = read(run.master, bytes, sizeof bytes);
    if (count <= 0) return false;
    run.output.append(bytes, static_cast<std::size_t>(count));
  }
  return true;
}

void Send(const PtyRun& run, const std::string& bytes) {
  ASSERT_EQ(write(run.master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

int WaitFor(PtyRun& run) {
  ReadUntil(run, "\x01never\x01");  // drain to the end
  int status = 0;
  waitpid(run.child, &status, 0);
  return status;
}

void ExpectTerminalGivenBack(const PtyRun& run, std::size_t from) {
  termios modes{};
  ASSERT_EQ(tcgetattr(run.master, &modes), 0);
  EXPECT_TRUE(modes.c_lflag & ICANON);
  EXPECT_TRUE(modes.c_lflag & ECHO);
  std::string tail = run.output.substr(from);
  EXPECT_NE(tail.find("\x1b[?1049l"), std::string::npos);  // normal screen back
  EXPECT_NE(tail.find("\x1b[?25h"), std::string::npos);     // cursor shown
}

class TerminalPty : public ::testing::Test {
 protected:
  void SetUp() override {
    run = StartDemo();
    ASSERT_GT(run.child, 0);
    ASSERT_TRUE(ReadUntil(run, "Help window")) << run.output;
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
  Send(run, "q");
  int status = WaitFor(run);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ExpectTerminalGivenBack(run, started);
}

TEST_F(TerminalPty, WindowErrorEndLeavesTheMessageOnTheNormalScreen) {
  Send(run, "e");
  int status = WaitFor(run);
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
  int status = WaitFor(run);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), GetParam());
  ExpectTerminalGivenBack(run, started);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalPtySignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT));

TEST_F(TerminalPty, LoneEscIsTheEscKey) {
  // Nothing follows the ESC byte: after the short escape delay it is ESC,
  // which closes the menu and so ends the demo.
  Send(run, "\x1b");
  int status = WaitFor(run);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(TerminalPtyMono, MonochromeSendsNoColours) {
  PtyRun run = StartDemo(true);
  ASSERT_TRUE(ReadUntil(run, "Help window")) << run.output;
  std::regex colour("\x1b\\[(3|4|9|10)[0-7]m|\x1b\\[(38|48);5;");
  EXPECT_FALSE(std::regex_search(run.output, colour));
  EXPECT_TRUE(std::regex_search(run.output, std::regex("\x1b\\[(0;)?1m")));  // bright text as bold
  Send(run, "q");
  int status = WaitFor(run);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(run.master);
}

}  // namespace
