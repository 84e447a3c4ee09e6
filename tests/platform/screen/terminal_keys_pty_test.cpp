// Keys through a real pseudo-terminal while the screen is busy: a burst of
// escape sequences far longer than one read, Alt combinations, a lone ESC;
// and a crash, which gives the terminal back and still ends as a crash.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pty_run.h"
#include "tests/support/scratch_dir.h"
#include "tests/platform/screen/key_numbers.h"

namespace {

namespace fs = std::filesystem;

class TerminalKeysPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.made());
    dir_ = scratch_.path();
    log_ = (dir_ / "keys.log").string();
    run_ = StartInPty(std::string(MERVO_BUILD_DIR) + "/tests/mervo_key_log_program", {{"MERVO_KEY_LOG", log_}});
    ASSERT_GT(run_.child, 0);
    ASSERT_TRUE(ReadUntil(run_, [&] { return !Lines().empty(); })) << run_.output;
    ASSERT_EQ(Lines().front(), "ready");
  }
  void TearDown() override {
    if (run_.master >= 0) close(run_.master);
  }

  std::vector<std::string> Lines() const {
    std::ifstream file(log_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }
  // The key codes logged so far.
  std::vector<int> Codes() const {
    std::vector<std::string> lines = Lines();
    std::vector<int> codes;
    for (std::size_t i = 1; i < lines.size(); ++i) codes.push_back(std::atoi(lines[i].c_str()));
    return codes;
  }
  // Sends bytes and q, and returns the codes of every key up to the q.
  std::vector<int> KeysOf(const std::string& bytes) {
    EXPECT_TRUE(SendToPty(run_, bytes));
    EXPECT_TRUE(SendToPty(run_, "q"));
    int status = WaitForEnd(run_);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::vector<int> codes = Codes();
    if (!codes.empty() && codes.back() == 'q') codes.pop_back();
    return codes;
  }

  ScratchDir scratch_;
  fs::path dir_;
  std::string log_;
  PtyRun run_;
};

// 300 F1 presses arrive at once while every F1 keeps the screen busy. Each
// run shifts the sequences by one blank more, so that across the runs every
// 256-byte boundary falls after the ESC and after the O of a sequence.
class TerminalKeysBurst : public TerminalKeysPty, public ::testing::WithParamInterface<int> {};

TEST_P(TerminalKeysBurst, EverySequenceOfALongBurstIsOneKey) {
  std::string bytes(static_cast<std::size_t>(GetParam()), ' ');
  for (int i = 0; i < 300; ++i) bytes += "\x1bOP";
  std::vector<int> expected(static_cast<std::size_t>(GetParam()), ' ');
  expected.insert(expected.end(), 300, kF1);
  EXPECT_EQ(KeysOf(bytes), expected);
}

INSTANTIATE_TEST_SUITE_P(Offsets, TerminalKeysBurst, ::testing::Values(0, 1, 2));

TEST_F(TerminalKeysPty, EscAndAKeyAtOnceIsOneAltKeyNeverEsc) {
  // Each pair in its own write, as a terminal sends Alt with the key.
  const std::pair<std::string, int> pairs[] = {
      {"\x1b" "1", 0x78 | 0x80}, {"\x1b\x7f", 0x0E | 0x80}, {"\x1b ", 0x39 | 0x80},
      {"\x1b\r", 0x1C | 0x80},   {"\x1b;", 0x27 | 0x80},
  };
  std::vector<int> expected;
  for (const auto& [bytes, code] : pairs) {
    ASSERT_TRUE(SendToPty(run_, bytes));
    expected.push_back(code);
    ASSERT_TRUE(ReadUntil(run_, [&] { return Codes().size() == expected.size(); })) << bytes.size();
  }
  EXPECT_EQ(KeysOf(""), expected);
}

TEST_F(TerminalKeysPty, LoneEscActsWithoutAnotherByte) {
  ASSERT_TRUE(SendToPty(run_, "\x1b"));
  ASSERT_TRUE(ReadUntil(run_, [&] { return !Codes().empty(); }));
  EXPECT_EQ(Codes(), std::vector<int>{kEsc});
  EXPECT_EQ(KeysOf(""), std::vector<int>{kEsc});
}

// A real fault: the terminal's modes and screen come back first, then the
// crash takes its course, with its report in a sanitizer build (whose
// handler the program's own one hands the fault on to) and as SIGSEGV
// otherwise, so it leaves its core.
TEST_F(TerminalKeysPty, ACrashGivesTheTerminalBackAndKeepsItsReport) {
  ASSERT_TRUE(SendToPty(run_, "\x1b[24~"));  // F12
  int status = WaitForEnd(run_);
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_NE(run_.output.find("AddressSanitizer: SEGV"), std::string::npos) << run_.output;
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
#else
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
#endif
  termios modes{};
  ASSERT_EQ(tcgetattr(run_.master, &modes), 0);
  EXPECT_TRUE((modes.c_lflag & ICANON) && (modes.c_lflag & ECHO));
  EXPECT_NE(run_.output.find("\x1b[?1049l"), std::string::npos);
}

}  // namespace
