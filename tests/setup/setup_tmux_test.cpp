// mervoset on a real terminal: tmux runs it, real keystrokes set up every
// screen, and mervock then checks uploads with the file it saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "config/config_file.h"
#include "platform/dos/dos_path.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;


// mervoset in the shared 80 x 25 tmux session, with keys and a wait for text.
class Tmux {
 public:
  ~Tmux() {
    if (!session_.socket.empty()) StopTmux(session_);
  }

  // Runs command in dir with drive C: at drive, in a window of 80 x rows.
  void Start(const fs::path& dir, const fs::path& drive, const std::string& command, int rows = 25) {
    session_ = StartTmux("cd " + ShellQuote(dir.string()) + " && LANG=C.UTF-8 MERVO_DRIVE_C=" +
                             ShellQuote(drive.string()) + " " + command + "; echo EXIT=$?; sleep 600",
                         rows);
  }
  void Resize(int rows) { ::Tmux(session_, "resize-window -y " + std::to_string(rows)); }
  // Down to 80 x 24 and Ctrl-C once the message is shown.
  ::testing::AssertionResult ShrinkThenCtrlC() {
    Resize(24);
    ::testing::AssertionResult shown = WaitFor("or press Ctrl-C to leave the program.");
    if (shown) Keys("C-c");
    return shown;
  }
  // From now on, what the program writes to the terminal is kept in file.
  void RecordOutput(const fs::path& file) {
    ::Tmux(session_, "pipe-pane -O " + ShellQuote("cat > " + ShellQuote(file.string())));
  }
  void Keys(const std::string& keys) { SendKeys(session_, keys); }
  PaneGrid Cells() { return CaptureCells(session_, 25, 80); }
  void Type(const std::string& text) { SendKeys(session_, "-l " + ShellQuote(text)); }
  // The pane's text with the blanks at the ends of lines cut.
  std::string Screen() {
    std::string pane = CapturePlain(session_);
    std::string trimmed;
    std::size_t start = 0;
    while (start < pane.size()) {
      std::size_t end = pane.find('\n', start);
      if (end == std::string::npos) end = pane.size();
      std::string_view line(pane.data() + start, end - start);
      trimmed.append(line.substr(0, line.find_last_not_of(' ') + 1));
      if (end < pane.size()) trimmed += '\n';
      start = end + 1;
    }
    return trimmed;
  }

  // Polls the pane until the text shows, for at most 20 seconds.
  ::testing::AssertionResult WaitFor(const std::string& text) {
    std::string screen;
    for (int i = 0; i < 400; ++i) {
      screen = Screen();
      if (screen.find(text) != std::string::npos) return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ::testing::AssertionFailure() << "\"" << text << "\" is not on the screen:\n" << screen;
  }

 private:
  TmuxSession session_;
};

class SetupTmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.made());
    root_ = scratch_.path();
    fs::create_directory(root_ / "HOME");
  }

  static std::string SetupProgram() { return std::string(MERVO_BUILD_DIR) + "/mervoset"; }

  ScratchDir scratch_;
  fs::path root_;
};

// Clears a field with Backspace from its end, then types the new text.
void Retype(Tmux& tmux, const std::string& text) {
  tmux.Keys("End");
  for (int i = 0; i < 7; ++i) tmux.Keys("BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace");
  tmux.Type(text);
}

TEST_F(SetupTmuxTest, EveryScreenSetWithRealKeysThenTheCheckerUsesTheFile) {
  Tmux tmux;
  tmux.Start(root_ / "HOME", root_, SetupProgram());
  ASSERT_TRUE(tmux.WaitFor("Press a key to continue, <ESC> to abort."));
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.WaitFor("Main Menu"));

  // Node configuration: the system name, its help page, node 2 without loading.
  tmux.Keys("n");
  ASSERT_TRUE(tmux.WaitFor("Node to configure: x"));
  tmux.Keys("End");
  tmux.Type(" Test");
  tmux.Keys("F1");
  ASSERT_TRUE(tmux.WaitFor("Your System Name"));
  ASSERT_TRUE(tmux.WaitFor("SYSOP you would want to fill in your systems name."));
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor("F1 for help/info"));
  tmux.Keys("Up 2");
  ASSERT_TRUE(tmux.WaitFor("Do you want to load this config"));
  tmux.Keys("n");
  ASSERT_TRUE(tmux.WaitFor("Current node being configured: 2"));
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitFor("Main Menu"));

  // Paths: a new receive directory that the prompt creates, the others too.
  tmux.Keys("p");
  ASSERT_TRUE(tmux.WaitFor("Receive Directory: "));
  Retype(tmux, "c:\\bbs\\recv\\");
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor("Make Directory"));
  tmux.Keys("y");
  ASSERT_TRUE(tmux.WaitFor("Receive Directory: C:\\BBS\\RECV\n"));
  EXPECT_TRUE(fs::is_directory(root_ / "BBS/RECV"));
  tmux.Keys("Enter");  // the test directory C:\BBS\TEMP\TEST, missing
  ASSERT_TRUE(tmux.WaitFor("Make Directory"));
  tmux.Keys("Y");
  ASSERT_TRUE(tmux.WaitFor("Hold Directory: C:\\BBS\\HOLD"));
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor("Make Directory"));
  tmux.Keys("y");
  ASSERT_TRUE(tmux.WaitFor("Home Directory: Z:\\BBS\\MERVO"));
  Retype(tmux, "c:\\home");
  tmux.Keys("Enter");
  Retype(tmux, "c:\\bbs\\mervo.log");
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor("Path and filename for log: C:\\BBS\\MERVO.LOG"));
  tmux.Keys("F1");
  ASSERT_TRUE(tmux.WaitFor("Copy Uploads"));
  tmux.Keys("F1");
  ASSERT_TRUE(tmux.WaitFor("ESC to exit"));
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitFor("Main Menu"));
  EXPECT_TRUE(fs::is_directory(root_ / "BBS/TEMP/TEST"));
  EXPECT_TRUE(fs::is_directory(root_ / "BBS/HOLD"));

  // General setup: rejected list, scanner, an engine added with F9 and
  // engine 5 deleted with F10.
  tmux.Keys("g");
  ASSERT_TRUE(tmux.WaitFor("Extensions not to be accepted on this system:"));
  Retype(tmux, "bat;sys;exe");
  tmux.Keys("Enter");
  Retype(tmux, "/bin/true");
  tmux.Keys("Down");
  ASSERT_TRUE(tmux.WaitFor("F9 to add"));
  tmux.Keys("F9");
  ASSERT_TRUE(tmux.WaitFor("\n  6\n"));
  tmux.Type("tst");
  tmux.Keys("Enter");
  tmux.Type("/bin/false %F");
  tmux.Keys("Up Up Up");  // up to the extension of engine 5, PAK
  tmux.Keys("F10");
  ASSERT_TRUE(tmux.WaitFor("  5      TST            /bin/false %F"));
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitFor("Main Menu"));
  tmux.Keys("q");
  ASSERT_TRUE(tmux.WaitFor("EXIT=0"));

  ConfigRecord saved{};
  ASSERT_EQ(LoadConfigOverDefaults(saved, (root_ / "HOME/MERVOCK.CFG").string()).error, 0);
  EXPECT_EQ(TextOf(saved.SystemName), "Riverbend Junction Test");
  EXPECT_EQ(TextOf(saved.ReceiveDir), "C:\\BBS\\RECV");
  EXPECT_EQ(TextOf(saved.HomeDir), "C:\\HOME");
  EXPECT_EQ(TextOf(saved.VirusScanner), "/bin/true");
  EXPECT_EQ(saved.RejectCount, 3);
  EXPECT_EQ(saved.EngineCount, 5);
  EXPECT_EQ(TextOf(saved.EngineExt[4]), "TST");
  ConfigRecord nodeTwo{};
  ASSERT_EQ(LoadConfigOverDefaults(nodeTwo, (root_ / "HOME/MERVO2.CFG").string()).error, 0);
  EXPECT_EQ(std::memcmp(&nodeTwo, &saved, sizeof saved), 0) << "node 2's file is not the saved record";

  const fs::path checker = fs::path(MERVO_BUILD_DIR) / "mervock";
  if (!fs::exists(checker)) GTEST_SKIP() << "mervock is not built";
  fs::create_directories(root_ / "BBS/FILES");
  std::ofstream(root_ / "BBS/RECV/FOO.BAT") << "echo hi\r\n";
  std::ofstream(root_ / "BBS/RECV/BROKEN.TST") << "not an archive";
  std::ofstream(root_ / "BBS/RECV/README.TXT") << "plain text";
  std::string run = "cd " + ShellQuote((root_ / "HOME").string()) + " && MERVO_DRIVE_C=" +
                    ShellQuote(root_.string()) + " MERVO_COM1=" + ShellQuote((root_ / "caller.txt").string()) +
                    " " + ShellQuote(checker.string()) + " 1 'C:\\BBS\\FILES' 2>&1; echo EXIT=$?";
  std::string shown = RunCommand(run);
  EXPECT_NE(shown.find("EXIT=0"), std::string::npos) << shown;
  EXPECT_FALSE(fs::exists(root_ / "BBS/RECV/FOO.BAT"));
  EXPECT_TRUE(fs::exists(root_ / "BBS/HOLD/BROKEN.TST"));
  EXPECT_TRUE(fs::exists(root_ / "BBS/FILES/README.TXT"));
  std::ifstream logFile(root_ / "BBS/MERVO.LOG");
  std::string log((std::istreambuf_iterator<char>(logFile)), {});
  for (const char* name : {"FOO.BAT", "BROKEN.TST", "README.TXT"})
    EXPECT_NE(log.find(name), std::string::npos) << name << " is not in the log:\n" << log;
}

TEST_F(SetupTmuxTest, ExitConfigurationLeavesNoFile) {
  Tmux tmux;
  tmux.Start(root_ / "HOME", root_, SetupProgram());
  ASSERT_TRUE(tmux.WaitFor("Press a key to continue"));
  tmux.Keys("F5");
  ASSERT_TRUE(tmux.WaitFor("Main Menu"));
  tmux.Keys("g");
  ASSERT_TRUE(tmux.WaitFor("ESC to exit"));
  tmux.Type("com;");
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitFor("Main Menu"));
  tmux.Keys("End");  // the bar to "Exit Configuration"
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor("EXIT=0"));
  EXPECT_TRUE(fs::is_empty(root_ / "HOME"));
}

TEST_F(SetupTmuxTest, EscOnTheStartScreenEndsAtOnce) {
  Tmux tmux;
  tmux.Start(root_ / "HOME", root_, SetupProgram());
  ASSERT_TRUE(tmux.WaitFor("Press a key to continue"));
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitFor("EXIT=0"));
  EXPECT_EQ(tmux.Screen().find("Mervo - the file upload checker."), std::string::npos);
  EXPECT_TRUE(fs::is_empty(root_ / "HOME"));
}

// Started in a window of 80 x 24, the program asks the terminal for 25
// rows, says what to do while it does not get them, ignores every key but
// Ctrl-C, and leaves on Ctrl-C at once when nothing is changed.
TEST_F(SetupTmuxTest, At80By24TheRequestIsMadeAndCtrlCLeaves) {
  Tmux tmux;
  fs::path go = root_ / "go";
  std::string gated = "while [ ! -e " + ShellQuote(go.string()) + " ]; do sleep 0.02; done; exec " + SetupProgram();
  tmux.Start(root_ / "HOME", root_, "sh -c " + ShellQuote(gated), 24);
  tmux.RecordOutput(root_ / "output");
  std::ofstream(go).put('\n');
  ASSERT_TRUE(tmux.WaitFor("now it has 80 by 24.\n"));
  ASSERT_TRUE(tmux.WaitFor("Enlarge the window to go on,\n"));
  ASSERT_TRUE(tmux.WaitFor("or press Ctrl-C to leave the program."));
  std::string output;
  for (int i = 0; i < 200 && output.find("\x1b[8;25;80t") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream recorded(root_ / "output");
    output.assign(std::istreambuf_iterator<char>(recorded), {});
  }
  EXPECT_NE(output.find("\x1b[8;25;80t"), std::string::npos);
  EXPECT_EQ(output.find("\x1b[8;25;80t"), output.rfind("\x1b[8;25;80t")) << "asked once";

  tmux.Keys("Escape");  // would end the program on the start screen
  tmux.Keys("q");
  tmux.Resize(25);
  ASSERT_TRUE(tmux.WaitFor("Press a key to continue, <ESC> to abort."));
  ASSERT_TRUE(tmux.ShrinkThenCtrlC());
  ASSERT_TRUE(tmux.WaitFor("EXIT=0"));
  EXPECT_TRUE(fs::is_empty(root_ / "HOME"));
}

// With an edit made, in a field still open or already in the record,
// Ctrl-C asks first: Y leaves without saving, any other key goes back.
TEST_F(SetupTmuxTest, TooSmallWithAnEditCtrlCAsksFirst) {
  Tmux tmux;
  tmux.Start(root_ / "HOME", root_, SetupProgram());
  ASSERT_TRUE(tmux.WaitFor("Press a key to continue"));
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.WaitFor("Main Menu"));
  tmux.Keys("n");
  ASSERT_TRUE(tmux.WaitFor("Node to configure: x"));
  tmux.Keys("End");
  tmux.Type(" Test");
  ASSERT_TRUE(tmux.WaitFor("Riverbend Junction Test"));
  ASSERT_TRUE(tmux.ShrinkThenCtrlC());
  ASSERT_TRUE(tmux.WaitFor("Some changes are not saved.\n"));
  ASSERT_TRUE(tmux.WaitFor("Leave without saving them? (Y/N)"));
  tmux.Keys("n");
  ASSERT_TRUE(tmux.WaitFor("or press Ctrl-C to leave the program."));

  tmux.Resize(25);  // the edit is still there; leaving the screen keeps it
  ASSERT_TRUE(tmux.WaitFor("Riverbend Junction Test"));
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitFor("Main Menu"));
  ASSERT_TRUE(tmux.ShrinkThenCtrlC());
  ASSERT_TRUE(tmux.WaitFor("Leave without saving them? (Y/N)"));
  tmux.Keys("y");
  ASSERT_TRUE(tmux.WaitFor("EXIT=0"));
  EXPECT_TRUE(fs::is_empty(root_ / "HOME"));
}

// Terminals without an alternate screen (linux, ansi), outside UTF-8: the
// end clears the screen in the default colours with the cursor at the top
// left, so only what the shell writes next is left on it.
TEST_F(SetupTmuxTest, OnTerminalsWithoutAnAlternateScreenTheEndClearsTheScreen) {
  for (const char* term : {"linux", "ansi"}) {
    SCOPED_TRACE(term);
    Tmux tmux;
    tmux.Start(root_ / "HOME", root_, std::string("env LANG=C LC_ALL=C TERM=") + term + " " + SetupProgram());
    ASSERT_TRUE(tmux.WaitFor("Press a key to continue"));
    tmux.Keys("Space");
    ASSERT_TRUE(tmux.WaitFor("Main Menu"));
    tmux.Keys("e");
    ASSERT_TRUE(tmux.WaitFor("EXIT=0"));
    std::string screen = tmux.Screen();
    EXPECT_EQ(screen.substr(0, screen.find_last_not_of('\n') + 1), "EXIT=0") << screen;
    PaneGrid cells = tmux.Cells();
    for (std::size_t row = 1; row < cells.size(); ++row) {
      for (const PaneCell& cell : cells[row]) EXPECT_EQ(cell.bg, -1) << "row " << row + 1;
    }
  }
}

}  // namespace
