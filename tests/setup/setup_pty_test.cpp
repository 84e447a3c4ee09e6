// mervoset on a real pseudo-terminal, where the bytes, the signals and the
// moments are the terminal's own: ill-formed input, stops and continues at
// any moment, a kill in the middle of a save, terminals without a UTF-8
// locale or an alternate screen, and a Ctrl-C at the very end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "config/config_defaults.h"
#include "config/config_file.h"
#include "tests/support/pty_run.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Env = std::vector<std::pair<std::string, std::string>>;

std::string SetupProgram() { return std::string(MERVO_BUILD_DIR) + "/mervoset"; }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> TemporaryFilesIn(const fs::path& dir) {
  std::vector<std::string> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(".mervo-tmp-") || name.ends_with(".tmp")) found.push_back(name);
  }
  return found;
}

// Waits for text written after the mark.
bool AwaitText(PtyRun& run, const std::string& text, std::size_t mark) {
  return ReadUntil(run, [&] { return run.output.find(text, mark) != std::string::npos; });
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Reads until the program has written nothing for quietMs.
void ReadUntilQuiet(PtyRun& run, int quietMs) {
  for (std::size_t size = run.output.size();; size = run.output.size()) {
    Sleep(quietMs);
    ReadUntil(run, [] { return true; });
    if (run.output.size() == size) return;
  }
}

bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// The terminal is in its own modes again and back on its normal screen.
::testing::AssertionResult TerminalGivenBack(const PtyRun& run) {
  termios modes{};
  if (tcgetattr(run.master, &modes) != 0) return ::testing::AssertionFailure() << "no terminal";
  if (!(modes.c_lflag & ICANON) || !(modes.c_lflag & ECHO)) return ::testing::AssertionFailure() << "still raw";
  if (run.output.rfind("\x1b[?1049l") == std::string::npos) return ::testing::AssertionFailure() << "not back";
  return ::testing::AssertionSuccess();
}

// Each run starts in a scratch directory of its own, made current.
class SetupPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.made());
    dir_ = scratch_.path();
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    if (run_.master >= 0) close(run_.master);
    fs::current_path(previous_);
  }

  // mervoset on the main menu.
  ::testing::AssertionResult StartOnMenu(const Env& env = {}) {
    run_ = StartInPty(SetupProgram(), env);
    return PastTheStartScreen(run_);
  }
  static ::testing::AssertionResult PastTheStartScreen(PtyRun& run) {
    if (!ReadUntilText(run, "to abort.")) return ::testing::AssertionFailure() << "no start screen";
    SendToPty(run, " ");
    if (!ReadUntilText(run, "Main Menu")) return ::testing::AssertionFailure() << "no menu";
    return ::testing::AssertionSuccess();
  }

  ScratchDir scratch_;
  fs::path dir_;
  fs::path previous_;
  PtyRun run_;
};

// Overlong forms, surrogates, codes past U+10FFFF, stray bytes and cut
// characters: each is refused with the bell, in the menu (where an overlong
// Q, S or N would save, quit or open a screen) and in a field (where an
// overlong A would be typed). The file is the same even after Quit & Save.
TEST_F(SetupPtyTest, IllFormedUtf8IsRefusedWithTheBellAndChangesNothing) {
  ASSERT_EQ(SaveConfig(DefaultConfigRecord(), "MERVOCK.CFG"), 0);
  const std::string before = ReadFile(dir_ / "MERVOCK.CFG");
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"overlong Q", "\xc1\x91"},          {"overlong S", "\xc1\x93"},
      {"overlong N", "\xc1\x8e"},          {"overlong A B", "\xc1\x81\xc1\x82"},
      {"overlong slash", "\xc0\xaf"},      {"overlong three bytes", "\xe0\x80\x80"},
      {"overlong four bytes", "\xf0\x80\x80\x80"},
      {"surrogate", "\xed\xa0\x80"},       {"past U+10FFFF", "\xf4\x90\x80\x80"},
      {"no such lead", "\xf5\x80"},        {"lone continuation", "\x80"},
      {"FF", "\xff"},                      {"Latin-1 e acute", "\xe9"},
      {"Latin-1 sharp s", "\xdf"},         {"Latin-1 no-break space", "\xa0"},
      {"lone C3, nothing after", "\xc3"},
  };
  ASSERT_TRUE(StartOnMenu());
  for (const char* where : {"menu", "field"}) {
    if (std::string(where) == "field") {
      SendToPty(run_, "n");
      ASSERT_TRUE(ReadUntilText(run_, "Node to configure"));
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in the " + where);
      std::size_t mark = run_.output.size();
      ASSERT_TRUE(SendToPty(run_, c.bytes));
      EXPECT_TRUE(ReadUntil(run_, [&] { return run_.output.find('\a', mark) != std::string::npos; }));
      Sleep(120);  // past the bell's limit, so that the next case rings too
      ReadUntil(run_, [] { return true; });
      int status = 0;
      ASSERT_EQ(waitpid(run_.child, &status, WNOHANG), 0) << "the program ended";
      EXPECT_EQ(ReadFile(dir_ / "MERVOCK.CFG"), before);
      for (const char* screen : {"Node to configure", "Receive Directory", "Extensions not"}) {
        EXPECT_EQ(run_.output.find(screen, mark), std::string::npos) << screen;
      }
    }
  }
  std::size_t mark = run_.output.size();
  SendToPty(run_, "\x1b");
  ASSERT_TRUE(AwaitText(run_, "Main Menu", mark));
  SendToPty(run_, "q");
  int status = 0;
  ASSERT_TRUE(EndsWithin(run_, 20, status));
  EXPECT_TRUE(ExitedWith(status, 0)) << status;
  EXPECT_EQ(ReadFile(dir_ / "MERVOCK.CFG"), before);
  EXPECT_TRUE(TemporaryFilesIn(dir_).empty());
}

// SIGTSTP and SIGCONT at random moments of the start, the menu and the
// end, with the program a real job that a stop stops: every run either
// stops and goes on, or finishes, and always ends normally with the
// terminal given back. Ten shards of twenty runs, each run with its own
// seed, so that a failing run can be run again.
class StopAndContinue : public SetupPtyTest, public ::testing::WithParamInterface<int> {};

enum class Moment { kStart, kMenu, kEnd };

void StopAndContinueSoon(const PtyRun& run, std::mt19937& random, int withinMs) {
  std::uniform_int_distribution<int> delay(0, withinMs);
  Sleep(delay(random));
  kill(run.job, SIGTSTP);
  Sleep(delay(random));
  kill(run.job, SIGCONT);
}

// The environment of a run whose stop comes at the end. A sanitizer build
// checks for leaks once the program has given the terminal back: it stops
// the process through ptrace, and a SIGCONT sent in that moment cancels the
// ptrace stop before it is taken, so the check waits for ever for a process
// that is still running. Nothing the program does can prevent that, so the
// leak check is left out of these runs only; the other runs here, and the
// end by "e" in the tests below, keep it.
Env EndMomentEnvironment() {
  const char* options = std::getenv("ASAN_OPTIONS");
  std::string value = options != nullptr && *options != '\0' ? std::string(options) + ":" : std::string();
  return {{"ASAN_OPTIONS", value + "detect_leaks=0"}};
}

// The state letter of a process (R running, S sleeping, T stopped), for
// the message of a run that went no further.
std::string ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  std::size_t end = text.rfind(')');
  return end == std::string::npos || end + 2 >= text.size() ? "gone" : text.substr(end + 2, 1);
}

TEST_P(StopAndContinue, AtAnyMomentTheRunStillEndsNormally) {
  constexpr int kRunsPerShard = 20;
  for (int i = 0; i < kRunsPerShard; ++i) {
    int seed = GetParam() * kRunsPerShard + i;
    SCOPED_TRACE("run " + std::to_string(seed));
    std::mt19937 random(static_cast<unsigned>(seed));
    auto moment = static_cast<Moment>(seed % 3);
    PtyRun run = StartJobInPty(SetupProgram(), moment == Moment::kEnd ? EndMomentEnvironment() : Env{});
    ASSERT_GT(run.job, 0);
    if (moment == Moment::kStart) StopAndContinueSoon(run, random, 40);
    ASSERT_TRUE(ReadUntilText(run, "to abort.")) << "state " << ProcessState(run.job);
    std::size_t mark = run.output.size();
    SendToPty(run, " ");
    if (moment == Moment::kMenu) StopAndContinueSoon(run, random, 15);
    ASSERT_TRUE(AwaitText(run, "Main Menu", mark)) << "state " << ProcessState(run.job) << ", last output "
                                                   << testing::PrintToString(run.output.substr(run.output.size() > 200 ? run.output.size() - 200 : 0));
    SendToPty(run, "e");
    if (moment == Moment::kEnd) StopAndContinueSoon(run, random, 8);
    int status = 0;
    ASSERT_TRUE(EndsWithin(run, 30, status)) << "still running, or stopped for ever";
    EXPECT_TRUE(ExitedWith(status, 0)) << status;
    EXPECT_TRUE(TerminalGivenBack(run));
    close(run.master);
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, StopAndContinue, ::testing::Range(0, 10));

// A save killed at whatever moment, by a signal the program catches, by
// the terminal going away, or by SIGKILL: the file is whole, old or new,
// and once the program has started again no temporary file is left. A
// signal the program catches leaves none even before that.
TEST_F(SetupPtyTest, AKillDuringASaveLeavesNoTemporaryFileOnceStartedAgain) {
  ConfigRecord record = DefaultConfigRecord();
  ASSERT_EQ(SaveConfig(record, "MERVOCK.CFG"), 0);
  const std::string whole = ReadFile("MERVOCK.CFG");
  const std::string saves(300, 's');  // "Save and Continue", over and over
  int killedWithTemporary = 0;
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, 0, SIGKILL}) {
    for (int delayMs : {1, 3, 7}) {
      SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(delayMs) + " ms");
      ASSERT_TRUE(StartOnMenu());
      SendToPty(run_, saves);
      Sleep(delayMs);
      if (signal == 0) {  // the terminal closed: SIGHUP to the program
        close(run_.master);
        run_.master = -1;
      } else {
        kill(run_.child, signal);
      }
      int status = 0;
      waitpid(run_.child, &status, 0);
      if (run_.master >= 0) close(run_.master);
      run_.master = -1;
      EXPECT_EQ(ReadFile("MERVOCK.CFG"), whole);
      if (signal == SIGKILL) {
        killedWithTemporary += TemporaryFilesIn(dir_).empty() ? 0 : 1;
      } else {
        EXPECT_EQ(TemporaryFilesIn(dir_), std::vector<std::string>{});
      }
      PtyRun again = StartInPty(SetupProgram(), {});
      ASSERT_TRUE(ReadUntilText(again, "to abort."));
      EXPECT_EQ(TemporaryFilesIn(dir_), std::vector<std::string>{});
      SendToPty(again, "\x1b");
      ASSERT_TRUE(EndsWithin(again, 20, status));
      close(again.master);
    }
  }
  RecordProperty("SIGKILL runs that left a temporary file", killedWithTemporary);
}

// Ctrl-C and Ctrl-\ keep coming while the program ends: those that arrive
// once the terminal's own modes are back would be SIGINT and SIGQUIT, and
// the exit code is still 0.
TEST_F(SetupPtyTest, CtrlCAndCtrlBackslashAtTheVeryEndLeaveTheExitCodeAlone) {
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_TRUE(StartOnMenu());
    SendToPty(run_, "e");
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 400 && !ended; ++i) {
      SendToPty(run_, i % 2 ? "\x03" : "\x1c");
      std::this_thread::sleep_for(std::chrono::microseconds(250 * (1 + run)));
      ReadUntil(run_, [] { return true; });
      ended = waitpid(run_.child, &status, WNOHANG) == run_.child;
    }
    if (!ended) {
      ASSERT_TRUE(EndsWithin(run_, 20, status));
    }
    EXPECT_TRUE(ExitedWith(status, 0)) << status;
    close(run_.master);
    run_.master = -1;
  }
}

// Outside a UTF-8 locale nothing above 7Fh is sent, on a terminal whose
// line-drawing table is the VT100 one (linux) and on one whose table maps
// to PC codes (ansi), which gets plain ASCII frames and shades instead.
TEST_F(SetupPtyTest, OutsideUtf8NoByteAbove7FhIsSent) {
  struct Terminal {
    const char* term;
    bool lineDrawing;  // frames from the terminal's VT100 line-drawing set
  } terminals[] = {{"linux", true}, {"vt100", true}, {"ansi", false}};
  for (const Terminal& t : terminals) {
    const char* term = t.term;
    SCOPED_TRACE(term);
    ASSERT_TRUE(StartOnMenu({{"TERM", term}, {"LANG", "C"}, {"LC_ALL", "C"}}));
    std::size_t mark = run_.output.size();
    SendToPty(run_, "n");
    ASSERT_TRUE(AwaitText(run_, "F1 for help/info", mark));
    SendToPty(run_, "\x1bOP");  // a framed help page, shown whole
    ReadUntilQuiet(run_, 300);
    for (const char* key : {"\x1b", "\x1b", "e"}) {
      SendToPty(run_, key);
      ReadUntilQuiet(run_, 100);
    }
    int status = 0;
    ASSERT_TRUE(EndsWithin(run_, 20, status));
    EXPECT_TRUE(ExitedWith(status, 0)) << status;
    auto high = std::find_if(run_.output.begin(), run_.output.end(),
                             [](char ch) { return static_cast<unsigned char>(ch) > 0x7F; });
    EXPECT_TRUE(high == run_.output.end()) << "at " << high - run_.output.begin();
    bool shifted = run_.output.find('\x0e') != std::string::npos || run_.output.find("\x1b(0") != std::string::npos;
    EXPECT_EQ(shifted, t.lineDrawing);
    if (!t.lineDrawing) {
      EXPECT_EQ(run_.output.find("\x1b[11m"), std::string::npos) << "the PC-code set switched on";
      EXPECT_NE(run_.output.find("###"), std::string::npos) << "no ASCII shade or block";
    }
    close(run_.master);
    run_.master = -1;
  }
}

}  // namespace
